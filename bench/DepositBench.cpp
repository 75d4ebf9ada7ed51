// SPDX-License-Identifier: GPL-3.0-or-later
// The balances are put back every 64 deposits, before they could leave the 16-bit range
// (which would make the call refuse and return early); the copy costs little next to the shares.
#include "bench/DepositBench.h"

#include "bench/SampleBudget.h"
#include "ledger/BudgetArithmetic.h"

using namespace ledger;

void DistributeDepositBench(benchmark::State& run) {
  constexpr Amount Deposit = 1000;
  constexpr int DepositsBetweenResets = 64;
  CategoryTable table = SampleBudget();
  const auto startBalances = table.CatBalance;
  int sinceReset = 0;
  for (auto _ : run) {
    if (++sinceReset == DepositsBetweenResets) {
      table.CatBalance = startBalances;
      sinceReset = 0;
    }
    if (DistributeDeposit(table, Deposit) != DistributeResult::Distributed) {
      run.SkipWithError("the deposit was refused");
      return;
    }
  }
}
