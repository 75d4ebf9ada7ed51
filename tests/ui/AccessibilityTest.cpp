// SPDX-License-Identifier: GPL-3.0-or-later
// The windows as a screen reader meets them: in every step each visible control has a role
// and a name, the report windows are windows, and the amount left is heard as it changes.
#include <QAccessible>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QMessageBox>
#include <cmath>
#include <set>

#include "forms/Dialogs.h"
#include "tests/support/ModalDialogs.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/EnvelopeWindow.h"
#include "ui/HistoryWindow.h"
#include "ui/SpendingWindow.h"
#include "ui/Title.h"

using namespace ui;

namespace {

bool Invisible(QAccessibleInterface* node) { return node->state().invisible; }

// The name of a cell's column as a screen reader reads it, empty when it has none. Qt hands
// back header cells that no one owns; the cache takes them, to delete them at once.
QString ColumnName(QAccessibleInterface* cell) {
  const QAccessibleTableCellInterface* asCell = cell->tableCellInterface();
  if (!asCell) return {};
  QString name;
  for (QAccessibleInterface* header : asCell->columnHeaderCells()) {
    if (name.isEmpty()) name = header->text(QAccessible::Name).trimmed();
    QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
  }
  return name;
}

// What a person who cannot see the screen would miss in the tree below node: every node
// without a role, and every visible one without a name. Areas that only hold others
// (client areas, panes) and scroll bars are announced by their role alone; a cell may be
// empty, but then its column must be named. A closed menu is invisible, yet its entries are
// read as soon as it opens, so menus are read whether open or not.
void CollectUnnamed(QAccessibleInterface* node, const std::string& path,
                    std::vector<std::string>& faults) {
  const QAccessible::Role role = node->role();
  const bool menu = role == QAccessible::PopupMenu || role == QAccessible::MenuItem;
  if (Invisible(node) && !menu) return;
  const std::string name = node->text(QAccessible::Name).trimmed().toStdString();
  const std::string here = path + "/" + (name.empty() ? "?" : name);
  if (role == QAccessible::NoRole) faults.push_back(here + ": no role");
  if (role == QAccessible::Cell) {
    if (ColumnName(node).isEmpty()) faults.push_back(here + ": a cell of an unnamed column");
  } else if (name.empty() && role != QAccessible::Client && role != QAccessible::Pane &&
             role != QAccessible::ScrollBar && role != QAccessible::Separator) {
    faults.push_back(here + ": no name (role " + std::to_string(role) + ", " +
                     (node->object() ? node->object()->metaObject()->className() : "-") + ")");
  }
  for (int i = 0; i < node->childCount(); ++i)
    if (QAccessibleInterface* child = node->child(i)) CollectUnnamed(child, here, faults);
}

// The faults of every window the application shows.
std::vector<std::string> UnnamedInShownWindows() {
  std::vector<std::string> faults;
  QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
  for (int i = 0; i < application->childCount(); ++i)
    if (QAccessibleInterface* window = application->child(i); window && !Invisible(window))
      CollectUnnamed(window, "", faults);
  return faults;
}

std::vector<std::string> UnnamedIn(QWidget* widget) {
  std::vector<std::string> faults;
  CollectUnnamed(QAccessible::queryAccessibleInterface(widget), "", faults);
  return faults;
}

enum class Step { Idle, Choosing, DepositByHand, ExpenseByHand, HelpOpen, ReportsOpen };

struct StepCase {
  const char* name;
  Step step;
};

void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

class AccessibilityTest : public WorkWindowTest {
 protected:
  void SetUp() override {
    WorkWindowTest::SetUp();
    Open(MakeTable({{"Food", 40, 100, 7}, {"Rent", -5, 300, 30}}));
    ShowWindow();
  }

