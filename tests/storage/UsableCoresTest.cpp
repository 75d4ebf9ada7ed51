// SPDX-License-Identifier: GPL-3.0-or-later
// The cores a reader sizes its threads by follow the CPU mask the process is pinned to.
#include "storage/UsableCores.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <vector>

namespace {

// The cores of the calling thread's mask, in order.
std::vector<int> AllowedCores(cpu_set_t& mask) {
  std::vector<int> cores;
  for (int core = 0; core < CPU_SETSIZE; ++core)
    if (CPU_ISSET(core, &mask)) cores.push_back(core);
  return cores;
}

TEST(UsableCoresTest, CountsTheCoresOfTheMaskTheThreadIsPinnedTo) {
  cpu_set_t original;
  CPU_ZERO(&original);
  ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
  const std::vector<int> allowed = AllowedCores(original);
  ASSERT_FALSE(allowed.empty());
  EXPECT_EQ(storage::UsableCores(), allowed.size());
  for (std::size_t count : {std::size_t{1}, std::size_t{2}}) {
    if (count > allowed.size()) break;
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    for (std::size_t i = 0; i < count; ++i) CPU_SET(allowed[i], &pinned);
    ASSERT_EQ(sched_setaffinity(0, sizeof pinned, &pinned), 0);
    EXPECT_EQ(storage::UsableCores(), count);
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
}

}  // namespace
