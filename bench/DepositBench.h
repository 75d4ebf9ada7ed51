// SPDX-License-Identifier: GPL-3.0-or-later
// DistributeDeposit over 100 categories, reported per category: a guard against the
// share arithmetic growing slower, with no floor to compare with.
#pragma once

#include <benchmark/benchmark.h>

void DistributeDepositBench(benchmark::State& run);
