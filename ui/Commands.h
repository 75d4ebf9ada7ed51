// SPDX-License-Identifier: GPL-3.0-or-later
// The work window's commands other than the help topics (ui/HelpTopics.h): for each, its
// control or menu item, its handler, its undo step and its history action. The only list of
// them: the menus, the connections, the Edit menu's texts and the recording all read it.
#pragma once

#include <optional>

#include "ledger/HistoryRow.h"
#include "ui/Budgdata.h"
#include "ui/Menus.h"

namespace ui {

// What of a control runs the handler: a click (a button pressed, a menu item chosen, a
// radio item or a cell picked) or a double-click on a cell.
enum class Event { Click, DblClick };

// Which of the commands of one control and event runs, from what the window shows just
// before: the column of the current cell, the radio item picked, the step of the deposit or
// expense.
enum class When {
  Always,
  BalanceColumn,
  BudgetColumn,
  FirstItem,
  SecondItem,
  DepositByHand,
  ExpenseByHand
};

// How a command takes part in a deposit or an expense, one undo step from its total to its
// first distribution: the total starts that step; "Selected Categories" joins it and leaves
// it open; the first share-out or by-hand part joins it and ends it. The step keeps the name of
// the total ("Undo Deposit"), so that the Edit menu says when Ctrl+Z takes back all of it; a
// later by-hand part is a step of its own, under its own name.
enum class Flow { None, Starts, Continues, Ends };

struct Command {
  const Menu* menu;     // a menu item's menu; nullptr for a control of the window
  const char* control;  // the object name of the control or menu item
  const char* caption;  // a menu item's text; nullptr for a control
  Event event;
  When when;
  void (TBudgetData::*handler)();
  // The undo step's name; nullptr where the command never changes the budget, or names its
  // step itself (UndoRecorder::NameStep: "Import of 42 lines"). A command that only ever
  // joins the step of a total is named after that total.
  const char* step;
  std::optional<ledger::HistoryAction> action;  // what its rows of History.csv say
  Flow flow;
};

using ledger::HistoryAction;

// The controls of the window, then the menu items in the order of their menus, each menu's
// items together.
inline constexpr Command Commands[] = {
    {nullptr,
     "Exit",
     nullptr,
     Event::Click,
     When::Always,
     &TBudgetData::ExitClick,
     nullptr,
     {},
     Flow::None},
    {nullptr,
     "btnExitNoSave",
     nullptr,
     Event::Click,
     When::Always,
     &TBudgetData::btnExitNoSaveClick,
     nullptr,
     {},
     Flow::None},
    {nullptr,
     "CatAdd",
     nullptr,
     Event::Click,
     When::Always,
     &TBudgetData::CatAddClick,
     "Add",
     {},
     Flow::None},
    {nullptr, "CatDelete", nullptr, Event::Click, When::Always, &TBudgetData::CatDeleteClick,
     "Delete", HistoryAction::Delete, Flow::None},
    {nullptr, "btnRename", nullptr, Event::Click, When::Always, &TBudgetData::btnRenameClick,
     "Rename", HistoryAction::Rename, Flow::None},
    {nullptr,
     "btnUP",
     nullptr,
     Event::Click,
     When::Always,
     &TBudgetData::btnUPClick,
     "Move Up",
     {},
     Flow::None},
    {nullptr,
     "btnDOWN",
     nullptr,
     Event::Click,
     When::Always,
     &TBudgetData::btnDOWNClick,
     "Move Down",
     {},
     Flow::None},
    {nullptr,
     "BudData",
     nullptr,
     Event::Click,
     When::Always,
     &TBudgetData::BudDataClick,
     nullptr,
     {},
     Flow::None},
    {nullptr, "BudData", nullptr, Event::DblClick, When::BalanceColumn,
     &TBudgetData::BudDataDblClick, "Edit Balance", HistoryAction::Edit, Flow::None},
    {nullptr,
     "BudData",
     nullptr,
     Event::DblClick,
     When::BudgetColumn,
     &TBudgetData::BudDataDblClick,
     "Edit Budget",
     {},
     Flow::None},
    {nullptr,
     "Totals",
     nullptr,
     Event::Click,
     When::Always,
     &TBudgetData::TotalsClick,
     nullptr,
     {},
     Flow::None},
    {nullptr,
     "grpBudgetPeriods",
     nullptr,
     Event::Click,
     When::Always,
     &TBudgetData::grpBudgetPeriodsClick,
     "Change Period",
     {},
     Flow::None},
    {nullptr,
     "btnDeposit",
     nullptr,
     Event::Click,
     When::Always,
     &TBudgetData::btnDepositClick,
     "Deposit",
     {},
     Flow::Starts},
    {nullptr,
     "btnExpense",
     nullptr,
     Event::Click,
     When::Always,
     &TBudgetData::btnExpenseClick,
     "Expense",
     {},
     Flow::Starts},
    {nullptr, "grpDistribute", nullptr, Event::Click, When::FirstItem,
     &TBudgetData::grpDistributeClick, "Deposit", HistoryAction::Deposit, Flow::Ends},
    {nullptr,
     "grpDistribute",
     nullptr,
     Event::Click,
     When::SecondItem,
     &TBudgetData::grpDistributeClick,
     "Deposit",
     {},
     Flow::Continues},
    {nullptr, "btnEnterDepExp", nullptr, Event::Click, When::DepositByHand,
     &TBudgetData::btnEnterDepExpClick, "Deposit to Category", HistoryAction::Deposit, Flow::Ends},
    {nullptr, "btnEnterDepExp", nullptr, Event::Click, When::ExpenseByHand,
     &TBudgetData::btnEnterDepExpClick, "Expense from Category", HistoryAction::Expense,
     Flow::Ends},
    {nullptr,
     "btnCloseHelp",
     nullptr,
     Event::Click,
     When::Always,
     &TBudgetData::btnCloseHelpClick,
     nullptr,
     {},
     Flow::None},
    {&DefaultData, "mnuPriorData", "Reload Prior Data", Event::Click, When::Always,
     &TBudgetData::mnuPriorDataClick, "Reload Prior Data", HistoryAction::Reload, Flow::None},
    {&DefaultData, "mnuDefaultData", "Reload Default Data", Event::Click, When::Always,
     &TBudgetData::mnuDefaultDataClick, "Reload Default Data", HistoryAction::Reload, Flow::None},
    {&DefaultData, "mnuClearData", "Clear All Data", Event::Click, When::Always,
     &TBudgetData::mnuClearDataClick, "Clear All Data", HistoryAction::Clear, Flow::None},
    {&DefaultData, "mnuClearCatsData", "Clear All Categories", Event::Click, When::Always,
     &TBudgetData::mnuClearCatsDataClick, "Clear All Categories", HistoryAction::Clear, Flow::None},
    {&OnTheBar,
     "mnuCloseHelp",
     "Close Help",
     Event::Click,
     When::Always,
     &TBudgetData::mnuCloseHelpClick,
     nullptr,
     {},
     Flow::None},
    // Undo and Redo stand before it, from the undo stack (ui/UndoRecorder.h).
    {&Edit,
     "mnuRestoreDropped",
     "Restore Dropped Changes",
     Event::Click,
     When::Always,
     &TBudgetData::mnuRestoreDroppedClick,
     "Restore Dropped Changes",
     {},
     Flow::None},
    {&Edit,
     "mnuDateAndNote",
     "Date and &Note of Last Entry\u2026",
     Event::Click,
     When::Always,
     &TBudgetData::mnuDateAndNoteClick,
     "Date and Note",
     {},
     Flow::None},
    {&Reports,
     "mnuHistory",
     "&History\u2026",
     Event::Click,
     When::Always,
     &TBudgetData::mnuHistoryClick,
     nullptr,
     {},
     Flow::None},
    {&Reports,
     "mnuEnvelopes",
     "&Envelopes\u2026",
     Event::Click,
     When::Always,
     &TBudgetData::mnuEnvelopesClick,
     nullptr,
     {},
     Flow::None},
    {&Reports,
     "mnuSpending",
     "&Spending\u2026",
     Event::Click,
     When::Always,
     &TBudgetData::mnuSpendingClick,
     nullptr,
     {},
     Flow::None},
    {&Reports,
     "mnuExportCsv",
     "E&xport to CSV\u2026",
     Event::Click,
     When::Always,
     &TBudgetData::mnuExportCsvClick,
     nullptr,
     {},
     Flow::None},
    {&Bank,
     "mnuImportStatement",
     "&Import Statement\u2026",
     Event::Click,
     When::Always,
     &TBudgetData::mnuImportStatementClick,
     nullptr,
     {},
     Flow::None},
    {&Bank,
     "mnuAccounts",
     "&Accounts\u2026",
     Event::Click,
     When::Always,
     &TBudgetData::mnuAccountsClick,
     nullptr,
     {},
     Flow::None},
};

}  // namespace ui
