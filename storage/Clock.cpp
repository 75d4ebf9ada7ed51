// SPDX-License-Identifier: GPL-3.0-or-later
// The system's clock behind the Clock interface, and the local time of a history row.
#include "storage/Clock.h"

#include <array>
#include <ctime>

namespace storage {

namespace {

class System final : public Clock {
 public:
  std::chrono::system_clock::time_point Now() override { return std::chrono::system_clock::now(); }
};

}  // namespace

Clock& SystemClock() {
  static System system;
  return system;
}

std::string FormatLocalTime(std::chrono::system_clock::time_point when, const char* format) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), format, &local);
  return text.data();
}

std::string LocalIsoTime(std::chrono::system_clock::time_point when) {
  return FormatLocalTime(when, "%Y-%m-%dT%H:%M:%S");
}

}  // namespace storage
