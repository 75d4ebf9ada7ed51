// SPDX-License-Identifier: GPL-3.0-or-later
// The help topics: for each, its menu entry, its caption, its text file and its handler. The
// only list of them: the menu, the handlers, the install rules and the tests all read it.
#pragma once

#include "ui/Budgdata.h"
#include "ui/Menus.h"

namespace ui {

struct HelpTopic {
  const Menu* menu;
  const char* item;
  const char* caption;
  const char* file;  // help/CMakeLists.txt installs every one
  void (TBudgetData::*handler)();
};

// In the order of the menu bar; the topics of one submenu stand together.
inline constexpr HelpTopic HelpTopics[] = {
    {&Instructions, "mnuOverview", "&Overview", "Intro.txt", &TBudgetData::mnuOverviewClick},
    {&Instructions, "mnuAvailable", "Money &Availability", "Available.txt",
     &TBudgetData::mnuAvailableClick},
    {&Instructions, "mnuCats", "Budget &Categories", "Cats.txt", &TBudgetData::mnuCatsClick},
    {&Instructions, "mnuBudgets", "&Budgets", "Budgets.txt", &TBudgetData::mnuBudgetsClick},
    {&Instructions, "mnuDeposits", "&Deposits", "Deposits.txt", &TBudgetData::mnuDepositsClick},
    {&Instructions, "mnuExpenses", "&Expenses", "Expenses.txt", &TBudgetData::mnuExpensesClick},
    {&Instructions, "mnuAdjustments", "&Adjustments", "Adjust.txt",
     &TBudgetData::mnuAdjustmentsClick},
    {&Instructions, "mnuImporting", "&Importing", "Importing.txt", &TBudgetData::mnuImportingClick},
    {&Instructions, "mnuReconciling", "&Reconciling", "Reconciling.txt",
     &TBudgetData::mnuReconcilingClick},
    {&OnTheBar, "mnuTutor1", "&Tutor", "Tutor.txt", &TBudgetData::mnuTutor1Click},
    {&OnTheBar, "mnuInstall1", "Install", "Install.txt", &TBudgetData::mnuInstall1Click},
    {&ShareWare, "mnuAbout", "&About", "Sharewar.txt", &TBudgetData::mnuAboutClick},
    {&ShareWare, "mnuBenefits", "&Benefits", "Benefits.txt", &TBudgetData::mnuBenefitsClick},
    {&ShareWare, "mnuContact", "&Help Contact", "Contact.txt", &TBudgetData::mnuContactClick},
    {&ShareWare, "mnuOmbudsman", "&Ombudsman", "Ombudsmn.txt", &TBudgetData::mnuOmbudsmanClick},
    {&ShareWare, "mnuDisclaimer", "&Disclaimer", "Disclaim.txt", &TBudgetData::mnuDisclaimerClick},
};

}  // namespace ui
