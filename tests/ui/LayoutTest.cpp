// SPDX-License-Identifier: GPL-3.0-or-later
// Both windows as laid out: every control's name, kind, place, caption, font, visibility,
// stacking and tab order.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "tests/ui/WorkWindowFixture.h"
#include "ui/Title.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

struct Expected {
  const char* name;
  QRect place;
  const char* caption;  // nullptr: not a captioned control
  const char* face;     // nullptr: the window's font
  int height;
  bool bold;
  bool visible;
};

QString CaptionOf(QWidget* control) {
  if (auto* button = qobject_cast<QPushButton*>(control)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
  return {};
}

void ExpectLaidOut(QWidget* client, const std::vector<Expected>& controls) {
  const QFont windowFont = client->window()->font();
  std::vector<QString> stacking;
  for (QObject* child : client->children())
    if (child->isWidgetType()) stacking.push_back(child->objectName());
  std::vector<QString> expectedStacking;
  for (const Expected& e : controls) {
    SCOPED_TRACE(e.name);
    expectedStacking.push_back(QString::fromLatin1(e.name));
    auto* control = client->findChild<QWidget*>(QString::fromLatin1(e.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), e.place);
    if (e.caption) {
      EXPECT_EQ(CaptionOf(control), QString::fromLatin1(e.caption));
    }
    const QFont font = control->font();
    EXPECT_EQ(font.family(), e.face ? QString::fromLatin1(e.face) : windowFont.family());
    EXPECT_EQ(font.pixelSize(), e.height);
    EXPECT_EQ(font.bold(), e.bold);
    EXPECT_EQ(control->isVisibleTo(client), e.visible);
  }
  EXPECT_EQ(stacking, expectedStacking);  // creation order: later controls lie on top
}

// The controls that Tab visits from the focused one, once round; a radio item counts as its group.
std::vector<QString> TabRound() {
  std::vector<QString> order;
  const auto current = [] {
    QWidget* w = QApplication::focusWidget();
    if (w && w->parentWidget() && w->parentWidget()->inherits("QGroupBox")) w = w->parentWidget();
    return w ? w->objectName() : QString();
  };
  const QString first = current();
  order.push_back(first);
  for (int i = 0; i < 40; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const QString now = current();
    if (now == first) break;
    if (now != order.back()) order.push_back(now);
  }
  return order;
}

TEST_F(WorkWindowTest, EveryControlIsWhereTheLayoutPutsIt) {
  Open(MakeTable({{"Food", 0, 1, 7}}));
  const char* roman = "Times New Roman";
  ExpectLaidOut(
      window->Client(),
      {
          {"CatChanges", {448, 0, 65, 13}, "Categories", "Times", 11, true, true},
          {"lblBalToDist", {72, 280, 130, 15}, " Balance To Distribute: ", roman, 13, true, false},
          {"Label1",
           {88, 200, 243, 14},
           "Double click on Balance or Budget item to change it.",
           roman,
           11,
           false,
           true},
          {"Exit", {400, 304, 137, 33}, " &Exit with Save", roman, 19, true, true},
          {"BudData", {8, 8, 417, 161}, nullptr, "Times", 11, true, true},
          {"CatAdd", {432, 16, 105, 25}, "Add", "Times", 11, true, true},
          {"btnUP", {432, 112, 105, 25}, "Move Up", "Times", 11, true, true},
          {"CatDelete", {432, 48, 105, 25}, "Delete", "Times", 11, true, true},
          {"Totals", {8, 176, 377, 17}, nullptr, "Times", 13, true, true},
          {"btnDeposit", {8, 208, 73, 41}, "Deposit", nullptr, 13, false, true},
          {"btnExpense", {8, 256, 73, 33}, "Expense", nullptr, 13, false, true},
          {"editBalToDist", {208, 280, 73, 22}, nullptr, roman, 13, true, false},
          {"btnDOWN", {432, 136, 105, 25}, "Move Down", roman, 11, true, true},
          {"btnRename", {432, 80, 105, 25}, "Rename", roman, 13, true, true},
          {"grpBudgetPeriods", {432, 168, 105, 129}, "Change period to:", roman, 11, true, true},
          {"grpDistribute", {88, 200, 121, 49}, "Distribute to:", roman, 11, true, false},
          {"btnExitNoSave", {288, 304, 105, 33}, "Exit w/o Save", nullptr, 13, false, true},
          {"btnCloseHelp", {8, 304, 529, 41}, "Close Help", roman, 27, true, false},
          {"memoDisplay", {8, 0, 529, 305}, nullptr, nullptr, 13, false, false},
          {"btnEnterDepExp",
           {120, 216, 257, 25},
           "Highlight a category. Then click here.",
           nullptr,
           13,
           false,
           false},
      });
  for (auto [grid, fixedCols, fixedRows] :
       {std::tuple{window->BudData, 0, 1}, std::tuple{window->Totals, 3, 0}}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->FixedCols(), fixedCols);
    EXPECT_EQ(grid->FixedRows(), fixedRows);
    for (int col = 0; col < 4; ++col) EXPECT_EQ(grid->columnWidth(col), col == 0 ? 150 : 75);
    EXPECT_EQ(grid->rowHeight(0), 15);
  }
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Brindlow: Budget Data"));
  EXPECT_EQ(window->pos(), QPoint(52, 59));
  EXPECT_EQ(window->editBalToDist->text(), QString());
  EXPECT_TRUE(window->editBalToDist->isReadOnly());
  EXPECT_TRUE(window->memoDisplay->isReadOnly());
}

