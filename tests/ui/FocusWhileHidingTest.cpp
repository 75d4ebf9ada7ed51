// SPDX-License-Identifier: GPL-3.0-or-later
// Every focus change while a control that holds the focus hides: Qt hands the focus of a
// hidden control on along the tab order, where an exit may come next, so not even for an
// instant may an exit hold it.
#include <QApplication>
#include <functional>
#include <string>
#include <vector>

#include "tests/ui/WorkWindowFixture.h"

using namespace ledger;
using namespace ui;

namespace {

class FocusWhileHidingTest;

struct Hiding {
  const char* name;
  // Brings the window to where the control is shown and puts the focus on it; returns it.
  std::function<QWidget*(FocusWhileHidingTest&)> reach;
  // The command that hides it.
  std::function<void(FocusWhileHidingTest&)> hide;
};

void PrintTo(const Hiding& hiding, std::ostream* out) { *out << hiding.name; }

class FocusWhileHidingTest : public WorkWindowTest, public testing::WithParamInterface<Hiding> {
 public:
  using WorkWindowTest::ByHandEntry;
  using WorkWindowTest::ClickCell;
  using WorkWindowTest::Deposit;
  using WorkWindowTest::dialogs;
  using WorkWindowTest::Expense;
  using WorkWindowTest::Pick;
  using WorkWindowTest::Press;
  using WorkWindowTest::window;

  void Choose(const char* action) { WorkWindowTest::Choose(action); }

  // A focus put on a control of the active window.
  QWidget* Focus(QWidget* control) {
    control->setFocus();
    return control;
  }
};

TEST_P(FocusWhileHidingTest, NoExitHoldsTheFocusAtAnyMoment) {
  WriteFile(folder / "Intro.txt", "Help\n");
  Open(MakeTable({{"A", 10, 5, 7}, {"B", 20, 8, Monthly}}));
  ShowWindow();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QWidget* control = GetParam().reach(*this);
  ASSERT_EQ(QApplication::focusWidget(), control) << "the control does not hold the focus";

  std::vector<QWidget*> holders;
  const QMetaObject::Connection watch =
      QObject::connect(qApp, &QApplication::focusChanged,
                       [&holders](QWidget*, QWidget* now) { holders.push_back(now); });
  GetParam().hide(*this);
  QObject::disconnect(watch);

  ASSERT_FALSE(control->isVisible()) << "the command did not hide the control";
  ASSERT_FALSE(holders.empty()) << "the focus did not move";
  for (QWidget* holder : holders) {
    EXPECT_NE(holder, window->Exit) << "\" Exit with Save\" held the focus";
    EXPECT_NE(holder, window->btnExitNoSave) << "\"Exit w/o Save\" held the focus";
  }
  EXPECT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->isVisible());
}

// The part that makes "Balance To Distribute" 0 ends a by-hand step and hides the button.
void LastPart(FocusWhileHidingTest& t, int row, const char* amount) {
  t.ClickCell(t.window->BudData, 0, row);
  t.dialogs.Answer(amount);
  t.Press(t.window->btnEnterDepExp);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, FocusWhileHidingTest,
    testing::Values(Hiding{"DepositButton",
                           [](auto& on) { return on.Focus(on.window->btnDeposit); },
                           [](auto& on) { on.Deposit("100"); }},
                    Hiding{"DistributeChoice",
                           [](auto& on) {
                             on.Deposit("100");
                             return QApplication::focusWidget();
                           },
                           [](auto& on) { on.Pick(on.window->grpDistribute, 1); }},
                    Hiding{"EnterButtonAfterTheLastDepositPart",
                           [](auto& on) {
                             on.Deposit("100");
                             on.Pick(on.window->grpDistribute, 1);
                             on.ByHandEntry(1, "40");
                             return on.Focus(on.window->btnEnterDepExp);
                           },
                           [](auto& on) { LastPart(on, 2, "60"); }},
                    Hiding{"EnterButtonAfterTheExpense",
                           [](auto& on) {
                             on.Expense("25");
                             return on.Focus(on.window->btnEnterDepExp);
                           },
                           [](auto& on) { LastPart(on, 1, "25"); }},
                    Hiding{"CloseHelpButton",
                           [](auto& on) {
                             on.Choose("mnuOverview");
                             return on.Focus(on.window->btnCloseHelp);
                           },
                           [](auto& on) { on.Press(on.window->btnCloseHelp); }},
                    Hiding{"HelpTextClosedByMenu",
                           [](auto& on) {
                             on.Focus(on.window->btnExitNoSave);
                             on.Choose("mnuOverview");
                             return QApplication::focusWidget();
                           },
                           [](auto& on) { on.Choose("mnuCloseHelp"); }}));

}  // namespace