  void Enter(Step step) {
    switch (step) {
      case Step::Idle:
        break;
      case Step::Choosing:
        Deposit("100");
        break;
      case Step::DepositByHand:
        Deposit("100");
        Pick(window->grpDistribute, 1);
        break;
      case Step::ExpenseByHand:
        Expense("30");
        break;
      case Step::HelpOpen:
        dialogs.Answer("100");
        Choose("mnuOverview");
        break;
      case Step::ReportsOpen:
        Choose("mnuHistory");
        Choose("mnuEnvelopes");
        Choose("mnuSpending");
        break;
    }
  }
};

class EveryStep : public AccessibilityTest, public testing::WithParamInterface<StepCase> {};

TEST_P(EveryStep, EveryVisibleControlOfEveryWindowHasARoleAndAName) {
  state.ShippedHelp = BRINDLOW_SOURCE_HELP;
  Enter(GetParam().step);
  const std::vector<std::string> faults = UnnamedInShownWindows();
  EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
}

INSTANTIATE_TEST_SUITE_P(Steps, EveryStep,
                         testing::Values(StepCase{"Idle", Step::Idle},
                                         StepCase{"Choosing", Step::Choosing},
                                         StepCase{"DepositByHand", Step::DepositByHand},
                                         StepCase{"ExpenseByHand", Step::ExpenseByHand},
                                         StepCase{"HelpOpen", Step::HelpOpen},
                                         StepCase{"ReportsOpen", Step::ReportsOpen}));

TEST(StartWindow, EveryControlHasARoleAndAName) {
  forms::Application::Reset();
  TTitlePage title;
  title.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&title));
  EXPECT_EQ(UnnamedIn(&title), std::vector<std::string>{});
  forms::Application::Reset();
}

}  // namespace

namespace {

TEST(Dialogs, EveryControlOfTheRealBoxesHasARoleAndAName) {
  forms::QtDialogs real;
  std::vector<std::string> inputBox, confirm, confirmYesNo;
  const auto walkThenClose = [](std::vector<std::string>& faults) {
    return [&faults](QWidget* dialog) {
      faults = UnnamedIn(dialog);
      // Every box here closes on Escape.
      QTest::keyClick(dialog, Qt::Key_Escape);
    };
  };
  WhenModal(walkThenClose(inputBox));
  real.InputBox("New Budget", "Enter amount of deposit:", "");
  WhenModal(walkThenClose(confirm));
  real.Confirm("Clear all budget categories?");
  WhenModal(walkThenClose(confirmYesNo));
  real.ConfirmYesNo("Replace it?");
  std::vector<std::string> report;
  forms::Application::SetExceptionSink({});
  WhenModal(walkThenClose(report));
  forms::Application::ShowException(QStringLiteral("Disk full"));
  EXPECT_EQ(report, std::vector<std::string>{});
  EXPECT_EQ(inputBox, std::vector<std::string>{});
  EXPECT_EQ(confirm, std::vector<std::string>{});
  EXPECT_EQ(confirmYesNo, std::vector<std::string>{});
}

TEST_F(AccessibilityTest, TheReportWindowsAreWindowsOfTheApplicationWithTheirTitles) {
  Enter(Step::ReportsOpen);
  for (QWidget* report : {static_cast<QWidget*>(window->findChild<HistoryWindow*>()),
                          static_cast<QWidget*>(window->findChild<EnvelopeWindow*>()),
                          static_cast<QWidget*>(window->findChild<SpendingWindow*>())}) {
    ASSERT_NE(report, nullptr);
    SCOPED_TRACE(report->windowTitle().toStdString());
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(report);
    EXPECT_EQ(shown->role(), QAccessible::Window);
    EXPECT_EQ(shown->text(QAccessible::Name), report->windowTitle());
    EXPECT_EQ(shown->parent(), QAccessible::queryAccessibleInterface(qApp));
  }
}

TEST_F(AccessibilityTest, TheEnvelopeFiguresAreATableWithNamedColumns) {
  Enter(Step::ReportsOpen);
  auto* envelopes = window->findChild<EnvelopeWindow*>();
  QAccessibleInterface* figures = QAccessible::queryAccessibleInterface(envelopes->Figures);
  ASSERT_EQ(figures->role(), QAccessible::Table);
  QAccessibleTableInterface* table = figures->tableInterface();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), 2);
  ASSERT_EQ(table->columnCount(), 4);
  // Food: 40 left of 100 a week lasts 2 days; Rent is overdrawn.
  const std::vector<std::vector<std::string>> expected = {{"Category", "Food", "Rent"},
                                                          {"Balance", "40", "-5"},
                                                          {"Budget per week", "100", "70"},
                                                          {"Days covered", "2 days", "overdrawn"}};
  for (int col = 0; col < 4; ++col) {
    std::vector<std::string> column;
    column.push_back(ColumnName(table->cellAt(0, col)).toStdString());
    for (int row = 0; row < 2; ++row)
      column.push_back(table->cellAt(row, col)->text(QAccessible::Name).toStdString());
    EXPECT_EQ(column, expected[static_cast<std::size_t>(col)]);
  }
  // The figures follow the budget as the chart does.
  Deposit("100");
  Pick(window->grpDistribute, 1);
  ByHandEntry(2, "100");
  EXPECT_EQ(table->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("95"));
}

