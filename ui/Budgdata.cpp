// SPDX-License-Identifier: GPL-3.0-or-later
// The work window's layout, its creation, the refresh and the two exits.
#include "ui/Budgdata.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <algorithm>
#include <map>
#include <stdexcept>

#include "forms/Accessibility.h"
#include "forms/Application.h"
#include "forms/Controls.h"
#include "forms/Dialogs.h"
#include "forms/Fonts.h"
#include "forms/Memo.h"
#include "forms/RadioGroup.h"
#include "forms/StringGrid.h"
#include "forms/Text.h"
#include "ledger/BudgetArithmetic.h"
#include "ledger/PeriodTable.h"
#include "ui/BudgetState.h"
#include "ui/Commands.h"
#include "ui/HelpTopics.h"
#include "ui/SessionHistory.h"
#include "ui/UndoRecorder.h"

namespace ui {

using namespace ledger;
using namespace storage;

using forms::FontOf;
using forms::Weight;

namespace {

constexpr int WindowFontHeight = 13;
constexpr int ColumnWidths[] = {150, 75, 75, 75};
constexpr const char* ChangedOnDiskQuestion =
    "Budget.dta was changed by another program after Brindlow read it. Replace it with this "
    "budget?";

}  // namespace

TBudgetData::TBudgetData(BudgetState& state, forms::Dialogs& dialogs)
    : forms::Form(QStringLiteral("Brindlow: Budget Data"), QRect(52, 59, 553, 393),
                  forms::SystemFont(WindowFontHeight), true),
      State(state),
      dialogs_(dialogs) {
  setObjectName(QStringLiteral("BudgetData"));
  CreateControls();
  undo_ = std::make_unique<UndoRecorder>(
      State, *BudData, *Totals, [this] { ShowRestored(); }, this);
  // The report windows hear of a command once, when its history rows are in.
  SetCommandWrapper([this](const std::function<void()>& run) {
    {
      commandRunning_ = true;
      const auto done = qScopeGuard([this] { commandRunning_ = false; });
      undo_->Record(run);
    }
    if (std::exchange(changedInCommand_, false)) Q_EMIT BudgetChanged();
  });
  CreateMenu();
  NarrowMenuBar();
  forms::NameMenus(*menuBar());
  SetTabOrder();
  ConnectHandlers();
  FormCreate();
}

TBudgetData::~TBudgetData() = default;

void TBudgetData::CreateControls() {
  QWidget* client = Client();
  const QFont windowFont = font();
  const QFont times11Bold = FontOf("Times", 11, Weight::Bold);
  const QFont roman11Bold = FontOf("Times New Roman", 11, Weight::Bold);
  const QFont roman13Bold = FontOf("Times New Roman", 13, Weight::Bold);

  CatChanges = forms::Label(client, "CatChanges", {448, 0, 65, 13}, "Categories", times11Bold);
  lblBalToDist = forms::Label(client, "lblBalToDist", {72, 280, 130, 15},
                              " Balance To Distribute: ", roman13Bold);
  Label1 = forms::Label(client, "Label1", {88, 200, 243, 14},
                        "Double click on Balance or Budget item to change it.",
                        FontOf("Times New Roman", 11));
  Exit = forms::Button(client, "Exit", {400, 304, 137, 33}, " &Exit with Save",
                       FontOf("Times New Roman", 19, Weight::Bold));
  BudData = new forms::StringGrid(client, "BudData", {8, 8, 417, 161}, times11Bold,
                                  {4, 2, 0, 1, 64, 15, true});
  CatAdd = forms::Button(client, "CatAdd", {432, 16, 105, 25}, "Add", times11Bold);
  btnUP = forms::Button(client, "btnUP", {432, 112, 105, 25}, "Move Up", times11Bold);
  CatDelete = forms::Button(client, "CatDelete", {432, 48, 105, 25}, "Delete", times11Bold);
  Totals = new forms::StringGrid(client, "Totals", {8, 176, 377, 17},
                                 FontOf("Times", 13, Weight::Bold), {4, 1, 3, 0, 64, 15, false});
  btnDeposit = forms::Button(client, "btnDeposit", {8, 208, 73, 41}, "Deposit", windowFont);
  btnExpense = forms::Button(client, "btnExpense", {8, 256, 73, 33}, "Expense", windowFont);
  editBalToDist = forms::ReadOnlyEdit(client, "editBalToDist", {208, 280, 73, 22}, roman13Bold);
  btnDOWN = forms::Button(client, "btnDOWN", {432, 136, 105, 25}, "Move Down", roman11Bold);
  btnRename = forms::Button(client, "btnRename", {432, 80, 105, 25}, "Rename", roman13Bold);
  grpBudgetPeriods = new forms::RadioGroup(
      client, "grpBudgetPeriods", {432, 168, 105, 129}, roman11Bold, "Change period to:",
      {PeriodTable[0].radioCaption, PeriodTable[1].radioCaption, PeriodTable[2].radioCaption,
       PeriodTable[3].radioCaption, PeriodTable[4].radioCaption, PeriodTable[5].radioCaption,
       PeriodTable[6].radioCaption});
  grpDistribute =
      new forms::RadioGroup(client, "grpDistribute", {88, 200, 121, 49}, roman11Bold,
                            "Distribute to:", {"All Categories", "Selected Categories"});
  btnExitNoSave =
      forms::Button(client, "btnExitNoSave", {288, 304, 105, 33}, "Exit w/o Save", windowFont);
  btnCloseHelp = forms::Button(client, "btnCloseHelp", {8, 304, 529, 41}, "Close Help",
                               FontOf("Times New Roman", 27, Weight::Bold));
  memoDisplay = new forms::Memo(client, "memoDisplay", {8, 0, 529, 305}, windowFont);
  btnEnterDepExp = forms::Button(client, "btnEnterDepExp", {120, 216, 257, 25},
                                 "Highlight a category. Then click here.", windowFont);

  // The exits stay out, so that no arrow key ever puts the focus on one.
  forms::ArrowGroup(
      this, {CatAdd, CatDelete, btnRename, btnUP, btnDOWN, btnDeposit, btnExpense, btnEnterDepExp});
  BudData->setAccessibleName(QStringLiteral("Categories"));
  Totals->setAccessibleName(QStringLiteral("Totals"));
  // The caption's label speaks for the field, which has no caption of its own.
  lblBalToDist->setBuddy(editBalToDist);
  editBalToDist->setAccessibleName(QStringLiteral("Balance To Distribute"));
  // Named after its topic as each opens.
  memoDisplay->setAccessibleName(QStringLiteral("Help"));
  btnCloseHelp->hide();
  memoDisplay->hide();
}

void TBudgetData::CreateMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  const auto item = [this](QWidget* menu, const char* name, const char* caption,
                           void (TBudgetData::*handler)()) {
    auto* action = new QAction(QString::fromLatin1(caption), menu);
    action->setObjectName(QString::fromLatin1(name));
    menu->addAction(action);
    forms::On(action, &QAction::triggered, [this, handler] { (this->*handler)(); });
  };
  const auto submenu = [bar](const char* name, const char* caption) {
    QMenu* menu = bar->addMenu(QString::fromLatin1(caption));
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
  };

