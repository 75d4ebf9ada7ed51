// SPDX-License-Identifier: GPL-3.0-or-later
// The help pane: a read-only text over the window's controls, chosen from the menu.
#include <QString>
#include <stdexcept>

#include "forms/Text.h"
#include "storage/WholeFile.h"
#include "ui/Budgdata.h"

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
  const std::string bytes = ReadWholeFile(State.Folder / fileName);
  if (bytes.size() > MaxHelpTextBytes) throw std::runtime_error("Text greater than 32K");
  memoDisplay->SetText(forms::ToQString(WithUnixLineEnds(bytes)));
}

void TBudgetData::ShowHelpText(const std::string& fileName) {
  btnCloseHelp->show();
  memoDisplay->show();
  LoadFile(fileName);
  memoDisplay->setFocus();
}

void TBudgetData::CloseHelpPane() {
  btnCloseHelp->hide();
  memoDisplay->hide();
}

void TBudgetData::mnuCloseHelpClick() { CloseHelpPane(); }

void TBudgetData::btnCloseHelpClick() {
  memoDisplay->hide();
  btnCloseHelp->hide();
}

void TBudgetData::mnuOverviewClick() { ShowHelpText("Intro.txt"); }
void TBudgetData::mnuAvailableClick() { ShowHelpText("Available.txt"); }
void TBudgetData::mnuCatsClick() { ShowHelpText("Cats.txt"); }
void TBudgetData::mnuBudgetsClick() { ShowHelpText("Budgets.txt"); }
void TBudgetData::mnuDepositsClick() { ShowHelpText("Deposits.txt"); }
void TBudgetData::mnuExpensesClick() { ShowHelpText("Expenses.txt"); }
void TBudgetData::mnuAdjustmentsClick() { ShowHelpText("Adjust.txt"); }
void TBudgetData::mnuTutor1Click() { ShowHelpText("Tutor.txt"); }
void TBudgetData::mnuInstall1Click() { ShowHelpText("Install.txt"); }
void TBudgetData::mnuAboutClick() { ShowHelpText("Sharewar.txt"); }
void TBudgetData::mnuBenefitsClick() { ShowHelpText("Benefits.txt"); }
void TBudgetData::mnuContactClick() { ShowHelpText("Contact.txt"); }
void TBudgetData::mnuOmbudsmanClick() { ShowHelpText("Ombudsmn.txt"); }
void TBudgetData::mnuDisclaimerClick() { ShowHelpText("Disclaim.txt"); }

}  // namespace ui
