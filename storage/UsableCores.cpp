// SPDX-License-Identifier: GPL-3.0-or-later
// The mask is read for as many cores as the kernel may know, growing the set until it fits.
#include "storage/UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <thread>

namespace storage {

std::size_t UsableCores() {
  for (int cores = CPU_SETSIZE; cores <= (1 << 20); cores *= 2) {
    const auto free = [](cpu_set_t* set) { CPU_FREE(set); };
    const std::unique_ptr<cpu_set_t, decltype(free)> set(CPU_ALLOC(cores), free);
    if (!set) break;
    const std::size_t bytes = CPU_ALLOC_SIZE(cores);
    if (sched_getaffinity(0, bytes, set.get()) == 0)
      return std::max(1, CPU_COUNT_S(bytes, set.get()));
    if (errno != EINVAL) break;
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace storage
