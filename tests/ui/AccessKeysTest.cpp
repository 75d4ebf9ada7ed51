// SPDX-License-Identifier: GPL-3.0-or-later
// Each access key means one thing in its window and in each menu, and Alt+E presses
// " Exit with Save" wherever the focus is.
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "storage/BudgetFormat.h"
#include "tests/support/ModalDialogs.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/Title.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

// The access keys used by more than one of captions, each as "Alt+A: first, second".
std::vector<std::string> SharedKeys(const QStringList& captions) {
  std::map<QString, QStringList> byKey;
  for (const QString& caption : captions)
    if (const QKeySequence key = QKeySequence::mnemonic(caption); !key.isEmpty())
      byKey[key.toString()] << caption;
  std::vector<std::string> shared;
  for (const auto& [key, users] : byKey)
    if (users.size() > 1)
      shared.push_back(
          (key + QStringLiteral(": ") + users.join(QStringLiteral(", "))).toStdString());
  return shared;
}

// The captions whose access keys act anywhere in window: those of its buttons, group boxes,
// labels with a buddy and menu bar titles, not those of the windows it owns.
QStringList WindowCaptions(const QWidget* window) {
  QStringList captions;
  for (const QWidget* widget : window->findChildren<QWidget*>()) {
    if (widget->window() != window) continue;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
      captions << button->text();
    } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
      captions << group->title();
    } else if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->buddy()) {
      captions << label->text();
    } else if (const auto* bar = qobject_cast<const QMenuBar*>(widget)) {
      for (const QAction* title : bar->actions()) captions << title->text();
    }
  }
  return captions;
}

QStringList MenuCaptions(const QMenu* menu) {
  QStringList captions;
  for (const QAction* item : menu->actions()) captions << item->text();
  return captions;
}

class AccessKeysTest : public WorkWindowTest {};

// Every window and menu open at once, as the top-level widgets the application holds.
TEST_F(AccessKeysTest, NoWindowOrMenuGivesOneAccessKeyTwoMeanings) {
  TTitlePage title;
  Open(MakeTable({{"A", 10, 5, 7}}));
  title.WorkWindow = window.get();
  title.show();
  ShowWindow();
  Choose("mnuHistory");
  Choose("mnuEnvelopes");
  Choose("mnuSpending");
  // The help topics' entries bear the names of the texts they open; two of those begin alike.
  const std::map<QString, std::vector<std::string>> sharedOnPurpose = {
      {"mnuInstruct", {"Alt+A: Money &Availability, &Adjustments"}}};
  std::set<QString> walked;
  for (const QWidget* top : QApplication::topLevelWidgets()) {
    const QString name = top->objectName();
    SCOPED_TRACE(name.toStdString());
    const auto* menu = qobject_cast<const QMenu*>(top);
    const auto exception = sharedOnPurpose.find(name);
    EXPECT_EQ(SharedKeys(menu ? MenuCaptions(menu) : WindowCaptions(top)),
              exception == sharedOnPurpose.end() ? std::vector<std::string>{} : exception->second);
    walked.insert(name);
  }
  for (const char* name :
       {"TitlePage", "BudgetData", "HistoryWindow", "EnvelopeWindow", "SpendingWindow",
        "mnuInstruct", "mnuShareWare1", "mnuDefault", "mnuEdit", "mnuReports"})
    EXPECT_TRUE(walked.count(QString::fromLatin1(name))) << name << " was not walked";
}

// The real boxes, each looked at while it is open.
TEST_F(AccessKeysTest, NoDialogGivesOneAccessKeyTwoMeanings) {
  forms::QtDialogs realDialogs;
  state.File.LoadBudgetAtStart(state.Table);  // no file: the placeholder rows
  window = std::make_unique<TBudgetData>(state, realDialogs);
  ShowWindow();
  forms::Application::SetExceptionSink({});
  const std::vector<std::pair<const char*, std::function<void()>>> openers{
      {"input box", [this] { Press(window->btnRename); }},
      {"confirmation", [this] { Choose("mnuClearData"); }},
      // Budget.dta appeared after the start.
      {"replace question",
       [this] {
         WriteFile(folder / "Budget.dta", FormatBudget(state.Table));
         Press(window->Exit);
       }},
      {"file dialog", [this] { Choose("mnuExportCsv"); }},
      {"exception report",
       [] { forms::RunHandler([] { throw std::runtime_error("Disk full"); }); }},
  };
  for (const auto& [name, open] : openers) {
    SCOPED_TRACE(name);
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    bool seen = false;
    WhenModal([&](QWidget* dialog) {
      seen = true;
      const QStringList captions = WindowCaptions(dialog);
      EXPECT_FALSE(captions.isEmpty());
      EXPECT_EQ(SharedKeys(captions), std::vector<std::string>{});
      dialog->close();
    });
    open();
    EXPECT_TRUE(seen);
  }
  EXPECT_FALSE(forms::Application::TerminateRequested());
}

class AltETest;

struct AltECase {
  const char* name;
  std::function<void(AltETest&)> before;  // where it leaves the focus
};

void PrintTo(const AltECase& row, std::ostream* out) { *out << row.name; }

class AltETest : public WorkWindowTest, public testing::WithParamInterface<AltECase> {
 public:
  using WorkWindowTest::Choose;
  using WorkWindowTest::ClickCell;
  using WorkWindowTest::Deposit;
  using WorkWindowTest::Pick;
  using WorkWindowTest::window;
};

// The key is given once, to the window's focused control; the press comes after Qt's short
// animation of the button.
TEST_P(AltETest, PressesExitWithSave) {
  WriteFile(folder / "Intro.txt", "Help\n");
  Open(MakeTable({{"A", 10, 5, 7}, {"B", 20, 8, Monthly}}));
  ShowWindow();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  GetParam().before(*this);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, window->Exit);
  QTest::keyClick(focus, Qt::Key_E, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([] { return forms::Application::TerminateRequested(); }));
  EXPECT_EQ(ReadFile(folder / "Budget.dta"), FormatBudget(state.Table));
  EXPECT_TRUE(reports.empty());
}

std::vector<AltECase> AltECases() {
  return {
      {"OnTheGrid", [](AltETest& test) { test.ClickCell(test.window->BudData, 0, 2); }},
      {"HelpShownDuringADeposit",
       [](AltETest& test) {
         test.Deposit("100");
         test.Pick(test.window->grpDistribute, 1);
         test.Choose("mnuOverview");
       }},
  };
}

INSTANTIATE_TEST_SUITE_P(FocusAnywhere, AltETest, testing::ValuesIn(AltECases()),
                         [](const testing::TestParamInfo<AltECase>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
