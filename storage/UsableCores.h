// SPDX-License-Identifier: GPL-3.0-or-later
// How many cores this process may run on: the threads a reader starts, so that a program
// pinned to two cores starts two, not one for every core of the machine.
#pragma once

#include <cstddef>

namespace storage {

// The cores of the process's CPU mask (sched_getaffinity); where the mask cannot be read, the
// cores of the machine. At least 1.
std::size_t UsableCores();

}  // namespace storage
