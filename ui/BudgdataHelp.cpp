// SPDX-License-Identifier: GPL-3.0-or-later
// The help pane: a read-only text over the window's controls, chosen from the menu.
#include <QAction>
#include <QPushButton>
#include <QShortcut>
#include <QString>
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "forms/Memo.h"
#include "forms/StringGrid.h"
#include "storage/HelpSearch.h"
#include "storage/WholeFile.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"
#include "ui/HelpTopics.h"

namespace ui {

using namespace ledger;
using namespace storage;

namespace {

// The largest text the pane holds.
constexpr std::size_t MaxHelpTextBytes = 32758;

// CR LF, LF and CR each end one line.
std::string WithUnixLineEnds(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r') {
      text.push_back(bytes[i]);
    } else {
      text.push_back('\n');
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    }
  }
  return text;
}

}  // namespace

void TBudgetData::LoadFile(const std::string& fileName) {
  // The size is known before any byte is read, so an oversized text costs no memory.
  const std::optional<std::string> bytes =
      ReadWholeFileUpTo(HelpTextPath(State.Folder.path, State.ShippedHelp, fileName),
                        MaxHelpTextBytes, *State.Folder.fs);
  if (!bytes) throw std::runtime_error("Text greater than 32K");
  memoDisplay->SetText(WithUnixLineEnds(*bytes));
}

void TBudgetData::ShowHelpText(const std::string& fileName) {
  if (memoDisplay->isHidden()) focusBeforeHelp_ = focusWidget();
  btnCloseHelp->show();
  memoDisplay->show();
  LoadFile(fileName);
  memoDisplay->setFocus();
}

// The focus in the pane goes back to the control that had it before the pane opened (or to
// the category grid, HideControls says when).
void TBudgetData::CloseHelpPane() { HideControls({btnCloseHelp, memoDisplay}, focusBeforeHelp_); }

void TBudgetData::mnuCloseHelpClick() { CloseHelpPane(); }

void TBudgetData::btnCloseHelpClick() {
  HideControls({memoDisplay, btnCloseHelp}, focusBeforeHelp_);
}

// Escape in the pane does what "Close Help" does, as it closes every other window of the
// program; the shortcut belongs to the pane's own controls, so that Escape anywhere else stays
// as it was.
void TBudgetData::CloseHelpOnEscape() {
  auto* closeHelp = findChild<QAction*>(QStringLiteral("mnuCloseHelp"));
  for (QWidget* control :
       {static_cast<QWidget*>(memoDisplay), static_cast<QWidget*>(btnCloseHelp)}) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), control);
    escape->setContext(Qt::WidgetShortcut);
    QObject::connect(escape, &QShortcut::activated, closeHelp, &QAction::trigger);
  }
}

void TBudgetData::ShowHelpTopic(void (TBudgetData::*handler)()) {
  const auto topic = std::ranges::find(HelpTopics, handler, &HelpTopic::handler);
  memoDisplay->setAccessibleName(QString::fromLatin1(topic->caption).remove(QLatin1Char('&')));
  ShowHelpText(topic->file);
}

// Each handler shows the text that its row of the topic table names.
void TBudgetData::mnuOverviewClick() { ShowHelpTopic(&TBudgetData::mnuOverviewClick); }
void TBudgetData::mnuAvailableClick() { ShowHelpTopic(&TBudgetData::mnuAvailableClick); }
void TBudgetData::mnuCatsClick() { ShowHelpTopic(&TBudgetData::mnuCatsClick); }
void TBudgetData::mnuBudgetsClick() { ShowHelpTopic(&TBudgetData::mnuBudgetsClick); }
void TBudgetData::mnuDepositsClick() { ShowHelpTopic(&TBudgetData::mnuDepositsClick); }
void TBudgetData::mnuExpensesClick() { ShowHelpTopic(&TBudgetData::mnuExpensesClick); }
void TBudgetData::mnuImportingClick() { ShowHelpTopic(&TBudgetData::mnuImportingClick); }
void TBudgetData::mnuReconcilingClick() { ShowHelpTopic(&TBudgetData::mnuReconcilingClick); }
void TBudgetData::mnuAdjustmentsClick() { ShowHelpTopic(&TBudgetData::mnuAdjustmentsClick); }
void TBudgetData::mnuTutor1Click() { ShowHelpTopic(&TBudgetData::mnuTutor1Click); }
void TBudgetData::mnuInstall1Click() { ShowHelpTopic(&TBudgetData::mnuInstall1Click); }
void TBudgetData::mnuAboutClick() { ShowHelpTopic(&TBudgetData::mnuAboutClick); }
void TBudgetData::mnuBenefitsClick() { ShowHelpTopic(&TBudgetData::mnuBenefitsClick); }
void TBudgetData::mnuContactClick() { ShowHelpTopic(&TBudgetData::mnuContactClick); }
void TBudgetData::mnuOmbudsmanClick() { ShowHelpTopic(&TBudgetData::mnuOmbudsmanClick); }
void TBudgetData::mnuDisclaimerClick() { ShowHelpTopic(&TBudgetData::mnuDisclaimerClick); }

}  // namespace ui
