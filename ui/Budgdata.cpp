// SPDX-License-Identifier: GPL-3.0-or-later
// The work window's layout, its creation, the refresh and the two exits.
#include "ui/Budgdata.h"

#include <QAccessible>
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <variant>

#include <QAccessible>

#include "forms/Accessibility.h"
#include "forms/Application.h"
#include "forms/Controls.h"
#include "forms/Dialogs.h"
#include "forms/Fonts.h"
#include "forms/Memo.h"
#include "forms/MenuBarKeys.h"
#include "forms/NoticeLine.h"
#include "forms/RadioGroup.h"
#include "forms/StringGrid.h"
#include "forms/Text.h"
#include "ledger/Accounts.h"
#include "ledger/BudgetArithmetic.h"
#include "ledger/PeriodTable.h"
#include "ui/BudgetState.h"
#include "ui/Commands.h"
#include "ui/Controls.h"
#include "ui/HelpTopics.h"
#include "ui/ReportWindows.h"
#include "ui/SessionHistory.h"
#include "ui/UndoRecorder.h"

namespace ui {

using namespace ledger;
using namespace storage;

using forms::FontOf;

namespace {

constexpr int WindowFontHeight = 13;
constexpr int ColumnWidths[] = {150, 75, 75, 75};
constexpr const char* ChangedOnDiskQuestion =
    "Budget.dta was changed by another program after Brindlow read it. Replace it with this "
    "budget?";

// A control of each kind, made from its row.
QLabel* Make(QLabel* TBudgetData::*, QWidget* parent, const Control& row, const QFont& font) {
  return forms::Label(parent, row.name, row.place, row.caption, font);
}
QPushButton* Make(QPushButton* TBudgetData::*, QWidget* parent, const Control& row,
                  const QFont& font) {
  return forms::Button(parent, row.name, row.place, row.caption, font);
}
QLineEdit* Make(QLineEdit* TBudgetData::*, QWidget* parent, const Control& row, const QFont& font) {
  return forms::ReadOnlyEdit(parent, row.name, row.place, font);
}
forms::StringGrid* Make(forms::StringGrid* TBudgetData::*, QWidget* parent, const Control& row,
                        const QFont& font) {
  return new forms::StringGrid(parent, row.name, row.place, font, row.grid);
}
forms::RadioGroup* Make(forms::RadioGroup* TBudgetData::*, QWidget* parent, const Control& row,
                        const QFont& font) {
  return new forms::RadioGroup(parent, row.name, row.place, font, row.caption, row.items);
}
forms::Memo* Make(forms::Memo* TBudgetData::*, QWidget* parent, const Control& row,
                  const QFont& font) {
  return new forms::Memo(parent, row.name, row.place, font);
}
forms::NoticeLine* Make(forms::NoticeLine* TBudgetData::*, QWidget* parent, const Control& row,
                        const QFont& font) {
  return new forms::NoticeLine(parent, row.name, row.place, font);
}

}  // namespace

TBudgetData::TBudgetData(BudgetState& state, forms::Dialogs& dialogs)
    : forms::Form(QStringLiteral("Brindlow: Budget Data"), QRect(52, 59, 553, 393),
                  forms::SystemFont(WindowFontHeight), true),
      State(state),
      dialogs_(dialogs),
      reports_(std::make_unique<ReportWindows>(State, *this, dialogs,
                                               [this] { Q_EMIT BudgetChanged(); })) {
  setObjectName(QStringLiteral("BudgetData"));
  CreateControls();
  Client()->installEventFilter(this);
  BudData->installEventFilter(this);
  undo_ = std::make_unique<UndoRecorder>(
      State, *BudData, *Totals, [this] { ShowRestored(); }, this);
  undo_->TellResultsTo([this](const QString& text) { PostNotice(text); });
  // A screen reader says what the exit drops, which its caption does not.
  undo_->WhenChangesChange([this](std::uint64_t changes) {
    btnExitNoSave->setAccessibleDescription(
        changes == 0
            ? QString()
            : QStringLiteral("Ends without saving %1 %2.")
                  .arg(changes)
                  .arg(changes == 1 ? QStringLiteral("change") : QStringLiteral("changes")));
  });
  // The report windows hear of a command once, when its history rows are in.
  SetCommandWrapper([this](const std::function<void()>& run) {
    lblNotice->Clear();
    reports_->RunCommand([this, &run] {
      undo_->Record(run);
      ShowDroppedChanges();
      DescribeState();
      // Not every command refreshes the whole screen: an edited cell changes only its own.
      ShowAccountsDifference();
    });
  });
  CreateMenu();
  CloseHelpOnEscape();
  NarrowMenuBar();
  forms::NameMenus(*menuBar());
  forms::EnterMenuBarByF10(*this, *menuBar());
  SetTabOrder();
  ConnectHandlers();
  FormCreate();
}

TBudgetData::~TBudgetData() = default;

bool TBudgetData::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Client() && event->type() == QEvent::Resize) LayOut();
  // A screen reader that comes back to the grid reads the row it lands on whole.
  if (watched == BudData && event->type() == QEvent::FocusOut) heardRow_ = 0;
  return forms::Form::eventFilter(watched, event);
}

