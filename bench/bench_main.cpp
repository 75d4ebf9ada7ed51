// SPDX-License-Identifier: GPL-3.0-or-later
// The in-process figures: refresh, save, load, deposit, undo and the history, each ours
// against its floor
// where it has one, on Qt's offscreen platform.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <filesystem>

#include "bench/DepositBench.h"
#include "bench/EnvelopeBench.h"
#include "bench/FileBench.h"
#include "bench/HistoryBench.h"
#include "bench/InterleavedRuns.h"
#include "bench/RefreshBench.h"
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
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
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
      "Load (100)", "us", MicrosecondsPerSecond, 1.5,
      [&](benchmark::State& run) { files.OursLoad(run); },
      [&](benchmark::State& run) { files.FloorLoad(run); }, 0.05);
  runs.AddPair(
      "Append history (25 rows)", "us", MicrosecondsPerSecond, 1.2,
      [&](benchmark::State& run) { history.OursAppend(run); },
      [&](benchmark::State& run) { history.FloorAppend(run); }, 0.1);
  runs.AddPair(
      "Open history window (100,000 rows)", "ms", MillisecondsPerSecond, 1.5,
      [&](benchmark::State& run) { history.OursOpenWindow(run); },
      [&](benchmark::State& run) { history.FloorOpenWindow(run); }, 0.3);
  // The goal is 2 ms a command, about three times the deposit itself.
  runs.AddPair("Deposit with Envelopes open (100)", "ms", MillisecondsPerSecond, 3.0,
               EnvelopeBench::Ours, EnvelopeBench::Floor, 0.1);
  runs.AddSingle("DistributeDeposit", "ns per category", NanosecondsPerCategory,
                 DistributeDepositBench, 0.05);
  runs.AddSingle(
      "Undo or redo (100)", "us", MicrosecondsPerSecond,
      [&](benchmark::State& run) { undo.UndoOrRedo(run); }, 0.05);
  return runs.Run(Rounds) ? 0 : 1;
}
