// SPDX-License-Identifier: GPL-3.0-or-later
// Both windows as laid out: every control's name, kind, place, caption, font, visibility,
// stacking and tab order; the faces actually drawn, and captions and grid texts that fit.
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <cstring>

#include "forms/GridCells.h"
#include "forms/Text.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/Title.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

// One row of a layout table. Rows are filled by position, so the order of the fields matters, and
// the order of rows in a table is itself checked as the stacking order.
struct Expected {
  // The object name, used both to find the control and to compare the stacking.
  const char* name;
  // Position and size within the parent, as x, y, width, height.
  QRect place;
  // An empty string is still compared, so it demands an empty caption; only nullptr skips the
  // check.
  const char* caption;  // nullptr: not a captioned control
  const char* face;     // nullptr: the window's font
  // The font's height in pixels, not the control's.
  int height;
  bool bold;
  // Whether the control would show once its client area does, so it can be checked on a window not
  // yet shown.
  bool visible;
};

// Kinds other than these three give a null string, which compares equal to an empty one. Radio
// items are not handled here: their test passes the text itself.
QString CaptionOf(QWidget* control) {
  if (auto* button = qobject_cast<QPushButton*>(control)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
  return {};
}

// The family that fontconfig must match for a face of the layout: the one the project installs.
QString DrawnFamily(const char* face) {
  if (!face) return QStringLiteral("Liberation Sans");  // the window font, "System"
  // A face outside the two is reported but does not stop the test: an ASSERT cannot be used in a
  // function that returns a value.
  EXPECT_TRUE(std::strcmp(face, "Times") == 0 || std::strcmp(face, "Times New Roman") == 0) << face;
  return QStringLiteral("Liberation Serif");
}

// Where a control draws its caption.
QRect CaptionRoom(QWidget* control) {
  // The style computes the room from the control's own rectangle and state, so nothing has to be
  // painted.
  QStyleOptionButton option;
  option.initFrom(control);
  if (qobject_cast<QPushButton*>(control))
    return control->style()->subElementRect(QStyle::SE_PushButtonContents, &option, control);
  // The contents of a radio item leave out its round indicator, so the text is measured in what
  // remains beside it.
  if (qobject_cast<QRadioButton*>(control))
    return control->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, control);
  return control->contentsRect();
}

// The text, drawn in font as Qt draws a line centred in room, vertically and from the left
// or in the middle, has all its letters inside bounds: none cut off at the side, no ascender
// or descender cut off at the top or bottom.
void ExpectTextInside(const QFont& font, const QString& text, const QRect& room, bool centred,
                      const QRect& bounds) {
  // The room says where the text is placed, the bounds say what it may not leave. They differ for
  // a grid cell, where letters may run into the padding but not past the cell's edge.
  SCOPED_TRACE(text.toStdString());
  const QFontMetricsF metrics(font);
  // In a room 105 wide from 0, a text with an advance of 25 starts at (105 - 25) / 2 = 40. A
  // centred text wider than its room gets a start left of it, so it can fail on both sides.
  const qreal left =
      centred ? room.left() + (room.width() - metrics.horizontalAdvance(text)) / 2 : room.left();
  const qreal baseline = room.top() + (room.height() - metrics.height()) / 2 + metrics.ascent();
  // The tight rectangle is relative to the start of the baseline, hence the shift. It is used
  // instead of the advance because letters can reach beyond their advance, and because leading
  // spaces widen the advance without drawing anything.
  const QRectF ink = metrics.tightBoundingRect(text).translated(left, baseline);
  // QRect::right() is one less than left plus width, QRectF::right() is the full edge: a room 65
  // wide from 0 ends at 64 in the first and at 65 in the second. Comparing with the QRect would
  // demand a pixel too much.
  const QRectF inside(bounds);
  EXPECT_GE(ink.left(), inside.left()) << "left of the letters cut off";
  EXPECT_LE(ink.right(), inside.right()) << "right of the letters cut off";
  EXPECT_GE(ink.top(), inside.top()) << "top of the letters cut off";
  EXPECT_LE(ink.bottom(), inside.bottom()) << "bottom of the letters cut off";
}

