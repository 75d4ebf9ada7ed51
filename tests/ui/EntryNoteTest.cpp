// SPDX-License-Identifier: GPL-3.0-or-later
// Edit > "Date and Note of Last Entry...": the last typed deposit or expense gets a booking
// date and a payee or note on all its rows, as one undo step, and keeps them when saved.
#include <QUndoStack>

#include "ledger/Spending.h"
#include "storage/HistoryFile.h"
#include "tests/support/HistoryRows.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/SessionHistory.h"

using namespace ledger;

namespace {

class EntryNoteTest : public WorkWindowTest {
 protected:
  void SetUp() override {
    WorkWindowTest::SetUp();
    clock.now = TestClock::LocalTime(2026, 3, 2, 9, 30, 0);
    Open(MakeTable({{"Food", 100, 300, Monthly}, {"Caf\xE9", 20, 100, Monthly}}));
    ShowWindow();
  }
  // An expense of 30: 25 from Food, 5 from the café.
  void SplitExpense() {
    Expense("30");
    ByHandEntry(1, "25");
    ByHandEntry(2, "5");
  }
  void GiveDateAndNote(const std::string& date, const std::string& note) {
    dialogs.Answer(date);
    dialogs.Answer(note);
    Choose("mnuDateAndNote");
  }
  QUndoStack* Undo() const { return window->findChild<QUndoStack*>(); }
};

TEST_F(EntryNoteTest, TheLastEntrysRowsTakeTheDateAndNoteAsOneUndoStep) {
  Deposit("10");
  Pick(window->grpDistribute, 0);
  SplitExpense();
  const int steps = Undo()->count();
  const std::size_t asked = dialogs.asked.size();
  GiveDateAndNote("2026-02-27", "Caf\xE9 Kranz receipt");
  ASSERT_TRUE(reports.empty()) << reports.front();
  EXPECT_EQ(dialogs.asked.at(asked).prompt,
            "Booking date of the Expense 30 from Food and more (YYYY-MM-DD):");
  EXPECT_EQ(dialogs.asked.at(asked).defaultText, "2026-03-02");
  ASSERT_EQ(state.PendingHistory.size(), 4u);
  for (std::size_t i : {0u, 1u}) {
    EXPECT_EQ(state.PendingHistory[i].Date, "") << "the deposit's rows keep none";
  }
  for (std::size_t i : {2u, 3u}) {
    EXPECT_EQ(state.PendingHistory[i].Date, "2026-02-27");
    EXPECT_EQ(state.PendingHistory[i].Payee, "Caf\xC3\xA9 Kranz receipt");
    EXPECT_EQ(MonthOf(state.PendingHistory[i]), "2026-02");
  }
  EXPECT_EQ(Undo()->count(), steps + 1);
  EXPECT_EQ(Undo()->undoText(), "Date and Note");
  Choose("mnuUndo");
  EXPECT_EQ(state.PendingHistory[2].Date, "");
  EXPECT_EQ(state.PendingHistory[3].Payee, "");
  EXPECT_EQ(MonthOf(state.PendingHistory[3]), "2026-03");
  Choose("mnuRedo");
  EXPECT_EQ(state.PendingHistory[3].Date, "2026-02-27");

  // Asked again, the answers start from what it has.
  GiveDateAndNote("2026-02-26", "Kranz");
  EXPECT_EQ(dialogs.asked.at(asked + 2).defaultText, "2026-02-27");
  EXPECT_EQ(dialogs.asked.at(asked + 3).defaultText, "Caf\xE9 Kranz receipt");
  ui::SaveWithHistory(state);
  const std::vector<HistoryRow> saved = storage::HistoryFile(folder).Read();
  ASSERT_EQ(saved.size(), 4u);
  EXPECT_EQ(saved[3].Date, "2026-02-26");
  EXPECT_EQ(saved[3].Payee, "Kranz");
  EXPECT_EQ(saved[3].Import, "");
}

TEST_F(EntryNoteTest, WithoutATypedEntryOrWithNoDateNothingChanges) {
  Choose("mnuDateAndNote");
  EXPECT_EQ(reports, std::vector<std::string>{
                         "This session has no deposit or expense to give a date and note."});
  SplitExpense();
  const int steps = Undo()->count();
  dialogs.Answer("27.02.2026");
  Choose("mnuDateAndNote");
  EXPECT_EQ(reports.back(), "\"27.02.2026\" is no date of the form 2026-03-31.");
  dialogs.Cancel();
  Choose("mnuDateAndNote");
  EXPECT_EQ(Undo()->count(), steps);
  EXPECT_EQ(state.PendingHistory.back().Date, "");
  EXPECT_TRUE(state.Notes.empty());
}

}  // namespace