TEST_F(AccessibilityTest, TheSpendingFiguresAreATableReadCellByCellWithItsHeaders) {
  Enter(Step::ReportsOpen);
  auto* spending = window->findChild<SpendingWindow*>();
  ASSERT_NE(spending, nullptr);
  QAccessibleInterface* figures = QAccessible::queryAccessibleInterface(spending->Figures);
  ASSERT_EQ(figures->role(), QAccessible::Table);
  EXPECT_EQ(figures->text(QAccessible::Name), QStringLiteral("Spending figures"));
  QAccessibleTableInterface* table = figures->tableInterface();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), 4);
  ASSERT_EQ(table->columnCount(), 7);
  // 100 a week is 436 a month, 300 in 30 days 305.
  const std::vector<std::vector<std::string>> expected = {
      {"Category", "Food", "Rent", "Deleted categories", "Total"},
      {"Budget per month", "436", "305", "", "741"},
      {"Deposited", "0", "0", "0", "0"},
      {"Spent", "0", "0", "0", "0"},
      {"Other changes", "0", "0", "0", "0"},
      {"Spent of budget", "0%", "0%", "", "0%"},
      {"Balance", "40", "-5", "", "35"}};
  for (int col = 0; col < 7; ++col) {
    std::vector<std::string> column;
    column.push_back(ColumnName(table->cellAt(0, col)).toStdString());
    for (int row = 0; row < 4; ++row)
      column.push_back(table->cellAt(row, col)->text(QAccessible::Name).toStdString());
    EXPECT_EQ(column, expected[static_cast<std::size_t>(col)]);
  }
  // 30 of 436 is 7%.
  Expense("30");
  ByHandEntry(1, "30");
  EXPECT_EQ(table->cellAt(0, 3)->text(QAccessible::Name), QStringLiteral("30"));
  EXPECT_EQ(table->cellAt(0, 5)->text(QAccessible::Name), QStringLiteral("7%"));
}

// Orca reads a combo box's chosen item from a selection Qt does not give it; the box's
// description says it instead, from the start and after every change.
TEST_F(AccessibilityTest, EachReportsChooserSaysItsChoiceInItsDescription) {
  Deposit("100");
  Pick(window->grpDistribute, 0);
  Enter(Step::ReportsOpen);
  const auto described = [](QComboBox* box) {
    return QAccessible::queryAccessibleInterface(box)->text(QAccessible::Description);
  };
  QComboBox* month = window->findChild<SpendingWindow*>()->Month;
  ASSERT_FALSE(month->currentText().isEmpty());
  EXPECT_EQ(described(month), month->currentText());

  QComboBox* category = window->findChild<HistoryWindow*>()->CategoryFilter;
  EXPECT_EQ(described(category), QStringLiteral("All categories"));
  const int food = category->findText(QStringLiteral("Food"));
  ASSERT_GE(food, 0);
  category->setCurrentIndex(food);
  EXPECT_EQ(described(category), QStringLiteral("Food"));
}

}  // namespace