// A group box is handled apart because its title lies in the frame, where the style puts it, and
// not in the contents rectangle.
void ExpectCaptionFits(QWidget* control, const QString& caption) {
  SCOPED_TRACE(caption.toStdString());
  if (auto* group = qobject_cast<QGroupBox*>(control)) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    // initFrom fills in only what all widgets share; the style sizes the label from this text, so
    // without it the rectangle would not be the caption's.
    option.text = caption;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, group);
    // Two ways to be cut off: the label narrower than its text, or wide enough but reaching
    // outside the box.
    EXPECT_GE(label.width(), QFontMetrics(group->font()).horizontalAdvance(caption));
    EXPECT_TRUE(group->rect().contains(label)) << label.right() << " > " << group->width();
    return;
  }
  QString shown = caption;
  // The ampersand marks the shortcut letter and takes no room: " &Exit with Save" is measured as "
  // Exit with Save".
  shown.remove(QLatin1Char('&'));
  const QRect room = CaptionRoom(control);
  // Only push buttons centre their caption; labels and radio items start at the left. The room
  // serves as bounds too, so no letter may leave it.
  ExpectTextInside(control->font(), shown, room, qobject_cast<QPushButton*>(control) != nullptr,
                   room);
}

// Checks each row against its control, then the whole list of children against the rows. A child
// without a row fails the second check, so the table must name every widget directly in the client
// area.
void ExpectLaidOut(QWidget* client, const std::vector<Expected>& controls) {
  const QFont windowFont = client->window()->font();
  EXPECT_EQ(QFontInfo(windowFont).family(), DrawnFamily(nullptr));
  std::vector<QString> stacking;
  // Qt keeps children in creation order, and raising or lowering a widget moves it in this list.
  // Children that are not widgets have no place in the stacking and are passed over.
  for (QObject* child : client->children())
    if (child->isWidgetType()) stacking.push_back(child->objectName());
  std::vector<QString> expectedStacking;
  for (const Expected& e : controls) {
    SCOPED_TRACE(e.name);
    expectedStacking.push_back(QString::fromLatin1(e.name));
    auto* control = client->findChild<QWidget*>(QString::fromLatin1(e.name));
    // A missing control ends the function here, since the checks below would use a null pointer;
    // the rows after it and the stacking are then not checked.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), e.place);
    if (e.caption) {
      EXPECT_EQ(CaptionOf(control), QString::fromLatin1(e.caption));
      ExpectCaptionFits(control, CaptionOf(control));
    }
    const QFont font = control->font();
    // QFontInfo tells the font really matched, while QFont would only repeat the name asked for
    // and so hide a substituted face.
    EXPECT_EQ(QFontInfo(font).family(), DrawnFamily(e.face));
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
    // The focus sits on a radio item, so its parent's name is taken; otherwise the round would
    // list the items and not the group.
    if (w && w->parentWidget() && w->parentWidget()->inherits("QGroupBox")) w = w->parentWidget();
    return w ? w->objectName() : QString();
  };
  const QString first = current();
  order.push_back(first);
  // The limit ends the loop if Tab never comes back to the first control. It must stay above the
  // number of Tab presses in a full round.
  for (int i = 0; i < 40; ++i) {
    // The focus is read anew each time, because the key must go to the control that the last Tab
    // reached.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const QString now = current();
    if (now == first) break;
    // Consecutive stops under one name count once, such as two items of one radio group. A name
    // that returns later in the round is listed again.
    if (now != order.back()) order.push_back(now);
  }
  return order;
}

