// SPDX-License-Identifier: GPL-3.0-or-later
// The review's lines, their verdicts and envelopes, and the whole units of the kept ones.
#include "ui/ImportReview.h"

#include <memory_resource>
#include <optional>
#include <stdexcept>
#include <unordered_set>

#include "storage/Windows1252.h"

namespace ui {

using namespace ledger;
using namespace storage;

namespace {

ExactMoney ExactOf(const ExactAmount& amount) {
  return ExactMoneyOf(amount.scaled, amount.decimals).value_or(ExactMoney{});
}

// The memo and the currency stay out of the key, so two lines that differ in those alone have
// equal keys.
StatementLineKey KeyOf(const StatementLine& line) {
  return {DayNumber(line.date.year, line.date.month, line.date.day), ExactOf(line.amount),
          line.payee, line.bankId, line.account};
}

// The deposits and expenses typed by hand in history, one for each total entered: the rows
// of one of them follow each other with its time and total.
struct TypedEntries {
  // Both vectors grow together: words[n] describes entries[n]. The review relies on it when a
  // verdict names an entry by its index.
  std::vector<TypedEntry> entries;
  std::vector<std::string> words;
};

// Goes through history once with last at the row that began the current entry. A row with the same
// time, action and total straight after it belongs to that entry. Rows with Import text are passed
// over, as are rows without a total.
TypedEntries TypedIn(const std::vector<HistoryRow>& history) {
  TypedEntries typed;
  const HistoryRow* last = nullptr;
  for (const HistoryRow& row : history) {
    const bool entry =
        (row.Action == HistoryAction::Deposit || row.Action == HistoryAction::Expense) &&
        row.Total && row.Import.empty();
    if (!entry) {
      // A row of another kind ends the run, so a later row with the same time and total begins an
      // entry of its own.
      last = nullptr;
      continue;
    }
    if (last && last->Time == row.Time && last->Action == row.Action && last->Total == row.Total) {
      // A further row of one deposit adds its category to the words and no second entry: a deposit
      // of 100 over two rows reads "Deposit 100 on ... to Food, Rent". Pushing it again would make
      // one deposit count twice in the matching.
      typed.words.back() += ", " + Utf8FromWindows1252(row.Category);
      continue;
    }
    // Without a date of its own the row takes the first ten characters of its time as the day. A
    // shorter time gives what it has; substr does not throw from position 0.
    const std::string day = row.Date.empty() ? row.Time.substr(0, 10) : row.Date;
    const auto number = DayNumberOfIsoDate(day);
    if (!number) continue;
    last = &row;
    const bool deposit = row.Action == HistoryAction::Deposit;
    typed.entries.push_back({*number, deposit, *row.Total});
    typed.words.push_back(std::string(deposit ? "Deposit " : "Expense ") +
                          std::to_string(*row.Total) + " on " + day +
                          (deposit ? " to " : " from ") + Utf8FromWindows1252(row.Category));
  }
  return typed;
}

// The first position of the table that bears name; 0 for none.
int PositionNamed(const CategoryTable& table, const std::string& name) {
  for (int p = 1; p <= table.EntriesInUse(); ++p)
    if (table.CatName[static_cast<std::size_t>(p)] == name) return p;
  return 0;
}

}  // namespace

// Starts from the budget's currency and takes the first one a line states if the budget has none.
// With no budget currency, a first line in EUR makes EUR the measure, and a later line in USD
// throws. Lines that state no currency pass. The order of files therefore decides which of two is
// refused.
std::string CheckCurrency(const std::vector<StatementFile>& files, const std::string& budgets) {
  std::string currency = budgets;
  for (const StatementFile& file : files)
    for (const StatementLine& line : file.Statement.lines) {
      if (line.currency.empty() || line.currency == currency) continue;
      if (currency.empty()) {
        currency = line.currency;
        continue;
      }
      throw std::runtime_error(file.Name + " is in " + line.currency + ", but this budget is in " +
                               currency + "; it was not imported");
    }
  return currency;
}

ImportReview::ImportReview(std::vector<StatementFile> files, const ImportRecord& record,
                           const CategoryTable& table, const std::vector<HistoryRow>& history)
    : record_(record),
      table_(table),
      rulesBefore_(record.Rules.Envelopes),
      currency_(CheckCurrency(files, record.Rules.Currency)),
      carried_(record.Rules.Carried) {
  // The files are moved here and not in the initializer list: files_ is declared before currency_
  // and would be initialized first, leaving CheckCurrency an emptied vector. The check also throws
  // before any line is judged.
  files_ = std::move(files);
  const TypedEntries typed = TypedIn(history);
  // The exact count matters for lines_.reserve below. If lines_ grew while it is filled, its
  // Identity strings would move, and the views of them in known could point at freed memory.
  std::size_t lines = 0;
  for (const StatementFile& file : files_) lines += file.Statement.lines.size();
  // A file chosen twice, or two statements that overlap, find each other's lines imported.
  // The identities are views of the record's and of the lines', which stay where they are.
  lines_.reserve(lines);
  // Its nodes come from one arena, freed at once.
  std::pmr::monotonic_buffer_resource arena;
  // The arena is declared before the set, so it is destroyed after it. The set must not outlive
  // the arena its memory comes from.
  std::pmr::unordered_set<std::string_view> known(&arena);
  known.reserve(record_.Imported.size() + lines);
  known.insert(record_.Imported.begin(), record_.Imported.end());
  const auto isKnown = [&known](const std::string& identity) { return known.contains(identity); };
  for (const StatementFile& file : files_) {
    const std::vector<StatementLine>& statement = file.Statement.lines;
    std::vector<StatementLineKey> keys;
    keys.reserve(statement.size());
    for (const StatementLine& line : statement) keys.push_back(KeyOf(line));
    std::vector<std::string> identities = LineIdentities(keys);
    // A whole file is judged before its identities enter known. Equal lines within one file are
    // thus not taken for earlier imports of each other, while a later file with the same
    // identities finds them.
    const std::vector<LineVerdict> verdicts = JudgeLines(keys, identities, isKnown, typed.entries);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      ReviewLine line;
      line.Exact = keys[i].Amount;
      line.Line = &statement[i];
      line.File = &file.Name;
      line.LineOfFile = i + 1;
      // The identity may be moved out now because JudgeLines has already used it; the view put in
      // known below is of the string in its final place.
      line.Identity = std::move(identities[i]);
      line.Status = verdicts[i].Status;
      if (verdicts[i].Entry) line.DuplicateOf = typed.words[*verdicts[i].Entry];
      // Lines already imported start skipped. A possible duplicate starts kept, so leaving it out
      // is the user's choice.
      line.Kept = line.Status != LineStatus::AlreadyImported;
      const auto rule = record.Rules.Envelopes.find(line.Line->payee);
      // Suggestion reads the sign from Exact, which is set above; Whole is still 0 here and is
      // filled by Recompute at the end.
      line.Envelope =
          Suggestion(line, rule == record.Rules.Envelopes.end() ? nullptr : &rule->second);
      lines_.push_back(std::move(line));
      known.insert(lines_.back().Identity);
    }
  }
  Recompute();
}