namespace {

class AmountLeft : public AccessibilityTest, public testing::WithParamInterface<StepCase> {};

// What a screen reader says of the field, its name and its value, and of the category grid
// where the focus rests while the parts are handed out.
TEST_P(AmountLeft, TheFieldIsNamedAndFollowsTheAmountLeftAtEachPart) {
  QAccessibleInterface* field = QAccessible::queryAccessibleInterface(window->editBalToDist);
  if (GetParam().step == Step::DepositByHand) {
    Deposit("100");
    Pick(window->grpDistribute, 1);
  } else {
    Expense("100");
  }
  EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Balance To Distribute"));
  EXPECT_EQ(field->text(QAccessible::Value), QStringLiteral("100"));
  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(window->BudData);
  EXPECT_EQ(grid->text(QAccessible::Description), QStringLiteral("Balance To Distribute: 100"));
  ByHandEntry(1, "30");
  EXPECT_EQ(field->text(QAccessible::Value), QStringLiteral("70"));
  EXPECT_EQ(grid->text(QAccessible::Description), QStringLiteral("Balance To Distribute: 70"));
  // The label is the field's, so a reader that follows labels finds the same name.
  const auto labels = field->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels.first().first->object(), window->lblBalToDist);
  // The last part ends the step, and the grid tells of its current cell again.
  ByHandEntry(2, "70");
  EXPECT_TRUE(window->editBalToDist->isHidden());
  EXPECT_EQ(grid->text(QAccessible::Description), QStringLiteral("Rent"));
}

INSTANTIATE_TEST_SUITE_P(ByHand, AmountLeft,
                         testing::Values(StepCase{"Deposit", Step::DepositByHand},
                                         StepCase{"Expense", Step::ExpenseByHand}));

// WCAG's relative luminance of a colour drawn over background.
double Luminance(QColor colour, QColor background) {
  const double alpha = colour.alphaF();
  const auto channel = [alpha](double ink, double under) {
    const double c = ink * alpha + under * (1 - alpha);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.redF(), background.redF()) +
         0.7152 * channel(colour.greenF(), background.greenF()) +
         0.0722 * channel(colour.blueF(), background.blueF());
}

double Contrast(QColor text, QColor background) {
  const double a = Luminance(text, background), b = Luminance(background, background);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Every text against the background it is drawn on, in every palette that a widget of the
// shown windows uses; a disabled control is exempt, as it is from the 4.5:1 rule.
TEST_F(AccessibilityTest, EveryTextHasAtLeastFourAndAHalfToOneAgainstItsBackground) {
  Enter(Step::ReportsOpen);
  const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
      {QPalette::WindowText, QPalette::Window},
      {QPalette::Text, QPalette::Base},
      {QPalette::Text, QPalette::AlternateBase},
      {QPalette::ButtonText, QPalette::Button},
      {QPalette::HighlightedText, QPalette::Highlight},
      {QPalette::ToolTipText, QPalette::ToolTipBase},
      {QPalette::PlaceholderText, QPalette::Base},
      {QPalette::Link, QPalette::Base},
      {QPalette::LinkVisited, QPalette::Base}};
  std::set<std::string> faults;
  QWidgetList widgets = window->findChildren<QWidget*>();
  widgets.append(window.get());
  for (const QWidget* widget : widgets) {
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
      for (const auto& [text, background] : pairs) {
        const double ratio = Contrast(widget->palette().color(group, text),
                                      widget->palette().color(group, background));
        if (ratio < 4.5)
          faults.insert(std::to_string(group) + ":" + std::to_string(text) + "/" +
                        std::to_string(background) + " " + std::to_string(ratio));
      }
    }
  }
  EXPECT_EQ(faults, std::set<std::string>{});
}

}  // namespace
