// SPDX-License-Identifier: GPL-3.0-or-later
// QIF files: the transactions of !Type:Bank, !Type:CCard, !Type:Cash and other-asset and
// other-liability accounts, with their dates in the forms Quicken and banks write.
#pragma once

#include <string_view>

#include "storage/Statement.h"

namespace storage {

// Throws StatementError without a file's name, and UndecidedDayMonthOrder when order is
// FromFile and every date of the file reads both ways.
Statement ReadQif(std::string_view bytes, DayMonthOrder order);

}  // namespace storage