  // The help topics, each in its submenu or on the bar.
  const HelpMenu* shown = nullptr;
  QMenu* helpMenu = nullptr;
  for (const HelpTopic& topic : HelpTopics) {
    if (topic.menu && topic.menu != shown) {
      shown = topic.menu;
      helpMenu = submenu(shown->name, shown->caption);
    }
    item(topic.menu ? static_cast<QWidget*>(helpMenu) : bar, topic.item, topic.caption,
         topic.handler);
  }
  // The menu items of the commands, each menu built as its first item comes.
  std::map<const CommandMenu*, QMenu*> menus;
  for (const Command& command : Commands) {
    if (!command.menu) continue;
    QWidget* menu = bar;
    if (command.menu->name) {
      QMenu*& submenuOf = menus[command.menu];
      if (!submenuOf) submenuOf = submenu(command.menu->name, command.menu->caption);
      menu = submenuOf;
    }
    auto* action = new QAction(QString::fromUtf8(command.caption), menu);
    action->setObjectName(QString::fromLatin1(command.control));
    menu->addAction(action);
  }
  // "Edit" stands before "Reports".
  auto* edit = new QMenu(QStringLiteral("E&dit"), bar);
  edit->setObjectName(QStringLiteral("mnuEdit"));
  bar->insertMenu(menus.at(&Reports)->menuAction(), edit);
  undo_->AddItems(*edit);
}

void TBudgetData::SetTabOrder() {
  QWidget* order[] = {Exit,         memoDisplay,   BudData,          CatAdd,        btnUP,
                      CatDelete,    Totals,        btnDeposit,       btnExpense,    editBalToDist,
                      btnDOWN,      btnRename,     grpBudgetPeriods, grpDistribute, btnExitNoSave,
                      btnCloseHelp, btnEnterDepExp};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  // The first control of the tab order takes the focus when the window first becomes active.
  Exit->setFocus();
}

void TBudgetData::ConnectHandlers() {
  const auto sameControl = [](const Command& a, const Command& b) {
    return std::string_view(a.control) == b.control && a.event == b.event;
  };
  // One connection for each control and event, made for the first of its rows.
  for (const Command& command : Commands)
    if (std::find_if(std::begin(Commands), &command, [&](const Command& earlier) {
          return sameControl(earlier, command);
        }) == &command)
      ConnectCommand(findChild<QObject*>(QString::fromLatin1(command.control)), command);
}

