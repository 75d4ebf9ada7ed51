// SPDX-License-Identifier: GPL-3.0-or-later
// The work window at the size of its layout is drawn pixel for pixel as it was before it could
// grow; made larger, the category grid grows and shows more rows, the totals row stays right
// under it, and every other control keeps its place to the grid's nearest corner.
#include <QImage>
#include <QScrollBar>

#include "forms/NoticeLine.h"
#include "tests/ui/WorkWindowFixture.h"

using namespace ledger;
using namespace ui;

namespace {

const std::filesystem::path References = BRINDLOW_UI_REFERENCES;

class GrowingWindowTest : public WorkWindowTest {
 protected:
  void OpenTwelve() {
    std::vector<Entry> rows;
    for (int i = 1; i <= 12; ++i)
      rows.push_back({"Category " + std::to_string(i), static_cast<Amount>(i * 10),
                      static_cast<Amount>(i * 3), 7});
    Open(MakeTable(rows));
    ShowWindow();
  }
  // The window as drawn, menu bar included; QT_QPA_PLATFORM=offscreen draws it the same on
  // every machine with the program's fonts.
  QImage Drawn() { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

class DrawnTest;

struct DrawnCase {
  const char* test;
  std::function<void(DrawnTest&)> state;
};

void PrintTo(const DrawnCase& c, std::ostream* out) { *out << c.test; }

class DrawnTest : public GrowingWindowTest, public testing::WithParamInterface<DrawnCase> {
 public:
  static std::vector<DrawnCase> Cases();
};

std::vector<DrawnCase> DrawnTest::Cases() {
  return {{"Idle", [](DrawnTest&) {}},
          {"ByHand",
           [](DrawnTest& t) {
             t.Deposit("100");
             t.Pick(t.window->grpDistribute, 1);
           }},
          {"Help", [](DrawnTest& t) {
             WriteFile(t.folder / "Intro.txt", "A text\nof two lines\n");
             t.Choose("mnuOverview");
           }}};
}

// The references were drawn by the window before it could grow. BRINDLOW_WRITE_REFERENCES=1
// writes them anew, for a change of the layout that is meant.
TEST_P(DrawnTest, AtTheLayoutsSizeEveryPixelIsAsBefore) {
  OpenTwelve();
  GetParam().state(*this);
  const QImage drawn = Drawn();
  const std::filesystem::path file = References / (std::string(GetParam().test) + ".png");
  if (qEnvironmentVariableIsSet("BRINDLOW_WRITE_REFERENCES")) {
    ASSERT_TRUE(drawn.save(QString::fromStdString(file.string())));
    GTEST_SKIP() << "wrote " << file;
  }
  const QImage reference =
      QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(reference.isNull()) << file;
  ASSERT_EQ(drawn.size(), reference.size());
  int differing = 0;
  QPoint first;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      if (drawn.pixel(x, y) != reference.pixel(x, y) && differing++ == 0) first = QPoint(x, y);
  EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
}

INSTANTIATE_TEST_SUITE_P(States, DrawnTest, testing::ValuesIn(DrawnTest::Cases()),
                         [](const testing::TestParamInfo<DrawnCase>& param) {
                           return std::string(param.param.test);
                         });

// The rows of the category grid that show whole.
int RowsInView(const forms::StringGrid& grid) {
  int rows = 0;
  for (int row = 0; row < grid.rowCount(); ++row) {
    const int top = grid.rowViewportPosition(row);
    if (top >= 0 && top + grid.rowHeight(row) <= grid.viewport()->height()) ++rows;
  }
  return rows;
}

struct SizeCase {
  const char* test;
  QSize extra;  // the client area's beyond the layout's size; none: maximised
  int rows;     // of the 40 categories, shown whole
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.test; }

class GrowTest : public GrowingWindowTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(GrowTest, TheGridShowsMoreRowsAndTheRestKeepsItsPlaceToTheGrid) {
  std::vector<Entry> rows;
  for (int i = 1; i <= 40; ++i) rows.push_back({"Category " + std::to_string(i), 0, 1, 7});
  Open(MakeTable(rows));
  QWidget* client = window->Client();
  ShowWindow();
  ASSERT_EQ(client->size(), client->minimumSize()) << "opens at the layout's size";
  if (GetParam().extra.isValid())
    window->resize(window->size() + GetParam().extra);
  else
    window->showMaximized();
  QCoreApplication::processEvents();
  const QSize extra = client->size() - client->minimumSize();
  if (GetParam().extra.isValid()) {
    EXPECT_EQ(extra, GetParam().extra);
  }
  const QRect grid = window->BudData->geometry();
  EXPECT_EQ(grid, QRect(8, 8, 417 + extra.width(), 161 + extra.height()));
  EXPECT_EQ(RowsInView(*window->BudData), GetParam().rows);
  // The totals right under the grid, their columns under its columns.
  EXPECT_EQ(window->Totals->geometry(), QRect(8, grid.bottom() + 8, 377 + extra.width(), 17));
  for (int col = 0; col < 4; ++col)
    EXPECT_EQ(window->Totals->columnViewportPosition(col),
              window->BudData->columnViewportPosition(col));
  EXPECT_EQ(window->BudData->columnWidth(0), 150 + extra.width());
  // A control at each corner of the grid, and the help pane over all of them.
  EXPECT_EQ(window->CatAdd->geometry(), QRect(grid.right() + 8, 16, 105, 25));
  EXPECT_EQ(window->grpBudgetPeriods->geometry(), QRect(grid.right() + 8, 168, 105, 129));
  EXPECT_EQ(window->btnDeposit->geometry(), QRect(8, grid.bottom() + 40, 73, 41));
  EXPECT_EQ(window->Exit->geometry(), QRect(grid.right() - 24, grid.bottom() + 136, 137, 33));
  EXPECT_EQ(window->lblNotice->geometry(), QRect(88, grid.bottom() + 82, 337, 29));
  EXPECT_EQ(window->memoDisplay->geometry(),
            QRect(8, 0, 529 + extra.width(), 305 + extra.height()));
  EXPECT_EQ(window->btnCloseHelp->geometry(),
            QRect(8, 304 + extra.height(), 529 + extra.width(), 41));
  for (QWidget* control : window->Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(client->rect().contains(control->geometry()))
        << control->objectName().toStdString();
}

// The least window shows 9 rows and a half, as its layout does; 30 rows show at once on a
// large screen, 38 maximised on the test platform's screen of 800 x 800.
INSTANTIATE_TEST_SUITE_P(ThreeSizes, GrowTest,
                         testing::Values(SizeCase{"TheLayoutsSize", QSize(0, 0), 9},
                                         SizeCase{"Larger", QSize(200, 300), 29},
                                         SizeCase{"Large", QSize(700, 480), 40},
                                         SizeCase{"Maximised", QSize(), 38}),
                         [](const testing::TestParamInfo<SizeCase>& param) {
                           return std::string(param.param.test);
                         });

}  // namespace
