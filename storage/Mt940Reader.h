// SPDX-License-Identifier: GPL-3.0-or-later
// SWIFT MT940 statements: the account (:25:), the lines (:61:) with their details (:86:,
// unstructured, or structured with "?" subfields or "/" codes) and the balances (:60F:, :62F:).
#pragma once

#include <string_view>

#include "storage/Statement.h"

namespace storage {

// Throws StatementError without a file's name when bytes hold no statement that can be read.
Statement ReadMt940(std::string_view bytes);

}  // namespace storage
