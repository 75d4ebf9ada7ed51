// SPDX-License-Identifier: GPL-3.0-or-later
// The system's clock behind the Clock interface.
#include "storage/Clock.h"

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

}  // namespace storage
