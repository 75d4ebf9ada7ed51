// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as Budget.notices: each notice read is one line, and the notices read, written
// again, read back the same.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "storage/Notices.h"

using namespace storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> notices = ParseNotices(bytes);
  std::string written;
  for (const std::string& notice : notices) {
    Require(!notice.empty() && notice.find("\r\n") == std::string::npos,
            "a notice is one line that is not empty");
    written += NoticeLine(notice);
  }
  Require(ParseNotices(written) == notices, "notices written again read back the same");
  return 0;
}
