// SPDX-License-Identifier: GPL-3.0-or-later
// "Bank" > "Import Statement...": the files chosen are read and checked, the import window
// shows their lines, and the lines accepted there go into the table as one command, with
// their history rows, the import record and the statements' accounts that the save keeps
// beside the budget.
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <variant>

#include "forms/Dialogs.h"
#include "forms/StringGrid.h"
#include "ledger/Accounts.h"
#include "ledger/ImportApply.h"
#include "storage/Clock.h"
#include "storage/CsvMappings.h"
#include "storage/EInOutError.h"
#include "storage/HistoryFile.h"
#include "storage/HistoryJournal.h"
#include "storage/ImportFiles.h"
#include "storage/Statement.h"
#include "storage/WholeFile.h"
#include "storage/Windows1252.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"
#include "ui/CsvMappingDialog.h"
#include "ui/ImportReview.h"
#include "ui/ImportWindow.h"
#include "ui/UndoRecorder.h"

namespace ui {

using namespace ledger;
using namespace storage;

namespace {

// A message of storage/ in UTF-8 as the guard shows it: single-byte text without its own
// full stop, which the guard adds.
std::string Shown(std::string message) {
  if (message.ends_with('.')) message.pop_back();
  return Windows1252FromUtf8(message);
}

// Where a line is, as a refusal names it: "March.csv, line 4 (2026-03-04, Market, -30.25)".
std::string LineInWords(const ReviewLine& line) {
  return *line.File + ", line " + std::to_string(line.LineOfFile) + " (" +
         IsoDateText(line.Line->date) + ", " + line.Line->payee + ", " +
         ExactAmountText(line.Line->amount) + ")";
}

std::string RefusalText(ImportRefusal why, const ReviewLine& line) {
  switch (why) {
    case ImportRefusal::BalanceOutOfRange:
      return "Balance out of range: " + LineInWords(line);
    case ImportRefusal::NoBudgetPerDay:
      return "The total budget is not above 0; give " + LineInWords(line) + " an envelope";
    case ImportRefusal::PartsDoNotAddUp:
      break;
  }
  return "The parts do not add up to the amount: " + LineInWords(line);
}

// The accounts once the statements of files are in: each account a statement names found, or
// added with nothing in it as of today, and set from its closing balance where the file gives
// one, as of the closing day or else the statement's last booking day (a day after today, as a
// bank in another time zone may give, counts as today). A statement that names no account and
// gives no closing balance (most CSV and QIF files) says nothing of any account. Throws
// std::runtime_error for a closing balance outside the range of the accounts' total.
AccountList AccountsAfter(AccountList accounts, const std::vector<StatementFile>& files,
                          std::chrono::year_month_day today) {
  const auto day = [today](const StatementDate& date) {
    return std::min(
        today, std::chrono::year_month_day{std::chrono::year{date.year},
                                           std::chrono::month{static_cast<unsigned>(date.month)},
                                           std::chrono::day{static_cast<unsigned>(date.day)}});
  };
  for (const StatementFile& file : files) {
    const Statement& statement = file.Statement;
    std::map<std::string_view, StatementDate> lastBooked;
    if (!statement.closingBalances.empty())
      for (const StatementLine& line : statement.lines) {
        const auto [at, added] = lastBooked.try_emplace(line.account, line.date);
        if (!added) at->second = std::max(at->second, line.date);
      }
    for (const ClosingBalance& closing : statement.closingBalances) {
      const std::optional<ExactMoney> balance =
          ExactMoneyOf(closing.amount.scaled, closing.amount.decimals);
      const std::int64_t whole = balance ? RoundHalfEven(*balance) : 0;
      if (!balance || whole < std::numeric_limits<std::int32_t>::min() ||
          whole > std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error(
            Shown(file.Name + ": the closing balance " + ExactAmountText(closing.amount) + " of " +
                  (closing.account.empty() ? "the statement" : "account " + closing.account) +
                  " is out of range (from -2147483648 to 2147483647)"));
      const auto booked = lastBooked.find(closing.account);
      const std::chrono::year_month_day asOf = closing.date                 ? day(*closing.date)
                                               : booked != lastBooked.end() ? day(booked->second)
                                                                            : today;
      SetFromStatement(accounts, closing.account, *balance, asOf);
    }
    for (const StatementLine& line : statement.lines)
      if (!line.account.empty()) StatementAccount(accounts, line.account, today);
  }
  return accounts;
}

// What the import does to the accounts, said before it is done: "Adds the account DE02 1001
// with 3210.49 as of 2026-03-31. Sets Giro to 120 as of 2026-04-01." Empty when nothing. The
// import changes accounts in their places and adds new ones after them.
std::string AccountsChangeText(const AccountList& before, const AccountList& after) {
  std::string text;
  for (std::size_t i = 0; i < after.size(); ++i) {
    const Account& account = after[i];
    const std::string balance = ExactMoneyText(account.Balance) + " as of " + IsoDate(account.AsOf);
    if (i >= before.size())
      text += " Adds the account " + account.Name +
              (account.Balance != ExactMoney{} ? " with " + balance : std::string()) + ".";
    else if (before[i] != account)
      text += " Sets " + account.Name + " to " + balance + ".";
  }
  return text;
}

// The saved history and the session's rows: what typed entries an imported line may repeat.
std::vector<HistoryRow> HistoryOf(const BudgetState& state) {
  std::vector<HistoryRow> rows;
  try {
    rows = HistoryFile(state.Folder.path, *state.Folder.fs).Read();
  } catch (const EInOutError&) {
    // Without the file, only the session's entries are looked at.
  }
  for (const HistoryRow& row : HistoryJournal(state.Folder.path, *state.Folder.fs).Waiting())
    rows.push_back(row);
  rows.insert(rows.end(), state.PendingHistory.begin(), state.PendingHistory.end());
  return rows;
}

}  // namespace

std::optional<StatementFile> TBudgetData::ReadForImport(const std::filesystem::path& path,
                                                        ImportRecord& record) {
  const std::string name = path.filename().string();
  std::optional<std::string> bytes;
  try {
    bytes = ReadWholeFileUpTo(path, MaxStatementBytes);
    // A file over the bound: the reader says so in its words.
    if (!bytes) return StatementFile{name, ReadStatementFile(path)};
  } catch (const EInOutError& error) {
    throw std::runtime_error(name + ": " + error.what());
  } catch (const StatementError& error) {
    throw std::runtime_error(Shown(error.what()));
  }
  ReadOptions options;
  options.csvMapping = FindRememberedCsvMapping(*bytes, record.Mappings);
  std::optional<std::string> unread;
  for (;;) {
    try {
      Statement statement = ReadStatement(*bytes, name, options);
      if (statement.format != StatementFormat::Csv || options.csvMapping)
        return StatementFile{name, std::move(statement)};
      break;
    } catch (const UndecidedDayMonthOrder&) {
      const bool dayFirst =
          dialogs_.ConfirmYesNo(Shown("Every date of " + name +
                                      " could be read either way. Does the day come first, as in "
                                      "31.12.2024?")) == forms::Dialogs::Answer::Yes;
      options.dayMonthOrder = dayFirst ? DayMonthOrder::DayFirst : DayMonthOrder::MonthFirst;
    } catch (const StatementError& error) {
      if (options.csvMapping || !IsCsvStatement(*bytes))
        throw std::runtime_error(Shown(error.what()));
      break;
    }
  }
  // A bank's CSV file of a layout not seen before: asked once, then kept with its header line.
  CsvMappingDialog dialog(name, *bytes, GuessCsvMapping(*bytes), this);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const CsvMapping mapping = dialog.Mapping();
  try {
    Statement statement = ReadCsvStatement(*bytes, mapping);
    RememberCsvMapping(record.Mappings, CsvHeaderLine(*bytes, mapping), mapping);
    return StatementFile{name, std::move(statement)};
  } catch (const StatementError& error) {
    throw std::runtime_error(Shown(error.NamingFile(name).what()));
  }
}

void TBudgetData::mnuImportStatementClick() {
  ImportRecord record =
      State.Imports ? *State.Imports : ReadImportRecord(State.Folder.path, *State.Folder.fs);
  const std::filesystem::path folder =
      importFolder_.empty() ? std::filesystem::path(QDir::homePath().toStdString()) : importFolder_;
  const std::vector<std::filesystem::path> paths =
      dialogs_.OpenFileNames("Import Statement", folder);
  if (paths.empty()) return;
  importFolder_ = paths.front().parent_path();
  std::vector<StatementFile> files;
  for (const std::filesystem::path& path : paths) {
    std::optional<StatementFile> file = ReadForImport(path, record);
    // Cancelled in the CSV file's mapping: nothing is imported.
    if (!file) return;
    files.push_back(std::move(*file));
  }
  const std::optional<std::chrono::year_month_day> today =
      ParseIsoDate(FormatLocalTime(State.Folder.clock->Now(), "%Y-%m-%d"));
  if (!today) throw std::runtime_error("The clock gives no date");
  const AccountList accounts = AccountsAfter(State.Accounts.List, files, *today);
  ImportReview review(std::move(files), record, State.Table, HistoryOf(State));
  const auto apply = [this, &review, &accounts]() -> std::optional<std::string> {
    const auto entries = review.Entries();
    std::vector<ImportEntry> plain;
    plain.reserve(entries.size());
    for (const auto& [line, entry] : entries) plain.push_back(entry);
    CategoryTable table = State.Table;
    auto applied = ApplyImport(table, plain, LocalIsoTime(State.Folder.clock->Now()));
    if (const auto* refused = std::get_if<RefusedEntry>(&applied))
      return RefusalText(refused->Why, review.Lines()[entries[refused->Entry].first]);
    auto& rowsOfEntries = std::get<std::vector<std::vector<HistoryRow>>>(applied);
    // The rows join the session's as the import's own: its step takes them back.
    for (std::size_t k = 0; k < entries.size(); ++k) {
      const ReviewLine& line = review.Lines()[entries[k].first];
      for (HistoryRow& row : rowsOfEntries[k]) {
        row.Date = IsoDateText(line.Line->date);
        row.Payee = line.Line->payee;
        row.Memo = line.Line->memo;
        row.Import = line.Identity;
        State.PendingHistory.push_back(std::move(row));
      }
    }
    State.Table = table;
    State.Imports = std::make_shared<const ImportRecord>(review.RecordAfter());
    if (accounts != State.Accounts.List) {
      State.Accounts.List = accounts;
      State.Accounts.Changed = true;
    }
    undo_->NameStep("Import of " + std::to_string(entries.size()) +
                    (entries.size() == 1 ? " line" : " lines"));
    UpDateScreen(*BudData, *Totals);
    return std::nullopt;
  };
  ImportWindow window(review, dialogs_, apply, this);
  window.Summary->setText(window.Summary->text() + QString::fromStdString(AccountsChangeText(
                                                       State.Accounts.List, accounts)));
  if (window.exec() == QDialog::Accepted || !review.RulesChanged()) return;
  // Closed without an import: the payee rules changed in it are kept as a step of their own.
  State.Imports = std::make_shared<const ImportRecord>(review.RecordWithRules());
  undo_->NameStep("Change of Payee Rules");
}

}  // namespace ui
