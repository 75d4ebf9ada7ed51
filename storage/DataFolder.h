// SPDX-License-Identifier: GPL-3.0-or-later
// The data folder and what its code reaches the world through, passed down from main: the
// file system and the clock. Tests point it at a folder of their own, a file system that
// fails the call they name and a clock they set, for the windows as for storage/.
#pragma once

#include <filesystem>

#include "storage/Clock.h"
#include "storage/FileSystem.h"

namespace storage {

struct DataFolder {
  std::filesystem::path path = ".";
  FileSystem* fs = &PosixFileSystem();  // outlives every user of the folder
  Clock* clock = &SystemClock();
};

}  // namespace storage
