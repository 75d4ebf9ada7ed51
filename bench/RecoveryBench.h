// SPDX-License-Identifier: GPL-3.0-or-later
// "All Categories" deposits at 100 categories, each kept in Budget.recovery before it returns,
// against the same deposits in a folder where the file cannot be made; in a session a few
// commands old and in one of over a thousand, for a cost that does not grow with the session.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

class RecoveryBench {
 public:
  // Sessions in folders of their own under folder, which should be on the disk a user's
  // budget would be on, and sessions of commandsBefore deposits before the first timed one.
  RecoveryBench(std::filesystem::path folder, int commandsBefore);
  ~RecoveryBench();

  // Each iteration is one deposit of the work window, made by its buttons.
  void Ours(benchmark::State& run);
  void Floor(benchmark::State& run);
  // The disk's part: the bytes of a deposit's record written by bare calls over zeros written
  // and synced before, then fdatasync, as ours writes them; the least a kept command can cost.
  void RecordSync(benchmark::State& run);

 private:
  struct Session;
  std::unique_ptr<Session> ours_, floor_;
  std::string record_;
  std::filesystem::path room_;
};
