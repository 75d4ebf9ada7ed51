// SPDX-License-Identifier: GPL-3.0-or-later
// The windows drawn with Qt Charts, Envelopes and Spending, are built in a module of their own
// that is loaded the first time one of them opens: the program starts without Qt Charts.
#pragma once

#include <QWidget>
#include <filesystem>

namespace ui {

class TBudgetData;
struct BudgetState;

enum class ChartWindow { Envelopes, Spending };

// The module's file: the build tree's until the program names the one it was installed with.
void UseChartModule(const std::filesystem::path& file);

// A new chart window over work, which owns it; throws std::runtime_error, saying why, when the
// module cannot be loaded.
QWidget* NewChartWindow(ChartWindow which, BudgetState& state, TBudgetData& work);

// The module's one entry point, looked up by this name.
using ChartWindowMaker = QWidget* (*)(ChartWindow which, BudgetState& state, TBudgetData& work);
inline constexpr char ChartWindowMakerName[] = "BrindlowNewChartWindow";

}  // namespace ui
