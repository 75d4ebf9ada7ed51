// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as Import.mappings: the reader never fails, the mappings it reads are written
// again to the bytes that read back to them, and a CSV file with the header line of any of
// them is read with it into a sound statement or refused with a StatementError.
#include <cstdint>
#include <string>

#include "fuzz/StatementCheck.h"
#include "storage/CsvMappings.h"

using namespace storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<RememberedCsvMapping> mappings = ParseCsvMappings(bytes);
  const std::string again = FormatCsvMappings(mappings);
  Require(ParseCsvMappings(again) == mappings, "the mappings read are written again as they are");
  Require(FormatCsvMappings(ParseCsvMappings(again)) == again,
          "the written file reads back to itself");
  ReadOptions options;
  options.remembered = mappings;
  for (const RememberedCsvMapping& remembered : mappings) {
    const std::string file = remembered.headerLine +
                             "\r\n2024-01-31,-12.50,Market,Weekly\r\n31.01.2024;1.234,50;Rent\r\n";
    try {
      RequireSoundStatement(ReadStatement(file, "Fuzz.csv", options));
    } catch (const StatementError&) {
      // Refused with a message; nothing else may happen.
    }
    Require(IsValidUtf8(CsvHeaderLine(file, remembered.mapping)), "the header line is valid UTF-8");
  }
  return 0;
}