void TBudgetData::LayOut() {
  // The client area is never smaller than the layout, which is its least size.
  const QSize extra = Client()->size() - Client()->minimumSize();
  const int dx = std::max(extra.width(), 0), dy = std::max(extra.height(), 0);
  // While the accounts' line shows, what lies under the totals moves down by its height, and
  // the help pane, which covers it all, grows by as much.
  const int totalsBottom =
      std::ranges::find(Controls, std::string_view("Totals"), &Control::name)->place.bottom();
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    QRect place = Controls[i].place;
    if (controls_[i] != lblAccounts && place.bottom() > totalsBottom) {
      if (place.top() > totalsBottom)
        place.translate(0, accountsRoom_);
      else
        place.setBottom(place.bottom() + accountsRoom_);
    }
    switch (Controls[i].anchor) {
      case Anchor::TopLeft:
        controls_[i]->setGeometry(place);
        break;
      case Anchor::TopRight:
        controls_[i]->setGeometry(place.translated(dx, 0));
        break;
      case Anchor::BottomLeft:
        controls_[i]->setGeometry(place.translated(0, dy));
        break;
      case Anchor::BottomRight:
        controls_[i]->setGeometry(place.translated(dx, dy));
        break;
      case Anchor::Grows:
        controls_[i]->setGeometry(place.adjusted(0, 0, dx, dy));
        break;
      case Anchor::Widens:
        controls_[i]->setGeometry(place.translated(0, dy).adjusted(0, 0, dx, 0));
        break;
    }
  }
  // The names take the width the grid gains, in both grids, so that their columns stay one
  // above the other.
  BudData->SetColWidths(0, ColumnWidths[0] + dx);
  Totals->SetColWidths(0, ColumnWidths[0] + dx);
}

void TBudgetData::CreateControls() {
  QWidget* client = Client();
  for (const Control& row : Controls) {
    const QFont font =
        row.font.family ? FontOf(row.font.family, row.font.height, row.font.weight) : this->font();
    QWidget* control = std::visit(
        [&](auto member) -> QWidget* {
          auto* made = Make(member, client, row, font);
          if (member) this->*member = made;
          return made;
        },
        row.member);
    if (row.accessibleName) control->setAccessibleName(QString::fromLatin1(row.accessibleName));
    if (row.shown == Shown::WithHelp || row.shown == Shown::WithAccounts) control->hide();
    controls_.push_back(control);
  }
  const auto named = [this](std::string_view name) {
    const auto row = std::ranges::find(Controls, name, &Control::name);
    if (row == std::end(Controls)) throw std::logic_error("no control named " + std::string(name));
    return controls_[static_cast<std::size_t>(row - std::begin(Controls))];
  };
  std::vector<QAbstractButton*> arrowGroup;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (Controls[i].arrows) arrowGroup.push_back(&dynamic_cast<QAbstractButton&>(*controls_[i]));
    if (Controls[i].buddy) dynamic_cast<QLabel&>(*controls_[i]).setBuddy(named(Controls[i].buddy));
  }
  forms::ArrowGroup(this, arrowGroup);
}

