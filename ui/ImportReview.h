// SPDX-License-Identifier: GPL-3.0-or-later
// What the import window shows and changes before anything is imported: each line of the
// statements read, whether it is new, kept or skipped, its whole units and its envelope; and
// what the import makes of them: the entries for the table and the import record after it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ledger/CategoryTable.h"
#include "ledger/HistoryRow.h"
#include "ledger/ImportApply.h"
#include "ledger/ImportMatching.h"
#include "storage/ImportFiles.h"
#include "storage/Statement.h"

namespace ui {

// The envelope of a line that is shared over all categories by their budgets, as the
// deposit's "All Categories" is; positions of the table are 1 and up, 0 is none.
inline constexpr int AllCategories = -1;
inline constexpr const char* AllCategoriesName = "All Categories";

struct StatementFile {
  std::string Name;  // the file's name without its folder
  storage::Statement Statement;
};

struct ReviewLine {
  // The line as its statement gives it, which the review keeps: a pointer, so that a
  // statement of 100,000 lines is not copied line by line.
  const storage::StatementLine* Line = nullptr;
  const std::string* File = nullptr;  // the name of its statement's file
  std::size_t LineOfFile = 0;         // from 1, in the file's order of lines
  std::string Identity;
  ledger::LineStatus Status = ledger::LineStatus::New;
  std::string DuplicateOf;  // for a possible duplicate: the typed entry, in words
  bool Kept = true;
  ledger::ExactMoney Exact;
  // In whole units: of a kept line from the running total of its account, of another its own
  // amount rounded.
  std::int64_t Whole = 0;
  int Envelope = 0;  // a position of the table, AllCategories, or 0 for none
  // Parts by hand over several envelopes (position, whole units); empty for one envelope.
  std::vector<std::pair<int, std::int64_t>> Split;

  bool Assigned() const { return Envelope != 0 || !Split.empty(); }
};

class ImportReview {
 public:
  // The lines of files in order, judged against record and the typed entries of history,
  // with the envelopes record's rules suggest in table.
  ImportReview(std::vector<StatementFile> files, const storage::ImportRecord& record,
               const ledger::CategoryTable& table, const std::vector<ledger::HistoryRow>& history);
  // Its lines point into its statements.
  ImportReview(const ImportReview&) = delete;
  ImportReview& operator=(const ImportReview&) = delete;

  const std::vector<ReviewLine>& Lines() const { return lines_; }
  const std::vector<StatementFile>& Files() const { return files_; }
  const ledger::CategoryTable& Table() const { return table_; }

  // Keeps or skips line i; the whole units of the lines after it in its account follow.
  void SetKept(std::size_t i, bool kept);
  // One envelope for line i: a position, AllCategories (money coming in only) or 0. The
  // lines of the same payee that have none yet take it too.
  void SetEnvelope(std::size_t i, int envelope);
  // Parts by hand for line i, which must add up to its whole units; false (nothing changed)
  // otherwise.
  bool SetSplit(std::size_t i, std::vector<std::pair<int, std::int64_t>> parts);

  // The payee rules as the window has them, its changes included: payee (UTF-8) and envelope
  // as the table names it (Windows-1252) or "All Categories".
  const std::map<std::string, std::string>& Rules() const { return record_.Rules.Envelopes; }
  // The rule of payee names envelope from now on, or none when envelope is empty. The lines of
  // that payee that still have the old rule's suggestion take the new one's.
  void SetRule(const std::string& payee, const std::string& envelope);
  // Whether the rules differ from the record's before the window.
  bool RulesChanged() const { return record_.Rules.Envelopes != rulesBefore_; }
  // The record with the rules as changed and nothing imported: what the window leaves when it
  // closes without an import.
  const storage::ImportRecord& RecordWithRules() const { return record_; }

  // How many kept lines have no envelope yet: the import waits for them.
  std::size_t Unassigned() const;
  std::size_t KeptCount() const;

  // The kept lines as the table's entries, with the index of each one's line.
  std::vector<std::pair<std::size_t, ledger::ImportEntry>> Entries() const;
  // The record once the kept lines are imported: their identities, the envelope of each
  // payee, the currency and the remainders carried.
  storage::ImportRecord RecordAfter() const;

  // The envelope's name as the table stores it (Windows-1252), "All Categories", or empty.
  std::string EnvelopeName(int envelope) const;
  // The currency of the statements, which the budget has or takes; empty where none says.
  const std::string& Currency() const { return currency_; }

 private:
  void Recompute();
  // The envelope a rule naming envelope suggests for line (none for an empty name); without a
  // rule, money coming in is shared over all categories.
  int Suggestion(const ReviewLine& line, const std::string* envelope) const;

  std::vector<StatementFile> files_;
  std::vector<ReviewLine> lines_;
  storage::ImportRecord record_;
  ledger::CategoryTable table_;
  std::map<std::string, std::string> rulesBefore_;
  std::string currency_;
  std::map<std::string, ledger::ExactMoney> carried_;
};

// The currency all files are in, checked against the budget's: the first statement imported
// gives the budget its currency. Throws std::runtime_error naming both for a file in another.
std::string CheckCurrency(const std::vector<StatementFile>& files, const std::string& budgets);

}  // namespace ui
