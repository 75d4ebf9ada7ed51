// SPDX-License-Identifier: GPL-3.0-or-later
// QLibrary keeps a loaded module for the rest of the run, so each window after the first finds
// it loaded.
#include "ui/ChartWindows.h"

#include <QFile>
#include <QLibrary>
#include <stdexcept>

#include "forms/Text.h"

namespace ui {
namespace {

std::filesystem::path& ModuleFile() {
  static std::filesystem::path file = BRINDLOW_BUILD_CHART_MODULE;
  return file;
}

}  // namespace

void UseChartModule(const std::filesystem::path& file) { ModuleFile() = file; }

QWidget* NewChartWindow(ChartWindow which, BudgetState& state, TBudgetData& work) {
  const QString file = QFile::decodeName(ModuleFile().c_str());
  // QLibrary's own words for a missing file name other files that it tried in its place.
  if (!QFile::exists(file))
    throw std::runtime_error(
        forms::FromQString(QStringLiteral("The charts cannot be shown: %1 is missing").arg(file)));
  QLibrary module(file);
  // Every symbol is bound at once: one the program lacks fails here, not in the middle of
  // drawing a window.
  module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
  const auto make = reinterpret_cast<ChartWindowMaker>(module.resolve(ChartWindowMakerName));
  if (make == nullptr)
    throw std::runtime_error(
        forms::FromQString(QStringLiteral("The charts cannot be shown: ") + module.errorString()));
  return make(which, state, work);
}

}  // namespace ui
