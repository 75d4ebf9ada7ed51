// SPDX-License-Identifier: GPL-3.0-or-later
// One change of a category's balance, as a session records it and History.csv keeps it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ledger/Amount.h"

namespace ledger {

enum class HistoryAction {
  Deposit,
  Expense,
  Edit,
  Delete,
  Reload,
  Clear,
  Rename,
  Reconcile,
  Adjust
};

// What the spending report makes of an action's change of a balance.
enum class SpendingCount { Deposited, Spent, OtherChanges, NotCounted };

struct HistoryActionRow {
  std::string_view name;        // as History.csv spells it
  std::string_view columnText;  // in the History window, whose column fits the widest of them
  SpendingCount spending;
};

// The one list of what each action is: a switch with a case for every action and no default,
// so that the compiler refuses an action without its row.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
constexpr HistoryActionRow RowOf(HistoryAction action) {
  switch (action) {
    case HistoryAction::Deposit:
      return {"Deposit", "Deposit", SpendingCount::Deposited};
    case HistoryAction::Expense:
      return {"Expense", "Expense", SpendingCount::Spent};
    case HistoryAction::Edit:
      return {"Edit", "Edit", SpendingCount::OtherChanges};
    case HistoryAction::Delete:
      return {"Delete", "Delete", SpendingCount::OtherChanges};
    case HistoryAction::Reload:
      return {"Reload", "Reload", SpendingCount::OtherChanges};
    case HistoryAction::Clear:
      return {"Clear", "Clear", SpendingCount::OtherChanges};
    // Changes no balance.
    case HistoryAction::Rename:
      return {"Rename", "Rename", SpendingCount::NotCounted};
    // The end of a reconcile with the bank, on no envelope; its Total is the accounts' total.
    case HistoryAction::Reconcile:
      return {"Reconcile", "Reconcile", SpendingCount::NotCounted};
    // The difference a reconcile found, booked into an envelope.
    case HistoryAction::Adjust:
      return {"Adjust", "Adjust", SpendingCount::OtherChanges};
  }
  return {};  // a value outside the enumeration
}
#pragma GCC diagnostic pop

// Every action, in the order of the enumeration, whose values run from 0 without a gap.
inline constexpr auto HistoryActions = [] {
  constexpr std::size_t count = [] {
    std::size_t n = 0;
    while (!RowOf(static_cast<HistoryAction>(n)).name.empty()) ++n;
    return n;
  }();
  std::array<HistoryAction, count> actions{};
  for (std::size_t i = 0; i < count; ++i) actions[i] = static_cast<HistoryAction>(i);
  return actions;
}();

// The name of each action in History.csv.
constexpr std::string_view ActionName(HistoryAction action) { return RowOf(action).name; }

// The action of one of those names; nothing for any other text.
std::optional<HistoryAction> ActionNamed(std::string_view name);

struct HistoryRow {
  std::string Time;  // local time of the command, "YYYY-MM-DDTHH:MM:SS"
  HistoryAction Action = HistoryAction::Edit;
  std::string Category;     // the name as the table stores it (Windows-1252)
  std::int32_t Change = 0;  // the signed change of the balance
  Amount Balance = 0;       // the balance after it
  // The total entered for a whole deposit or expense; of a Reconcile, the accounts' total.
  std::optional<std::int32_t> Total;
  // For a Rename, which changes no balance: the name after it; Category is the one before.
  std::string NewName = {};
  // Of a line of a bank's statement or an entry given them, in UTF-8 (all empty otherwise):
  // its booking date "YYYY-MM-DD", payee, memo, and for an imported line its identity.
  std::string Date = {};
  std::string Payee = {};
  std::string Memo = {};
  std::string Import = {};

  // Whether the row has any of the four: it needs History.csv's columns for them.
  bool HasLineColumns() const {
    return !Date.empty() || !Payee.empty() || !Memo.empty() || !Import.empty();
  }

  bool operator==(const HistoryRow&) const = default;
};

// Which envelope each row of a history is about, across its names: a name stands for one
// envelope from its first row until a Rename gives that envelope another name or a Delete
// removes it. Rows are given in recorded order.
class EnvelopeTrail {
 public:
  // The envelope of the next row, numbered from 0 in the order they first appear.
  int Follow(const HistoryRow& row);
  // The same for a row given by its action and names; newName counts only for a Rename.
  int Follow(HistoryAction action, const std::string& category, const std::string& newName);

  // The envelope that last bore name; nothing for a name no row has had.
  std::optional<int> LastNamed(const std::string& name) const;
  // The envelope that bears name after the rows so far: nothing when none does, as after its
  // Rename to another name or its Delete.
  std::optional<int> Bearing(const std::string& name) const;

  // How many rows so far took a name off its envelope (a Rename or a Delete): until the next
  // one, each name keeps the envelope Follow last gave it.
  std::uint64_t Moves() const { return moves_; }

 private:
  std::unordered_map<std::string, int> current_, last_;
  int count_ = 0;
  std::uint64_t moves_ = 0;
};

}  // namespace ledger