void TBudgetData::CreateMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  // Each submenu is built as its first item comes, so the bar reads in the order of the tables.
  std::map<const Menu*, QMenu*> submenus;
  const auto menuOf = [bar, &submenus](const Menu& menu) -> QWidget* {
    if (!menu.name) return bar;
    QMenu*& submenu = submenus[&menu];
    if (!submenu) {
      submenu = bar->addMenu(QString::fromLatin1(menu.caption));
      submenu->setObjectName(QString::fromLatin1(menu.name));
    }
    return submenu;
  };
  const auto item = [&menuOf](const Menu& menu, const char* name, const QString& caption) {
    QWidget* holder = menuOf(menu);
    auto* action = new QAction(caption, holder);
    action->setObjectName(QString::fromLatin1(name));
    holder->addAction(action);
    return action;
  };

  for (const HelpTopic& topic : HelpTopics)
    forms::On(item(*topic.menu, topic.item, QString::fromLatin1(topic.caption)),
              &QAction::triggered, [this, handler = topic.handler] { (this->*handler)(); });
  // The commands' items are connected with the controls (ConnectHandlers).
  for (const Command& command : Commands)
    if (command.menu) item(*command.menu, command.control, QString::fromUtf8(command.caption));
  // Undo and Redo come first in "Edit", the commands of the table after them.
  QMenu* edit = submenus.at(&Edit);
  const QList<QAction*> commands = edit->actions();
  for (QAction* command : commands) edit->removeAction(command);
  undo_->AddItems(*edit);
  edit->addSeparator();
  edit->addActions(commands);
  restoreDropped_ = commands.front();
}

void TBudgetData::SetTabOrder() {
  std::vector<std::pair<int, QWidget*>> order;
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (Controls[i].tabPlace) order.emplace_back(Controls[i].tabPlace, controls_[i]);
  std::ranges::sort(order, {}, &std::pair<int, QWidget*>::first);
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1].second, order[i].second);
  // The first control of the tab order takes the focus when the window first becomes active.
  order.front().second->setFocus();
}

void TBudgetData::HideControls(const std::vector<QWidget*>& controls, QWidget* next) {
  const auto inHiding = [&controls](const QWidget* widget) {
    return widget && std::ranges::any_of(controls, [widget](const QWidget* control) {
             return control == widget || control->isAncestorOf(widget);
           });
  };
  if (inHiding(focusWidget())) {
    const bool usable =
        next && !IsExit(next) && !inHiding(next) && next->isVisibleTo(this) && next->isEnabled();
    (usable ? next : BudData)->setFocus();
  }
  for (QWidget* control : controls) control->hide();
}

bool TBudgetData::IsExit(const QWidget* control) const {
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i] == control) return Controls[i].exit;
  return false;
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

// After an undo or redo: the period choice starts afresh, the step's controls and the accounts'
// line show.
void TBudgetData::ShowRestored() {
  lblNotice->Clear();
  grpBudgetPeriods->SetItemIndex(-1);
  ShowStep();
  ShowDroppedChanges();
  DescribeState();
  ShowAccountsDifference();
  Changed();
}

void TBudgetData::ShowDroppedChanges() {
  restoreDropped_->setEnabled(State.Recovery.HasDroppedChanges());
}

void TBudgetData::Changed() { reports_->Changed(); }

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
  ShowDroppedChanges();
  DescribeState();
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
  ShowAccountsDifference();
  Changed();
}

void TBudgetData::MakeRoomForAccounts(bool room) {
  const int extra = room ? lblAccounts->height() : 0;
  if (extra == accountsRoom_) return;
  accountsRoom_ = extra;
  SetExtraClientHeight(extra);
  LayOut();
}

void TBudgetData::ShowAccountsDifference() {
  const std::optional<std::int64_t> accounts = AccountsTotal(State.Accounts.List);
  MakeRoomForAccounts(accounts.has_value());
  if (!accounts) {
    lblAccounts->hide();
    return;
  }
  const std::int64_t envelopes = State.Table.TotalBalance;
  const QString text = QString::fromStdString(DifferenceText(*accounts, envelopes));
  forms::SetWarning(*lblAccounts, envelopes > *accounts);
  if (lblAccounts->text() != text) {
    lblAccounts->setText(text);
    lblAccounts->setAccessibleName(text);
    QAccessibleEvent changed(lblAccounts, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
  }
  lblAccounts->show();
}

void TBudgetData::PostNotice(const QString& text) { lblNotice->Post(text); }

void TBudgetData::ExitClick() {
  if (State.File.ChangedOnDisk() &&
      dialogs_.ConfirmYesNo(ChangedOnDiskQuestion) != forms::Dialogs::Answer::Yes)
    return;
  SaveWithHistory(State);
  // The saved rows have left the session: an open history window must let go of them.
  Changed();
  forms::Application::Terminate();
}

void TBudgetData::btnExitNoSaveClick() {
  State.Recovery.Dropped();
  forms::Application::Terminate();
}

}  // namespace ui
