// SPDX-License-Identifier: GPL-3.0-or-later
// The in-process figures: refresh, save, load, deposit, undo, the history and the statement
// readers, each ours
// against its floor
// where it has one, on Qt's offscreen platform.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/DepositBench.h"
#include "bench/EnvelopeBench.h"
#include "bench/Figures.h"
#include "bench/FileBench.h"
#include "bench/HistoryBench.h"
#include "bench/ImportBench.h"
#include "bench/InterleavedRuns.h"
#include "bench/NoRecovery.h"
#include "bench/ReconcileBench.h"
#include "bench/RecoveryBench.h"
#include "bench/RefreshBench.h"
#include "bench/ReportWindowsBench.h"
#include "bench/SessionSaveBench.h"
#include "bench/SpendingBench.h"
#include "bench/StatementBench.h"
#include "bench/UndoBench.h"
#include "ledger/CategoryTable.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {
constexpr int Rounds = 21;
constexpr double MicrosecondsPerSecond = 1e6;
constexpr double MillisecondsPerSecond = 1e3;
constexpr double NanosecondsPerCategory = 1e9 / MaxCategories;
// Each session is a fresh window through as many deposits as the undo stack keeps steps.
constexpr int SessionRounds = 5;
constexpr int SessionDeposits = 1000;

// The offscreen platform says on every report window shown that it cannot pass size hints on
// or raise a window; the figures are the only lines make bench prints.
// 1000000 as "1,000,000".
std::string Thousands(int number) {
  const std::string digits = std::to_string(number);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

void WithoutOffscreenNotices(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}
}  // namespace

