// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Refusals.h"

#include <algorithm>

#include "forms/Text.h"

namespace ui {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks around it, an optional sign, digits with one point or comma among or before them.
bool IsDecimal(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  const auto mark = text.find_first_of(".,");
  if (mark == std::string_view::npos) return false;
  const std::string_view whole = text.substr(0, mark), part = text.substr(mark + 1);
  return !part.empty() && std::all_of(whole.begin(), whole.end(), IsDigit) &&
         std::all_of(part.begin(), part.end(), IsDigit);
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

QString NotAnAmount(std::string_view typed) {
  const std::string_view text = Trimmed(typed);
  if (IsDecimal(text))
    return QStringLiteral("Whole units only: %1 is not a whole number.")
        .arg(forms::ToQString(text));
  return QStringLiteral("Not a whole number from -32768 to 32767.");
}

QString MoreThanLeft(ledger::Amount left) {
  return QStringLiteral("More than the %1 left to distribute.").arg(left);
}

}  // namespace ui
