// SPDX-License-Identifier: GPL-3.0-or-later
// What the recovery file holds follows the session one change at a time: only the rows that
// joined or left the session's end since the last change are written, with the table, so
// that a change costs the same at the thousandth command as at the first.
#include "ui/SessionRecovery.h"

#include <QDateTime>
#include <QLocale>
#include <chrono>
#include <utility>
#include <vector>

#include "forms/Application.h"
#include "forms/Dialogs.h"
#include "forms/Text.h"
#include "storage/BudgetFile.h"
#include "storage/EInOutError.h"
#include "ui/BudgetState.h"

namespace ui {

using namespace ledger;
using namespace storage;

namespace {

std::int64_t SecondsOf(std::chrono::system_clock::time_point when) {
  return std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
}

// "14:32 today", "9:05 yesterday", "14:32 on 2 January 2027".
QString WhenSaid(std::int64_t change, std::int64_t now) {
  const QDateTime at = QDateTime::fromSecsSinceEpoch(change);
  const QDate today = QDateTime::fromSecsSinceEpoch(now).date();
  const QString time = at.toString(QStringLiteral("H:mm"));
  if (at.date() == today) return time + QStringLiteral(" today");
  if (at.date() == today.addDays(-1)) return time + QStringLiteral(" yesterday");
  return time + QStringLiteral(" on ") +
         QLocale::c().toString(at.date(), QStringLiteral("d MMMM yyyy"));
}

QString Changes(std::uint64_t count) {
  return QString::number(count) +
         (count == 1 ? QStringLiteral(" change") : QStringLiteral(" changes"));
}

void Say(const QString& message) { forms::Application::ShowException(message); }

void SayNotKept(const EInOutError& error) {
  std::string reason = error.what();
  const std::string name = std::string(RecoveryFileName) + ": ";
  if (reason.starts_with(name)) reason.erase(0, name.size());
  Say(QString::fromLatin1(NotKeptMessage).arg(forms::ToQString(reason)));
}

// Whether two tables hold the same budget as Budget.dta stores it: the totals that a refresh
// works out do not count.
bool SameBudget(const CategoryTable& a, const CategoryTable& b) {
  if (a.CatCount != b.CatCount || a.TotalsPeriod != b.TotalsPeriod) return false;
  for (int i = 1; i <= a.CatCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (a.CatName[k] != b.CatName[k] || a.CatBalance[k] != b.CatBalance[k] ||
        a.CatBudget[k] != b.CatBudget[k] || a.CatPeriod[k] != b.CatPeriod[k])
      return false;
  }
  return true;
}

}  // namespace

SessionRecovery::SessionRecovery(const DataFolder& folder)
    : folder_(folder), file_(folder.path, *folder.fs), sideKept_(folder) {}

void SessionRecovery::StartFrom(const std::optional<std::string>& budgetBytes,
                                const CategoryTable& table) {
  budget_ = MarkOfBudget(budgetBytes);
  tableKept_ = table;
  dropped_.reset();
  try {
    const auto name =
        NewestBackupOf(*folder_.fs, folder_.path / BudgetFileName, BackupKind::DroppedChanges);
    if (!name) return;
    auto session = ReadRecovery(*folder_.fs, folder_.path / BackupsFolderName / *name,
                                folder_.path / BudgetFileName);
    if (session && session->changes > 0 && session->budget == budget_)
      dropped_ = std::move(session);
  } catch (const EInOutError&) {
    // Dropped changes that cannot be read are not offered; they stay where they are.
  }
}

void SessionRecovery::Keep(const BudgetState& state, std::uint64_t changesInEffect) {
  dropped_.reset();
  // After a failure the file ends in a record cut short: nothing more is kept, or worked out.
  if (failureSaid_) return;
  const std::vector<HistoryRow>& rows = state.PendingHistory;
  SessionChange change;
  change.inEffect = changesInEffect;
  if (rows.size() >= rowsKept_)
    change.rowsAdded.assign(rows.begin() + static_cast<std::ptrdiff_t>(rowsKept_), rows.end());
  else
    change.rowsTakenBack = rowsKept_ - rows.size();
  try {
    sideKept_.ChangeTo(state, change);
    // A deposit's or expense's total alone changes no table, row or side file: nothing to keep
    // yet.
    if (change.rowsAdded.empty() && change.rowsTakenBack == 0 && change.notesSet.empty() &&
        change.notesTakenOff.empty() && change.sideFiles.Empty() && tableKept_ &&
        SameBudget(*tableKept_, state.Table))
      return;
    change.time = SecondsOf(folder_.clock->Now());
    change.table = state.Table;
    file_.Append(budget_, change);
  } catch (const EInOutError& error) {
    if (!std::exchange(failureSaid_, true)) SayNotKept(error);
    return;
  }
  rowsKept_ = rows.size();
  tableKept_ = state.Table;
  sideKept_.Keep(state);
}

void SessionRecovery::Saved() {
  try {
    file_.Remove();
  } catch (const EInOutError&) {
    // The save landed: a file left behind names the budget before it, and the next start
    // sets it aside.
  }
}

void SessionRecovery::Dropped() {
  if (!file_.Ours()) return;
  try {
    file_.MoveToBackups(*folder_.clock, BackupKind::DroppedChanges);
  } catch (const EInOutError&) {
    // The program is ending: a file that stays is offered at the next start.
  }
}

bool SessionRecovery::OfferLeftSession(BudgetState& state, forms::Dialogs& dialogs) {
  std::optional<RecoveredSession> session;
  try {
    session = file_.Read();
  } catch (const EInOutError& error) {
    Say(QString::fromLocal8Bit(error.what()));
    return false;
  }
  if (!session) return false;
  const auto setAside = [&](BackupKind kind) -> std::optional<QString> {
    try {
      if (const auto name = file_.MoveToBackups(*folder_.clock, kind))
        return forms::ToQString(*name);
    } catch (const EInOutError& error) {
      Say(QString::fromLocal8Bit(error.what()));
    }
    return std::nullopt;
  };
  // Every change taken back before the end: the saved budget is the session's, nothing to
  // ask.
  if (session->changes == 0 && session->records > 0 && session->lost == 0) {
    setAside(BackupKind::NotBroughtBack);
    return false;
  }
  if (session->changes == 0) {
    if (const auto name = setAside(BackupKind::NotBroughtBack))
      Say(QStringLiteral("Brindlow was not ended by one of its exits, and no change made after "
                         "the last save can be read. The file that held them is kept in "
                         "Budget.backups as ") +
          *name);
    return false;
  }
  if (session->budget != budget_) {
    if (const auto name = setAside(BackupKind::ToOtherBudget))
      Say(QStringLiteral("Brindlow was not ended by one of its exits, but Budget.dta has changed "
                         "since, so the ") +
          Changes(session->changes) +
          QStringLiteral(" made after the last save were not brought back. They are kept in "
                         "Budget.backups as ") +
          *name);
    return false;
  }
  QString question = QStringLiteral("Brindlow was not ended by one of its exits (last change ") +
                     WhenSaid(session->lastChange, SecondsOf(folder_.clock->Now())) +
                     QStringLiteral("). ") + Changes(session->changes) +
                     QStringLiteral(" made after the last save can be brought back.");
  if (session->lost > 0)
    question +=
        QStringLiteral(" ") + Changes(session->lost) +
        (session->lost == 1 ? QStringLiteral(" after them could not be read and is lost.")
                            : QStringLiteral(" after them could not be read and are lost."));
  if (dialogs.Offer(forms::FromQString(question), "Bring Back", "Keep the Saved Budget") !=
      forms::Dialogs::Answer::Yes) {
    setAside(BackupKind::NotBroughtBack);
    return false;
  }
  try {
    sideKept_.GiveBack(*session, state, 0);
  } catch (const EInOutError& error) {
    Say(QString::fromLocal8Bit(error.what()));
    setAside(BackupKind::NotBroughtBack);
    return false;
  }
  dropped_.reset();
  state.Table = session->table;
  state.PendingHistory = session->rows;
  rowsKept_ = session->rows.size();
  tableKept_ = session->table;
  sideKept_.Keep(state);
  broughtBack_ = session->changes;
  try {
    file_.TakeOver(*session);
  } catch (const EInOutError& error) {
    failureSaid_ = true;
    SayNotKept(error);
  }
  return true;
}

std::uint64_t SessionRecovery::RestoreDropped(BudgetState& state) {
  if (!dropped_) return 0;
  sideKept_.GiveBack(*dropped_, state, state.PendingHistory.size());
  RecoveredSession session = std::move(*dropped_);
  dropped_.reset();
  state.Table = std::move(session.table);
  state.PendingHistory.insert(state.PendingHistory.end(),
                              std::make_move_iterator(session.rows.begin()),
                              std::make_move_iterator(session.rows.end()));
  return session.changes;
}

}  // namespace ui