// Works out the whole units anew from the exact amounts and the record's remainders, so it can run
// after any change of Kept. Kept lines are gathered by account and rounded together, while a
// skipped line is rounded alone and leaves the running total as it is. Parts and envelopes are
// then fitted to the new sizes.
void ImportReview::Recompute() {
  std::map<std::string, std::vector<std::size_t>> byAccount;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    ReviewLine& line = lines_[i];
    if (line.Kept)
      byAccount[line.Line->account].push_back(i);
    else
      line.Whole = RoundHalfEven(line.Exact);
  }
  // Starting from the record's remainders keeps repeated calls from adding up. An account with no
  // kept line keeps the remainder it had.
  carried_ = record_.Rules.Carried;
  for (const auto& [account, indexes] : byAccount) {
    // The indexes of an account ascend, so exact has its lines in statement order and result k
    // belongs to line indexes[k].
    std::vector<ExactMoney> exact;
    exact.reserve(indexes.size());
    for (const std::size_t i : indexes) exact.push_back(lines_[i].Exact);
    // The remainder is read from record_ and not from carried_, which holds the result of this
    // calculation. An account without one starts from zero.
    const auto carry = record_.Rules.Carried.find(account);
    const auto whole =
        ToWholeUnits(exact, carry == record_.Rules.Carried.end() ? ExactMoney{} : carry->second);
    for (std::size_t k = 0; k < indexes.size(); ++k) {
      ReviewLine& line = lines_[indexes[k]];
      line.Whole = whole ? whole->Lines[k] : RoundHalfEven(line.Exact);
      // Parts by hand follow a change of one unit in the last part, or are given up.
      if (!line.Split.empty()) {
        // With parts 6 and 4 and a size that goes from 10 to 11, the last part becomes 4 + 11 - 10
        // = 5. With parts 9 and 1 and a size of 9 it becomes 0, so the split is dropped and the
        // line needs an envelope again.
        std::int64_t sum = 0;
        for (const auto& part : line.Split) sum += part.second;
        const std::int64_t size = line.Whole < 0 ? -line.Whole : line.Whole;
        line.Split.back().second += size - sum;
        if (line.Split.back().second <= 0) line.Split.clear();
      }
      // An envelope shared out takes money coming in only.
      if (line.Envelope == AllCategories && line.Whole < 0) line.Envelope = 0;
    }
    // When ToWholeUnits gives no result, the lines were rounded one by one and the account keeps
    // the record's remainder.
    if (whole) carried_[account] = whole->Carry;
  }
}

