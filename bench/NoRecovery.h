// SPDX-License-Identifier: GPL-3.0-or-later
// A data folder where the recovery file cannot be made: its commands cost what they cost
// before the session was kept, for the figures of the work window and as the recovery's floor.
#pragma once

#include <QString>
#include <filesystem>

#include "storage/DataFolder.h"

// The folder, on the system's own file calls but for Budget.recovery, which is refused as on
// a read-only disk.
storage::DataFolder WithoutRecovery(const std::filesystem::path& folder = ".");

// Passes over the one notice such a folder gives ("Changes cannot be kept for recovery: ...")
// and prints any other exception report, which no benchmark should give, on stderr.
void IgnoreRecoveryNotices();
