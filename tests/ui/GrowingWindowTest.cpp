// SPDX-License-Identifier: GPL-3.0-or-later
// The work window at the size of its layout is drawn pixel for pixel as it was before it could
// grow; made larger, the category grid grows and shows more rows, the totals row stays right
// under it, and every other control keeps its place to the grid's nearest corner.
#include <QImage>
#include <QScrollBar>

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

}  // namespace