// A null envelope means the payee has no rule. Money going out gets 0 where money coming in would
// be shared out, and a name the table does not bear gives 0 too, which leaves the line for the
// user to assign.
int ImportReview::Suggestion(const ReviewLine& line, const std::string* envelope) const {
  const bool inflow = line.Exact > ExactMoney{};
  if (!envelope) return inflow ? AllCategories : 0;
  if (*envelope == AllCategoriesName) return inflow ? AllCategories : 0;
  return PositionNamed(table_, *envelope);
}

void ImportReview::SetRule(const std::string& payee, const std::string& envelope) {
  std::map<std::string, std::string>& rules = record_.Rules.Envelopes;
  const auto old = rules.find(payee);
  // A copy of the old name, since the change below erases or overwrites the string that old points
  // to.
  const std::optional<std::string> before =
      old == rules.end() ? std::nullopt : std::optional<std::string>(old->second);
  if (envelope.empty())
    rules.erase(payee);
  else
    rules[payee] = envelope;
  const auto now = rules.find(payee);
  for (ReviewLine& line : lines_) {
    if (line.Line->payee != payee || !line.Split.empty()) continue;
    // Compares with what the old rule suggested to find lines nobody has changed. If the rule was
    // Food and a line was set to Rent, it stays at Rent. A line set by hand to Food counts as
    // unchanged and follows the new rule.
    if (line.Envelope == Suggestion(line, before ? &*before : nullptr))
      line.Envelope = Suggestion(line, now == rules.end() ? nullptr : &now->second);
  }
}

// An index past the end throws std::out_of_range. The totals are worked out again because the
// remainder passes from one kept line of an account to the next.
void ImportReview::SetKept(std::size_t i, bool kept) {
  lines_.at(i).Kept = kept;
  Recompute();
}

