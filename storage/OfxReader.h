// SPDX-License-Identifier: GPL-3.0-or-later
// OFX files, version 1 (SGML, elements left unclosed) and 2 (XML), QFX among them: the
// transactions of bank and credit-card statements.
#pragma once

#include <string_view>

#include "storage/Statement.h"

namespace storage {

// Throws StatementError without a file's name when bytes hold no statement that can be read.
Statement ReadOfx(std::string_view bytes);

}  // namespace storage