void TBudgetData::ConnectCommand(QObject* control, const Command& first) {
  if (!control) throw std::logic_error(std::string("no control named ") + first.control);
  const auto run = [this, &first] {
    for (const Command* command = &first; command != std::end(Commands); ++command)
      if (std::string_view(command->control) == first.control && command->event == first.event &&
          Holds(command->when)) {
        undo_->Begin(*command);
        break;
      }
    (this->*first.handler)();
  };
  if (auto* grid = dynamic_cast<forms::StringGrid*>(control))
    (first.event == Event::DblClick ? grid->OnDblClick : grid->OnClick) = run;
  else if (auto* group = dynamic_cast<forms::RadioGroup*>(control))
    group->OnClick = run;
  else if (auto* button = dynamic_cast<QAbstractButton*>(control))
    forms::On(button, &QAbstractButton::clicked, run);
  else if (auto* action = dynamic_cast<QAction*>(control))
    forms::On(action, &QAction::triggered, run);
}

bool TBudgetData::Holds(When when) const {
  switch (when) {
    case When::Always:
      return true;
    case When::BalanceColumn:
      return BudData->Col() == 1;
    case When::BudgetColumn:
      return BudData->Col() == 2;
    case When::FirstItem:
      return grpDistribute->ItemIndex() == 0;
    case When::SecondItem:
      return grpDistribute->ItemIndex() == 1;
    case When::DepositByHand:
      return State.CurrentStep() == Step::DepositByHand;
    case When::ExpenseByHand:
      return State.CurrentStep() == Step::ExpenseByHand;
  }
  return false;
}

// After an undo or redo: the period choice starts afresh, the step's controls show.
void TBudgetData::ShowRestored() {
  grpBudgetPeriods->SetItemIndex(-1);
  ShowStep();
  Changed();
}

void TBudgetData::Changed() {
  if (commandRunning_)
    changedInCommand_ = true;
  else
    Q_EMIT BudgetChanged();
}

void TBudgetData::FormCreate() {
  for (int col = 0; col < 4; ++col) BudData->SetColWidths(col, ColumnWidths[col]);
  const char* headers[] = {"CATEGORY", "BALANCE", "BUDGET", "PERIOD"};
  for (int col = 0; col < 4; ++col) BudData->SetCells(col, 0, headers[col]);
  Totals->SetCells(0, 0, "__________TOTALS");
  // The totals have no header row; their cells are read with the columns' names all the same.
  for (int col = 0; col < 4; ++col) Totals->SetColumnName(col, headers[col]);
  for (int col = 0; col < 4; ++col) Totals->SetColWidths(col, ColumnWidths[col]);
  UpDateScreen(*BudData, *Totals);
  ShowStep();
}

void TBudgetData::UpDateScreen(forms::StringGrid& grid, forms::StringGrid& totals) {
  CategoryTable& table = State.Table;
  const int count = table.CatCount;
  grid.SetRowCount(count + 1);
  for (int i = 1; i <= count; ++i) grid.SetCells(0, i, table.CatName[i]);
  for (int i = 1; i <= count; ++i)
    State.BalanceText[i] = DisplayText(AmountText(table.CatBalance[i]));
  SumBalances(table);
  for (int i = 1; i <= count; ++i) grid.SetCells(1, i, State.BalanceText[i]);
  totals.SetCells(1, 0, AmountText(table.TotalBalance));
  for (int i = 1; i <= count; ++i)
    State.BudgetText[i] = DisplayText(AmountText(table.CatBudget[i]));
  SumBudgets(table);
  for (int i = 1; i <= count; ++i) grid.SetCells(2, i, State.BudgetText[i]);
  totals.SetCells(2, 0, AmountText(table.TotalBudget));
  // A period that is none of the seven keeps whatever text the row showed last.
  for (int i = 1; i <= count; ++i)
    if (const auto name = PeriodNameOf(table.CatPeriod[i]))
      State.PeriodText[i] = DisplayText(*name);
  for (int i = 1; i <= count; ++i) grid.SetCells(3, i, State.PeriodText[i]);
  if (const auto name = PeriodNameOf(table.TotalsPeriod)) totals.SetCells(3, 0, *name);
  Changed();
}

void TBudgetData::ExitClick() {
  if (State.File.ChangedOnDisk() &&
      dialogs_.ConfirmYesNo(ChangedOnDiskQuestion) != forms::Dialogs::Answer::Yes)
    return;
  SaveWithHistory(State);
  // The saved rows have left the session: an open history window must let go of them.
  Changed();
  forms::Application::Terminate();
}

void TBudgetData::btnExitNoSaveClick() { forms::Application::Terminate(); }

}  // namespace ui
