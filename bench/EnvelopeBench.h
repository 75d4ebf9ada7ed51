// SPDX-License-Identifier: GPL-3.0-or-later
// "All Categories" deposits at 100 categories with the Envelopes window open, against the same
// deposits with no report window: what keeping the chart up to date costs a command.
#pragma once

#include <benchmark/benchmark.h>

class EnvelopeBench {
 public:
  // Each iteration is one deposit of the work window, made by its buttons.
  static void Ours(benchmark::State& run);
  static void Floor(benchmark::State& run);
};
