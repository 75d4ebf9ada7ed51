// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of the spending report: for a calendar month, what each category of the table
// received, spent and changed otherwise, against its budget per month.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/CategoryTable.h"
#include "ledger/HistoryRow.h"

namespace ledger {

inline constexpr std::string_view DeletedCategoriesLine = "Deleted categories";
inline constexpr std::string_view TotalLine = "Total";

// The columns of the report, in order.
inline constexpr std::array<std::string_view, 7> SpendingColumns{
    "Category",      "Budget per month", "Deposited", "Spent",
    "Other changes", "Spent of budget",  "Balance"};

// "YYYY-MM" of a history row's booking date, or of its time where it has none: a line of the
// bank counts in the month the bank booked it.
std::string_view MonthOf(const HistoryRow& row);

struct SpendingLine {
  std::string Category;  // Windows-1252, as stored; or one of the two lines above
  // The budget converted to 30.5 days (ConvertBudget); nothing on the deleted categories' line.
  std::optional<std::int64_t> BudgetPerMonth = std::nullopt;
  std::int64_t Deposited = 0;     // the month's Deposit rows
  std::int64_t Spent = 0;         // the month's Expense rows, as a positive sum
  std::int64_t OtherChanges = 0;  // the month's rows of the other actions that change a balance
  // Spent / BudgetPerMonth as a whole percentage, rounded to the nearest (a half to the even
  // neighbour); nothing when the budget is 0 or less.
  std::optional<std::int64_t> SpentOfBudget = std::nullopt;
  // The balance now; nothing on the deleted categories' line.
  std::optional<std::int64_t> Balance = std::nullopt;

  bool operator==(const SpendingLine&) const = default;
};

// The text of a line's column as the report shows it: amounts in whole units, the percentage
// with "%", nothing where a figure has no meaning; the category as stored.
std::string SpendingCell(const SpendingLine& line, std::size_t column);

// The sums of a history by month and envelope, added to row by row in recorded order.
class SpendingHistory {
 public:
  void Add(const HistoryRow& row);
  // A row given by its parts: the month ("YYYY-MM") of its time, and its names as stored;
  // newName counts only for a Rename.
  void Add(std::string_view month, HistoryAction action, const std::string& category,
           std::int32_t change, const std::string& newName);
  void Add(const std::vector<HistoryRow>& rows);
  // The same for a row of a source that numbers its names, one number per text: a number's
  // envelope is looked up once until a Rename or Delete moves names. The numbered rows of a
  // history all come from one source.
  void Add(std::string_view month, HistoryAction action, std::uint32_t categoryNumber,
           const std::string& category, std::int32_t change, const std::string& newName);

  // From now on, each row added is kept track of, so that TakeBack can take it back; rows
  // added before cannot be. For the session's rows, which undo takes back, the last first.
  void KeepTrackOfRows() { tracking_ = true; }
  // Takes back the last count rows added since KeepTrackOfRows, as if they had never been.
  void TakeBack(std::size_t count);

  // Every month with a row, and current ("YYYY-MM"), newest first.
  std::vector<std::string> Months(std::string_view current) const;

  // One line per category of table in position order, then the deleted categories and the
  // total. A category takes the rows of the envelope that bears its name after all rows (a
  // name twice in the table: its first position); the rows of envelopes no category bears
  // are the deleted categories'. The total sums every row of the month.
  std::vector<SpendingLine> Figures(std::string_view month, const CategoryTable& table) const;

 private:
  struct Sums {
    std::int64_t Deposited = 0, Spent = 0, OtherChanges = 0;
  };
  // The envelope of a numbered name, as of the trail's moves when it was looked up.
  struct Known {
    std::uint64_t Moves;
    int Envelope;
  };

  // What a row tracked added: where, and how much to which sum; whether it began its month.
  struct Added {
    std::size_t Month;
    int Envelope;
    SpendingCount Counted;
    std::int32_t Change;
    bool NewMonth;
  };

  void AddToEnvelope(std::string_view month, HistoryAction action, int envelope,
                     std::int32_t change);
  static void Count(Sums& sum, SpendingCount counted, std::int64_t change);

  EnvelopeTrail trail_;
  std::vector<Known> byNumber_;
  // Per month, the sums of each envelope by its number: where in sums_ a month's are, and the
  // month of the last row added, since rows come mostly in time order.
  std::map<std::string, std::size_t, std::less<>> months_;
  std::vector<std::vector<Sums>> sums_;
  std::size_t lastMonth_ = 0;
  std::string lastMonthName_;
  // The rows tracked, and the trail before each of them that moved a name or began an
  // envelope, by its place among them.
  bool tracking_ = false;
  std::vector<Added> added_;
  std::vector<std::pair<std::size_t, EnvelopeTrail>> beforeTrail_;
};

}  // namespace ledger