// The rows stand in creation order, and that order matters where controls overlap: btnCloseHelp
// spans x 8 to 537 from y 304, over both Exit and btnExitNoSave, so it has to come after them to
// cover them when shown.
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
          {"lblAccounts", {8, 195, 417, 15}, "", roman, 11, true, false},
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
          {"lblNotice", {88, 250, 337, 29}, nullptr, nullptr, 13, false, false},
      });
  // BudData has a fixed header row and no fixed column; Totals has no header and its first three
  // columns fixed.
  for (auto [grid, fixedCols, fixedRows] :
       {std::tuple{window->BudData, 0, 1}, std::tuple{window->Totals, 3, 0}}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->FixedCols(), fixedCols);
    EXPECT_EQ(grid->FixedRows(), fixedRows);
    // Both grids start at x 8 and share these widths, which keeps each total under its column. The
    // sum is 150 + 3 * 75 = 375, two less than the width of Totals.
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
    // The items come in the order they were created, so the lists below check their order as well
    // as their texts.
    for (auto* item : group->findChildren<QRadioButton*>()) texts.push_back(item->text());
    return texts;
  };
  EXPECT_EQ(captions(window->grpBudgetPeriods),
            (std::vector<QString>{"Weekly", "Bi-Weekly", "Monthly", "Bi-Monthly", "Quarterly",
                                  "Semi-Annual", "Annual"}));
  EXPECT_EQ(captions(window->grpDistribute),
            (std::vector<QString>{"All Categories", "Selected Categories"}));
  // An index of -1 means that no item is selected.
  EXPECT_EQ(window->grpBudgetPeriods->ItemIndex(), -1);
  EXPECT_EQ(window->grpDistribute->ItemIndex(), -1);
}

TEST_F(WorkWindowTest, TheRadioItemsAndTheMenusDrawTheirFacesAndFit) {
  Open(MakeTable({{"Food", 0, 1, 7}}));
  // The window is shown first so that the menu bar has placed its entries; their geometry is read
  // below.
  ShowWindow();
  for (forms::RadioGroup* group : {window->grpBudgetPeriods, window->grpDistribute}) {
    for (QRadioButton* item : group->findChildren<QRadioButton*>()) {
      SCOPED_TRACE(item->text().toStdString());
      EXPECT_EQ(QFontInfo(item->font()).family(), DrawnFamily("Times New Roman"));
      ExpectCaptionFits(item, item->text());
      // A caption can fit its item while the item itself sticks out of the group, so the item's
      // place is checked too.
      EXPECT_TRUE(group->contentsRect().contains(item->geometry()));
    }
  }
  QMenuBar* bar = window->menuBar();
  EXPECT_EQ(QFontInfo(bar->font()).family(), DrawnFamily(nullptr));
  for (QAction* action : bar->actions()) {
    SCOPED_TRACE(action->text().toStdString());
    // An entry that does not fit would move into the bar's overflow menu.
    EXPECT_TRUE(bar->rect().contains(bar->actionGeometry(action)));
    // Entries such as "&Tutor" are plain actions without a menu, for which this is null.
    if (QMenu* menu = action->menu()) {
      EXPECT_EQ(QFontInfo(menu->font()).family(), DrawnFamily(nullptr));
    }
  }
}

// Every text the grids show in the layout's examples, by column: headers, the default and
// the placeholder categories, the widest amounts, the period names.
TEST_F(WorkWindowTest, EveryGridTextOfTheExamplesFitsItsCell) {
  Open(MakeTable({{"Food", 0, 1, 7}}));
  std::vector<QString> names;
  // Names and periods are taken from the program's own tables, so an entry added there is measured
  // here without a change to the test.
  for (std::string_view name : DefaultCategoryNames) names.push_back(forms::ToQString(name));
  for (const char* name :
       {"Budget.dta file missing", "Reload default and Exit", "With Save. Then restart."})
    names.push_back(QString::fromLatin1(name));
  const std::vector<QString> amounts{"-32768", "32767", "-30536"};
  std::vector<QString> periods;
  for (const Period& period : PeriodTable) periods.push_back(forms::ToQString(period.gridName));

  // The text is only measured against the column's room, never put into the grid, so any text can
  // be tried whatever the table holds.
  const auto expectFits = [](forms::StringGrid* grid, int col, const QString& text, bool header) {
    SCOPED_TRACE(grid->objectName().toStdString() + " column " + std::to_string(col));
    QRect room, bounds;
    if (header) {
      const QHeaderView* sections = grid->horizontalHeader();
      const int margin = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, sections);
      // Column 1 starts at 150 and is 75 wide, so its room runs from 150 to 225 less the margin on
      // each side. Unlike in a cell, the letters of a header may not enter the margin, as the
      // bounds equal the room.
      room = QRect(sections->sectionViewportPosition(col), 0, sections->sectionSize(col),
                   sections->height())
                 .adjusted(margin, 0, -margin, 0);
      bounds = room;
    } else {
      // The first row stands for its whole column.
      bounds = grid->visualItemRect(grid->item(0, col));
      room = forms::GridCells::TextRoom(bounds);
    }
    ExpectTextInside(grid->font(), text, room, false, bounds);
  };
  forms::StringGrid* categories = window->BudData;
  const char* headers[] = {"CATEGORY", "BALANCE", "BUDGET", "PERIOD"};
  for (int col = 0; col < 4; ++col) expectFits(categories, col, headers[col], true);
  for (const QString& name : names) expectFits(categories, 0, name, false);
  for (const QString& amount : amounts) {
    for (int col : {1, 2}) {
      expectFits(categories, col, amount, false);
      // Totals needs its own check: its columns are as wide as those of BudData, but its font is
      // 13 pixels high against 11, so the same amount takes more room.
      expectFits(window->Totals, col, amount, false);
    }
  }
  for (const QString& period : periods) {
    expectFits(categories, 3, period, false);
    expectFits(window->Totals, 3, period, false);
  }
  expectFits(window->Totals, 0, QStringLiteral("__________TOTALS"), false);
}

