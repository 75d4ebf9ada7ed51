// SPDX-License-Identifier: GPL-3.0-or-later
// The statement of a file on standard output, or the reader's message on standard error.
#include "ui/StatementCommand.h"

#include "storage/CsvMappings.h"
#include "storage/EInOutError.h"
#include "storage/FileSystem.h"
#include "storage/Statement.h"
#include "storage/StatementCsv.h"

namespace ui {

int PrintStatement(const std::string& path, const std::filesystem::path& dataFolder, std::FILE* out,
                   std::FILE* err) {
  std::string csv;
  try {
    storage::ReadOptions options;
    options.remembered = storage::ReadCsvMappings(dataFolder, storage::PosixFileSystem());
    csv = storage::FormatStatementCsv(storage::ReadStatementFile(path, options));
  } catch (const storage::EInOutError& error) {
    std::fprintf(err, "%s\n", error.what());
    return 1;
  } catch (const storage::StatementError& error) {
    std::fprintf(err, "%s\n", error.what());
    return 1;
  }
  if (std::fwrite(csv.data(), 1, csv.size(), out) != csv.size() || std::fflush(out) != 0) {
    std::fprintf(err, "brindlow: the statement could not be written out\n");
    return 1;
  }
  return 0;
}

}  // namespace ui
