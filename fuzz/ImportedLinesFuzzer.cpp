// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as Import.lines: the reader never fails, and the identities it reads are written
// again to the bytes that read back to them.
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "storage/ImportFiles.h"

using namespace storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto identities = ParseImportedLines(bytes);
  for (const std::string& identity : identities)
    Require(!identity.empty() && identity.find('\n') == std::string::npos,
            "an identity is one line with something on it");
  const std::string again = FormatImportedLines(identities);
  Require(ParseImportedLines(again) == identities, "the identities read are written as they are");
  Require(FormatImportedLines(ParseImportedLines(again)) == again,
          "the written file reads back to itself");
  return 0;
}