TEST_F(WorkWindowTest, TabVisitsTheShownControlsInTabOrderStartingWithExitWithSave) {
  Open(MakeTable({{"Food", 0, 1, 7}}));
  ShowWindow();
  // Only an active window has a focus widget, and TabRound starts from it.
  QApplication::setActiveWindow(window.get());
  EXPECT_EQ(TabRound(), (std::vector<QString>{"Exit", "BudData", "CatAdd", "btnUP", "CatDelete",
                                              "Totals", "btnDeposit", "btnExpense", "btnDOWN",
                                              "btnRename", "grpBudgetPeriods", "btnExitNoSave"}));
  // With the help pane and the deposit controls shown, they take their places.
  window->memoDisplay->show();
  // Controls are shown directly, without going through the commands that would show them, so that
  // both sets can be visible at once.
  window->btnCloseHelp->show();
  window->editBalToDist->show();
  window->grpDistribute->show();
  window->btnEnterDepExp->show();
  // The round is listed from the focused control, so the start is set again after the changes. Of
  // the controls just shown, memoDisplay alone is visited out of creation order: it was created
  // after btnCloseHelp but follows Exit.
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
    // Texts keep their ampersands, so a changed shortcut letter fails the test as a changed word
    // does.
    QString entry = action->text();
    if (QMenu* menu = action->menu()) {
      QStringList items;
      // An item with an empty text, as a separator has, leaves a gap between two commas, as after
      // "&Redo" below.
      for (QAction* item : menu->actions()) items << item->text();
      entry += QStringLiteral(": ") + items.join(QStringLiteral(", "));
    }
    bar.push_back(entry);
  }
  EXPECT_EQ(bar,
            (std::vector<QString>{
                "&Instructions: &Overview, Money &Availability, Budget &Categories, &Budgets, "
                "&Deposits, &Expenses, &Adjustments, &Importing, &Reconciling",
                "&Tutor", "Install",
                "&ShareWare: &About, &Benefits, &Help Contact, &Ombudsman, &Disclaimer",
                "Default Data: Reload Prior Data, Reload Default Data, Clear All Data, Clear "
                "All Categories",
                "Close Help",
                "E&dit: &Undo, &Redo, , Restore Dropped Changes, Date and &Note of Last "
                "Entry\u2026",
                "&Reports: &History\u2026, &Envelopes\u2026, &Spending\u2026, "
                "E&xport to CSV\u2026",
                "&Bank: &Import Statement\u2026, &Accounts\u2026, &Reconcile\u2026, &Deposit the "
                "Difference"}));
}

TEST_F(WorkWindowTest, TheStartWindowIsLaidOut) {
  TTitlePage title;
  const char* roman = "Times New Roman";
  // The layout is checked before the window is shown; only the tab round needs it on screen.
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
  // Without an exposed window the focus cannot be relied on, so the test stops here instead of
  // reporting a wrong tab order.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&title));
  QApplication::setActiveWindow(&title);
  // Exit comes first though it stands to the right of Continue: x 312 against 168.
  EXPECT_EQ(TabRound(), (std::vector<QString>{"Exit", "Continue"}));
}

}  // namespace