int main(int argc, char** argv) {
  // A filter picks the figures of the runs below; the session of deposits runs when it names
  // "Undo" or when there is none, the history window's memory when it names "history", the
  // session with the report windows open when it names "report windows".
  bool depositSession = true, historyMemory = true, reportSession = true;
  for (int i = 1; i < argc; ++i)
    if (std::string_view arg(argv[i]); arg.starts_with("--benchmark_filter=")) {
      depositSession = arg.find("Undo") != std::string_view::npos;
      historyMemory = arg.find("history") != std::string_view::npos;
      reportSession = arg.find("report windows") != std::string_view::npos;
    }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(WithoutOffscreenNotices);
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  IgnoreRecoveryNotices();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // Built before the refresh's window: built after it, it made the refresh figure about a
  // fifth slower, though the refresh does nothing different.
  UndoBench undo;
  RefreshBench refresh;
  // The current folder: the bench keeps it on the disk that holds the build, as a user's
  // budget would be, where a temporary folder may be in memory.
  FileBench files(std::filesystem::current_path());
  HistoryBench history(std::filesystem::current_path());
  SpendingBench spending(std::filesystem::current_path(), 100'000);
  SpendingBench spendingMillion(std::filesystem::current_path(), 1'000'000);
  RecoveryBench recoveryEarly(std::filesystem::current_path(), 10);
  RecoveryBench recoveryLate(std::filesystem::current_path(), 1000);
  ReportWindowsBench reports(std::filesystem::current_path());
  // A session's rows are what a person saves: a short one, and two long ones.
  SessionSaveBench sessionSave(std::filesystem::current_path(), 1);
  SessionSaveBench longSessionSave(std::filesystem::current_path(), 1'000);
  SessionSaveBench longerSessionSave(std::filesystem::current_path(), 10'000);
  StatementBench statements(std::filesystem::current_path());
  ReconcileBench reconcile(std::filesystem::current_path());

  InterleavedRuns runs;
  runs.AddPair(
      "UpDateScreen (100)", "us", MicrosecondsPerSecond, 1.5,
      [&](benchmark::State& run) { refresh.Ours(run); },
      [&](benchmark::State& run) { refresh.Floor(run); }, 0.05);
  runs.AddPair(
      "Save (100)", "us", MicrosecondsPerSecond, 1.15,
      [&](benchmark::State& run) { files.OursSave(run); },
      [&](benchmark::State& run) { files.FloorSave(run); }, 0.1);
  runs.AddPair(
      "Save with a deposit's history (100)", "us", MicrosecondsPerSecond, 1.15,
      [&](benchmark::State& run) { sessionSave.Ours(run); },
      [&](benchmark::State& run) { sessionSave.Floor(run); }, 0.1);
  runs.AddPair(
      "Exit with Save after 1,000 deposits", "ms", MillisecondsPerSecond, 1.3,
      [&](benchmark::State& run) { longSessionSave.Ours(run); },
      [&](benchmark::State& run) { longSessionSave.Floor(run); }, 0.2);
  runs.AddPair(
      "Exit with Save after 10,000 deposits", "ms", MillisecondsPerSecond, 1.3,
      [&](benchmark::State& run) { longerSessionSave.Ours(run); },
      [&](benchmark::State& run) { longerSessionSave.Floor(run); }, 0.5);
  runs.AddPair(
      "Load (100)", "us", MicrosecondsPerSecond, 1.5,
      [&](benchmark::State& run) { files.OursLoad(run); },
      [&](benchmark::State& run) { files.FloorLoad(run); }, 0.05);
  runs.AddPair(
      "Append history (25 rows)", "us", MicrosecondsPerSecond, 1.2,
      [&](benchmark::State& run) { history.OursAppend(run); },
      [&](benchmark::State& run) { history.FloorAppend(run); }, 0.1);
  for (const int rows : HistoryBench::OpenedRows)
    runs.AddPair(
        "Open history window (" + Thousands(rows) + " rows)", "ms", MillisecondsPerSecond, 1.5,
        [&history, rows](benchmark::State& run) { history.OursOpenWindow(run, rows); },
        [&history, rows](benchmark::State& run) { history.FloorOpenWindow(run, rows); },
        rows > 100'000 ? 1.0 : 0.3);
  // Against the history window on the same file.
  runs.AddPair(
      "Open reconcile window (100,000 rows)", "ms", MillisecondsPerSecond, 1.5,
      [&](benchmark::State& run) { reconcile.OursOpenWindow(run); },
      [&](benchmark::State& run) { reconcile.FloorOpenWindow(run); }, 0.3);
  // Against the same refresh without accounts, so without the line: a few per cent, so each
  // sample runs long enough that a busy machine's noise does not hide them.
  runs.AddPair(
      "UpDateScreen with the accounts' line (100)", "us", MicrosecondsPerSecond, 1.05,
      [&](benchmark::State& run) { reconcile.OursRefresh(run); },
      [&](benchmark::State& run) { reconcile.FloorRefresh(run); }, 0.25);
  // Past the reading limit the window shows the newest rows and counts the older ones aside.
  runs.AddPair(
      "History over 10,000,000 rows", "ms", MillisecondsPerSecond, 1.5,
      [&](benchmark::State& run) { history.OursOpenWindow(run, HistoryBench::LongRows); },
      [&](benchmark::State& run) { history.OursOpenWindow(run, 1'000'000); }, 1.0);
  runs.AddPair(
      "Open spending report (100,000 rows)", "ms", MillisecondsPerSecond, 1.5,
      [&](benchmark::State& run) { spending.Ours(run); },
      [&](benchmark::State& run) { spending.Floor(run); }, 0.3);
  runs.AddPair(
      "Open spending report (1,000,000 rows)", "ms", MillisecondsPerSecond, 1.5,
      [&](benchmark::State& run) { spendingMillion.Ours(run); },
      [&](benchmark::State& run) { spendingMillion.Floor(run); }, 1.0);
  runs.AddPair(
      "--read-statement CSV (100,000 lines)", "ms", MillisecondsPerSecond, 1.5,
      [&](benchmark::State& run) { statements.OursCsv(run); },
      [&](benchmark::State& run) { statements.FloorCsv(run); }, 0.3);
  runs.AddPair(
      "--read-statement OFX (100,000 lines)", "ms", MillisecondsPerSecond, 1.5,
      [&](benchmark::State& run) { statements.OursOfx(run); },
      [&](benchmark::State& run) { statements.FloorOfx(run); }, 0.3);
  ImportBench import;
  runs.AddPair(
      "Import window CSV (100,000 lines)", "ms", MillisecondsPerSecond, 1.5,
      [&](benchmark::State& run) { import.OursWindow(run, statements.CsvFile()); },
      [&](benchmark::State& run) { statements.FloorCsv(run); }, 0.3);
  runs.AddPair(
      "Import window OFX (100,000 lines)", "ms", MillisecondsPerSecond, 1.5,
      [&](benchmark::State& run) { import.OursWindow(run, statements.OfxFile()); },
      [&](benchmark::State& run) { statements.FloorOfx(run); }, 0.3);
  runs.AddPair(
      "Apply import (10,000 lines)", "ms", MillisecondsPerSecond, 1.5,
      [&](benchmark::State& run) { import.OursApply(run); },
      [&](benchmark::State& run) { import.FloorApply(run); }, 0.1);
  // The goal is 2 ms a command, about three times the deposit itself.
  runs.AddPair("Deposit with Envelopes open (100)", "ms", MillisecondsPerSecond, 3.0,
               EnvelopeBench::Ours, EnvelopeBench::Floor, 0.1);
  // The same session goes on from round to round: the first timed deposit follows 10 (1,000).
  runs.AddPair(
      "Deposit kept for recovery (100), from the 10th command", "ms", MillisecondsPerSecond, 1.5,
      [&](benchmark::State& run) { recoveryEarly.Ours(run); },
      [&](benchmark::State& run) { recoveryEarly.Floor(run); }, 0.05);
  runs.AddPair(
      "Deposit kept for recovery (100), from the 1,000th command", "ms", MillisecondsPerSecond, 1.5,
      [&](benchmark::State& run) { recoveryLate.Ours(run); },
      [&](benchmark::State& run) { recoveryLate.Floor(run); }, 0.05);
  runs.AddSingle(
      "A deposit's recovery record synced alone (bare pwrite and fdatasync)", "ms",
      MillisecondsPerSecond, [&](benchmark::State& run) { recoveryEarly.RecordSync(run); }, 0.05);
  runs.AddPair(
      "Deposit with all report windows open", "ms", MillisecondsPerSecond, 1.5,
      [&](benchmark::State& run) { reports.Deposit(run, true); },
      [&](benchmark::State& run) { reports.Deposit(run, false); }, 0.1);
  runs.AddPair(
      "Cell edit with all report windows open", "ms", MillisecondsPerSecond, 1.5,
      [&](benchmark::State& run) { reports.CellEdit(run, true); },
      [&](benchmark::State& run) { reports.CellEdit(run, false); }, 0.1);
  runs.AddPair(
      "Undo with all report windows open", "ms", MillisecondsPerSecond, 1.5,
      [&](benchmark::State& run) { reports.Undo(run, true); },
      [&](benchmark::State& run) { reports.Undo(run, false); }, 0.1);
  runs.AddSingle(
      "Sort history (100,000 rows, accessibility on)", "ms", MillisecondsPerSecond,
      [&](benchmark::State& run) { history.SortWithAccessibility(run); }, 0.01);
  runs.AddSingle("DistributeDeposit", "ns per category", NanosecondsPerCategory,
                 DistributeDepositBench, 0.05);
  runs.AddSingle(
      "Undo or redo (100)", "us", MicrosecondsPerSecond,
      [&](benchmark::State& run) { undo.UndoOrRedo(run); }, 0.05);
  const bool ran = runs.Run(Rounds);
  if (historyMemory) {
    for (const int rows : HistoryBench::OpenedRows) {
      std::vector<double> ours, floor;
      for (int round = 0; round < Rounds; ++round) {
        ours.push_back(history.OursOpenMemory(rows));
        floor.push_back(history.FloorOpenMemory(rows));
      }
      PrintFigure("History window peak RSS growth (" + Thousands(rows) + " rows)", ours, floor,
                  "MiB", 1.5);
    }
  }
  if (reportSession) {
    std::vector<double> first, last;
    for (int round = 0; round < SessionRounds; ++round) {
      const ReportWindowsBench::SessionEnds ends = reports.LongSession();
      first.push_back(ends.first);
      last.push_back(ends.last);
    }
    // The floor is the first 100 deposits of the same sessions.
    PrintFigure("Deposits 901-1,000 with all report windows open", last, first, "ms", 1.1);
  }
  if (depositSession) {
    std::vector<double> held, resident, perCommand;
    for (int round = 0; round < SessionRounds; ++round) {
      const SessionFigures figures = DepositSession(SessionDeposits);
      held.push_back(figures.heldMiB);
      resident.push_back(figures.residentMiB);
      perCommand.push_back(figures.msPerCommand);
    }
    PrintFigure("Undo memory (1,000 deposits)", held, "MiB", 30.0);
    // Resident growth counts only the first session: later ones reuse what it freed.
    PrintFigure("Undo RSS growth (first 1,000 deposits)", {resident.front()}, "MiB", 30.0);
    PrintFigure("Command after 1,000 deposits", perCommand, "ms", 1.0);
  }
  return ran ? 0 : 1;
}
