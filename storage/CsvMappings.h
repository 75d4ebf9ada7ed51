// SPDX-License-Identifier: GPL-3.0-or-later
// Import.mappings beside Budget.dta: how each bank's CSV layout is read, kept by the file's
// header line, so that a second file from that bank is read without asking.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "storage/FileSystem.h"
#include "storage/Statement.h"

namespace storage {

inline constexpr const char* CsvMappingsFileName = "Import.mappings";

inline bool operator==(const RememberedCsvMapping& a, const RememberedCsvMapping& b) {
  return a.headerLine == b.headerLine && a.mapping == b.mapping;
}

// One mapping a line: its header line, then each setting of CsvMapping, as CSV.
std::string FormatCsvMappings(const std::vector<RememberedCsvMapping>& mappings);
// The mappings of those lines; a line that is not one is left out.
std::vector<RememberedCsvMapping> ParseCsvMappings(std::string_view bytes);

// mappings with mapping kept for headerLine, in place of one kept for it before.
void RememberCsvMapping(std::vector<RememberedCsvMapping>& mappings, const std::string& headerLine,
                        const CsvMapping& mapping);

// The mappings as the last save left them (through storage/HistoryJournal.h); none before the
// first. Throws EInOutError naming the file when it cannot be read.
std::vector<RememberedCsvMapping> ReadCsvMappings(const std::filesystem::path& folder,
                                                  FileSystem& fs);

}  // namespace storage
