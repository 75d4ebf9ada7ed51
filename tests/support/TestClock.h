// SPDX-License-Identifier: GPL-3.0-or-later
// A clock a test sets, as a wrong system clock would be; the system's time until it is set.
#pragma once

#include <chrono>
#include <ctime>
#include <optional>

#include "storage/Clock.h"

class TestClock final : public storage::Clock {
 public:
  std::chrono::system_clock::time_point Now() override {
    return now ? *now : std::chrono::system_clock::now();
  }

  // The local time of a calendar date, as a person would set the clock.
  static std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour,
                                                         int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
  }

  std::optional<std::chrono::system_clock::time_point> now;
};
