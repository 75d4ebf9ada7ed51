// SPDX-License-Identifier: GPL-3.0-or-later
// The report windows at a 20-point font: no header, cell, label or title is cut short.
#include <QBarCategoryAxis>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QStyle>
#include <set>

#include "tests/ui/WorkWindowFixture.h"
#include "ui/EnvelopeWindow.h"
#include "ui/HistoryWindow.h"
#include "ui/SpendingWindow.h"

using namespace ui;

namespace {

// Runs the report windows under a 20-point application font, with a long category name, a negative
// balance and a spread deposit as content. Each test opens one report through its menu entry, then
// measures the texts against the room that columns, charts and fields give them. The font belongs
// to the whole application, so TearDown puts the former one back for the tests that follow.
class LargeFontTest : public WorkWindowTest {
 protected:
  void SetUp() override {
    WorkWindowTest::SetUp();
    QFont large = before_;
    large.setPointSize(20);
    // Set before Open, so the work window and the reports opened from it are laid out with the
    // large font.
    QApplication::setFont(large);
    // A long name, an overdrawn balance and a deposit that adds rows to the history.
    Open(MakeTable(
        {{"Food", 40, 100, 7}, {"Rent", -5, 300, 30}, {"Entertainment and such", 5, 10, 7}}));
    ShowWindow();
    Deposit("100");
    Pick(window->grpDistribute, 0);
  }
  void TearDown() override {
    WorkWindowTest::TearDown();
    QApplication::setFont(before_);
  }

  // Opens a report and finds it as a child of the work window by its type. It returns a value,
  // which rules out ASSERT macros here, so it may return null and the callers assert on the
  // result.
  template <typename Window>
  Window* Shown(const char* action) {
    Choose(action);
    auto* shown = window->findChild<Window*>();
    EXPECT_NE(shown, nullptr);
    if (shown) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
    }
    return shown;
  }

  // Each header and each cell of view whose text, measured in its font, is wider than the room
  // its column leaves it: the view's margins on either side and the grid line.
  static std::vector<std::string> CutShort(const QTableView& view) {
    std::vector<std::string> cut;
    const QHeaderView* header = view.horizontalHeader();
    // On either side a cell loses the style's focus margin plus one pixel, and the grid line takes
    // one more. With a focus margin of 2 that makes 2 * 3 + 1 = 7 pixels.
    const int margins =
        2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 1;
    const QAbstractItemModel* model = view.model();
    for (int col = 0; col < model->columnCount(); ++col) {
      const QString title = model->headerData(col, Qt::Horizontal).toString();
      // The header's own size hint already covers its font and margins, so nothing is added here.
      if (header->sectionSizeHint(col) > header->sectionSize(col))
        cut.push_back("header " + title.toStdString());
      for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, col);
        const QVariant font = index.data(Qt::FontRole);
        // A cell may carry its own font, such as a bold one, which can need more width than the
        // view's.
        const QFontMetricsF metrics(font.isValid() ? font.value<QFont>() : view.font());
        const QString text = index.data().toString();
        if (metrics.horizontalAdvance(text) + margins > header->sectionSize(col))
          cut.push_back(title.toStdString() + ": " + text.toStdString());
      }
    }
    return cut;
  }

  QFont before_ = QApplication::font();
};

TEST_F(LargeFontTest, TheHistoryColumnsHoldEveryHeaderAndText) {
  HistoryWindow* history = Shown<HistoryWindow>("mnuHistory");
  ASSERT_NE(history, nullptr);
  // The deposit gave all three categories a share. Without rows, CutShort would have no cells to
  // measure and would pass.
  ASSERT_EQ(history->Table->model()->rowCount(), 3);
  EXPECT_EQ(CutShort(*history->Table), std::vector<std::string>{});
  // The field's placeholder is its only caption.
  const QLineEdit* find = history->TextFilter;
  // One field height is taken off the width, so a field just wide enough for the text doesn't
  // pass.
  EXPECT_LE(find->fontMetrics().horizontalAdvance(find->placeholderText()),
            find->contentsRect().width() - find->sizeHint().height());
}

TEST_F(LargeFontTest, TheEnvelopeLabelsTitleAndFiguresAreWhole) {
  EnvelopeWindow* envelopes = Shown<EnvelopeWindow>("mnuEnvelopes");
  ASSERT_NE(envelopes, nullptr);
  // Lets the pending layout and paint events run, so the scene holds the texts as they are finally
  // drawn.
  QCoreApplication::processEvents();
  QChart* chart = envelopes->View->chart();
  // Without a vertical axis, value(0) gives null, the cast passes it on and the ASSERT stops the
  // test.
  const auto* categories = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Vertical).value(0));
  ASSERT_NE(categories, nullptr);
  EXPECT_FALSE(categories->labelsTruncated());
  // What the chart draws: Qt Charts ends a text it cuts short with "...".
  std::set<std::string> drawn, cut;
  for (const QGraphicsItem* item : envelopes->View->scene()->items()) {
    if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item)) {
      drawn.insert(text->toPlainText().toStdString());
      if (text->toPlainText().endsWith(QStringLiteral("...")))
        cut.insert(text->toPlainText().toStdString());
    }
  }
  // Finding the longest label and the title whole also proves that texts were collected; an empty
  // scene would leave cut empty too.
  EXPECT_TRUE(drawn.contains("3. Entertainment and such"));
  EXPECT_TRUE(drawn.contains("Balance and budget per week"));
  EXPECT_EQ(cut, std::set<std::string>{});
  EXPECT_EQ(CutShort(*envelopes->Figures), std::vector<std::string>{});
}

TEST_F(LargeFontTest, TheSpendingLabelsTitleAndFiguresAreWhole) {
  SpendingWindow* spending = Shown<SpendingWindow>("mnuSpending");
  ASSERT_NE(spending, nullptr);
  QCoreApplication::processEvents();
  QChart* chart = spending->View->chart();
  const auto* categories = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Vertical).value(0));
  ASSERT_NE(categories, nullptr);
  EXPECT_FALSE(categories->labelsTruncated());
  std::set<std::string> drawn, cut;
  for (const QGraphicsItem* item : spending->View->scene()->items()) {
    if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item)) {
      drawn.insert(text->toPlainText().toStdString());
      if (text->toPlainText().endsWith(QStringLiteral("...")))
        cut.insert(text->toPlainText().toStdString());
    }
  }
  EXPECT_TRUE(drawn.contains("3. Entertainment and such"));
  // The drawn title is compared with the one the chart was given, which a shortened drawing
  // wouldn't match.
  EXPECT_TRUE(drawn.contains(chart->title().toStdString()));
  EXPECT_EQ(cut, std::set<std::string>{});
  EXPECT_EQ(CutShort(*spending->Figures), std::vector<std::string>{});
  // The month's name is whole in its chooser.
  const QComboBox* month = spending->Month;
  // Measures the month selected now, not the other entries of the list.
  EXPECT_LE(month->fontMetrics().horizontalAdvance(month->currentText()),
            month->contentsRect().width());
}

}  // namespace