TEST_F(WorkWindowTest, TheRadioGroupsHoldTheirItemsWithNothingSelected) {
  Open(MakeTable({{"Food", 0, 1, 7}}));
  const auto captions = [](forms::RadioGroup* group) {
    std::vector<QString> texts;
    for (auto* item : group->findChildren<QRadioButton*>()) texts.push_back(item->text());
    return texts;
  };
  EXPECT_EQ(captions(window->grpBudgetPeriods),
            (std::vector<QString>{"Weekly", "Bi-Weekly", "Monthly", "Bi-Monthly", "Quarterly",
                                  "Semi-Annual", "Annual"}));
  EXPECT_EQ(captions(window->grpDistribute),
            (std::vector<QString>{"All Categories", "Selected Categories"}));
  EXPECT_EQ(window->grpBudgetPeriods->ItemIndex(), -1);
  EXPECT_EQ(window->grpDistribute->ItemIndex(), -1);
}

TEST_F(WorkWindowTest, TabVisitsTheShownControlsInTabOrderStartingWithExitWithSave) {
  Open(MakeTable({{"Food", 0, 1, 7}}));
  ShowWindow();
  QApplication::setActiveWindow(window.get());
  EXPECT_EQ(TabRound(), (std::vector<QString>{"Exit", "BudData", "CatAdd", "btnUP", "CatDelete",
                                              "Totals", "btnDeposit", "btnExpense", "btnDOWN",
                                              "btnRename", "grpBudgetPeriods", "btnExitNoSave"}));
  // With the help pane and the deposit controls shown, they take their places.
  window->memoDisplay->show();
  window->btnCloseHelp->show();
  window->editBalToDist->show();
  window->grpDistribute->show();
  window->btnEnterDepExp->show();
  window->Exit->setFocus();
  EXPECT_EQ(TabRound(),
            (std::vector<QString>{"Exit", "memoDisplay", "BudData", "CatAdd", "btnUP", "CatDelete",
                                  "Totals", "btnDeposit", "btnExpense", "editBalToDist", "btnDOWN",
                                  "btnRename", "grpBudgetPeriods", "grpDistribute", "btnExitNoSave",
                                  "btnCloseHelp", "btnEnterDepExp"}));
}

TEST_F(WorkWindowTest, TheMenuBarReadsLeftToRightWithItsItems) {
  Open(MakeTable({{"Food", 0, 1, 7}}));
  std::vector<QString> bar;
  for (QAction* action : window->menuBar()->actions()) {
    QString entry = action->text();
    if (QMenu* menu = action->menu()) {
      QStringList items;
      for (QAction* item : menu->actions()) items << item->text();
      entry += QStringLiteral(": ") + items.join(QStringLiteral(", "));
    }
    bar.push_back(entry);
  }
  EXPECT_EQ(bar, (std::vector<QString>{
                     "&Instructions: &Overview, Money &Availability, Budget &Categories, &Budgets, "
                     "&Deposits, &Expenses, &Adjustments",
                     "&Tutor", "Install",
                     "&ShareWare: &About, &Benefits, &Help Contact, &Ombudsman, &Disclaimer",
                     "Default Data: Reload Prior Data, Reload Default Data, Clear All Data, Clear "
                     "All Categories",
                     "Close Help", "&Edit: &Undo, &Redo"}));
}

TEST_F(WorkWindowTest, TheStartWindowIsLaidOut) {
  TTitlePage title;
  const char* roman = "Times New Roman";
  ExpectLaidOut(title.Client(),
                {
                    {"lblTitle", {56, 8, 317, 55}, "BRINDLOW", roman, 48, true, true},
                    {"lblVersion", {176, 64, 53, 14}, "Version 1.0", roman, 11, false, true},
                    {"Exit", {312, 232, 97, 33}, "E&xit", nullptr, 13, false, true},
                    {"Continue", {168, 232, 97, 33}, "Continue", nullptr, 13, false, true},
                });
  EXPECT_EQ(title.windowTitle(), QStringLiteral("Title Page"));
  EXPECT_EQ(title.pos(), QPoint(116, 84));
  title.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&title));
  QApplication::setActiveWindow(&title);
  EXPECT_EQ(TabRound(), (std::vector<QString>{"Exit", "Continue"}));
}

}  // namespace
