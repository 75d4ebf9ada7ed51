// SPDX-License-Identifier: GPL-3.0-or-later
// ISO 20022 account statements and reports, CAMT.053 and CAMT.052 (versions 001.02 to
// 001.08): the booked entries, one line each or one for each transaction of a batch.
#pragma once

#include <string_view>

#include "storage/Statement.h"

namespace storage {

// Whether this build reads CAMT at all: a cross build of the core without expat does not.
#ifdef BRINDLOW_WITHOUT_EXPAT
inline constexpr bool CamtReadable = false;
#else
inline constexpr bool CamtReadable = true;
#endif

// Throws StatementError without a file's name when bytes hold no statement that can be read.
Statement ReadCamt(std::string_view bytes);

}  // namespace storage