// A choice that does not fit returns before anything is changed. Clearing the split with a new
// envelope keeps the rule that a line has one envelope or several parts, not both.
void ImportReview::SetEnvelope(std::size_t i, int envelope) {
  ReviewLine& line = lines_.at(i);
  if (envelope == AllCategories && line.Whole < 0) return;
  if (envelope > 0 && !table_.InUse(envelope)) return;
  line.Envelope = envelope;
  line.Split.clear();
  // The other lines of that payee still without an envelope take it too, as the next import
  // will by the payee's rule.
  if (envelope == 0 || line.Line->payee.empty()) return;
  // Skipped lines are included, so they have their envelope if they are kept later. Shared money
  // goes only to lines with whole units above zero.
  for (ReviewLine& other : lines_)
    if (&other != &line && other.Line->payee == line.Line->payee && !other.Assigned() &&
        (envelope != AllCategories || other.Whole > 0))
      other.Envelope = envelope;
}

// Parts are sizes without a sign: a line of -25 takes parts 20 and 5. All checks come before the
// first change, so a refused split leaves the line as it was.
bool ImportReview::SetSplit(std::size_t i, std::vector<std::pair<int, std::int64_t>> parts) {
  ReviewLine& line = lines_.at(i);
  std::int64_t sum = 0;
  for (const auto& [p, part] : parts) {
    if (!table_.InUse(p) || part <= 0) return false;
    sum += part;
  }
  // The test for no parts is needed for a line of 0 whole units, where an empty list would add up
  // correctly.
  if (sum != (line.Whole < 0 ? -line.Whole : line.Whole) || parts.empty()) return false;
  // One part is stored as a plain envelope, so Split holds two or more parts or none, and rules
  // and RecordAfter treat the line like any other.
  if (parts.size() == 1) {
    line.Envelope = parts.front().first;
    line.Split.clear();
  } else {
    line.Envelope = 0;
    line.Split = std::move(parts);
  }
  return true;
}

std::size_t ImportReview::Unassigned() const {
  std::size_t count = 0;
  // A line that rounds to 0 moves no money, so it needs no envelope and does not hold the import
  // back.
  for (const ReviewLine& line : lines_) count += line.Kept && line.Whole != 0 && !line.Assigned();
  return count;
}

std::size_t ImportReview::KeptCount() const {
  std::size_t count = 0;
  for (const ReviewLine& line : lines_) count += line.Kept;
  return count;
}

// Whole keeps its sign while parts carry sizes: -25 in envelope 3 gives Whole -25 and one part of
// 25 at position 3. A line shared out has ShareOut set and no parts. Kept lines of 0 whole units
// are listed too.
std::vector<std::pair<std::size_t, ImportEntry>> ImportReview::Entries() const {
  std::vector<std::pair<std::size_t, ImportEntry>> entries;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const ReviewLine& line = lines_[i];
    if (!line.Kept) continue;
    ImportEntry entry;
    entry.Whole = line.Whole;
    entry.ShareOut = line.Envelope == AllCategories;
    if (!line.Split.empty())
      entry.Parts = line.Split;
    else if (line.Envelope > 0)
      entry.Parts = {{line.Envelope, line.Whole < 0 ? -line.Whole : line.Whole}};
    entries.emplace_back(i, std::move(entry));
  }
  return entries;
}

// Builds on a copy of record_, so rules changed in the window are in it. The identities of skipped
// lines are not added by this import.
ImportRecord ImportReview::RecordAfter() const {
  ImportRecord after = record_;
  after.Rules.Currency = currency_;
  after.Rules.Carried = carried_;
  for (const ReviewLine& line : lines_) {
    if (!line.Kept) continue;
    after.Imported.insert(line.Identity);
    // Split lines, lines without an envelope and lines without a payee teach no rule. Of several
    // kept lines with one payee, the last one sets it, in place of any rule made before.
    if (line.Line->payee.empty() || !line.Split.empty() || line.Envelope == 0) continue;
    after.Rules.Envelopes[line.Line->payee] =
        line.Envelope == AllCategories ? std::string(AllCategoriesName)
                                       : table_.CatName[static_cast<std::size_t>(line.Envelope)];
  }
  return after;
}

std::string ImportReview::EnvelopeName(int envelope) const {
  if (envelope == AllCategories) return AllCategoriesName;
  if (!table_.InUse(envelope)) return {};
  return table_.CatName[static_cast<std::size_t>(envelope)];
}

}  // namespace ui
