// SPDX-License-Identifier: GPL-3.0-or-later
// What every statement a reader gives holds, whatever bytes it read: calendar dates, amounts
// whose text reads back the same, and texts of valid UTF-8 without controls, bounded in length.
#pragma once

#include "fuzz/FuzzCheck.h"
#include "storage/Statement.h"
#include "storage/StatementText.h"

inline void RequireSoundText(const std::string& text) {
  Require(text.size() <= storage::MaxStatementFieldBytes, "a text is bounded in length");
  Require(storage::IsValidUtf8(text), "a text is valid UTF-8");
  for (const char c : text)
    Require(static_cast<unsigned char>(c) >= 0x20, "a text holds no control character");
}

inline void RequireSoundAmount(const storage::ExactAmount& amount) {
  Require(amount.decimals >= 0 && amount.decimals <= storage::MaxAmountDecimals,
          "an amount has at most the decimals its text can hold");
  const auto read = storage::ParseExactAmount(storage::ExactAmountText(amount));
  Require(read && read->scaled == amount.scaled && read->decimals == amount.decimals,
          "an amount's text reads back as the same amount");
}

inline void RequireSoundStatement(const storage::Statement& statement) {
  for (const storage::StatementLine& line : statement.lines) {
    Require(storage::IsCalendarDate(line.date.year, line.date.month, line.date.day),
            "a line's date is a day of the calendar");
    RequireSoundAmount(line.amount);
    for (const std::string* text :
         {&line.payee, &line.memo, &line.bankId, &line.account, &line.currency})
      RequireSoundText(*text);
  }
  for (const storage::ClosingBalance& closing : statement.closingBalances) {
    RequireSoundAmount(closing.amount);
    RequireSoundText(closing.account);
    if (closing.date)
      Require(storage::IsCalendarDate(closing.date->year, closing.date->month, closing.date->day),
              "a balance's date is a day of the calendar");
  }
}
