// SPDX-License-Identifier: GPL-3.0-or-later
// The time the data folder's code reads (the stamps of kept copies), behind an interface so
// that a test can set it back or ahead as a wrong system clock would.
#pragma once

#include <chrono>
#include <string>

namespace storage {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point Now() = 0;
};

// The system's clock; it holds no state, so one instance serves everyone.
Clock& SystemClock();

// The local time of when in a strftime format: the one way a time becomes text.
std::string FormatLocalTime(std::chrono::system_clock::time_point when, const char* format);

// The local time of when as YYYY-MM-DDTHH:MM:SS, the time of a history row.
std::string LocalIsoTime(std::chrono::system_clock::time_point when);

}  // namespace storage
