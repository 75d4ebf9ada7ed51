// SPDX-License-Identifier: GPL-3.0-or-later
// Start and exit: loading at start, both windows' exits, closing through the frame, and the
// keyboard focus of a freshly shown window.
#include <sys/stat.h>

#include <optional>

#include "storage/BudgetFormat.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/Title.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

// Runs the start and the ends of a session against a real Budget.dta in the test's folder. Start
// loads the file into the shared state table, builds the start window and then the work window
// over that table, and links the two; a test that needs a file on disk therefore writes it before
// calling Start. The tests then press buttons, close windows or send keys, and check three
// results: whether the application was asked to terminate, what the folder holds, and which
// reports or questions appeared. The last group changes the file between loading and saving.
const std::string FoodAndRent =
    "2\r\n 3.05000000000000E+0001\r\nFood\r\n120\r\n50\r\n 7.00000000000000E+0000\r\n"
    "Rent\r\n-15\r\n400\r\n 3.05000000000000E+0001\r\n";

class ExitTest : public WorkWindowTest {
 protected:
  std::filesystem::path BudgetPath() const { return folder / "Budget.dta"; }
  // The table is loaded before the work window is built on the same state. The start window gets
  // only a bare pointer to the work window, which the fixture goes on owning.
  void Start() {
    state.File.LoadBudgetAtStart(state.Table);
    title = std::make_unique<TTitlePage>();
    window = std::make_unique<TBudgetData>(state, dialogs);
    title->WorkWindow = window.get();
  }
  void TearDown() override {
    // The start window goes first because it holds a bare pointer to the work window, so it must
    // not outlive it.
    title.reset();
    WorkWindowTest::TearDown();
  }
  std::unique_ptr<TTitlePage> title;
};

TEST_F(ExitTest, AMissingFileGivesThePlaceholderRows) {
  Start();
  EXPECT_EQ(Cell(0, 1), "Budget.dta file missing");
  EXPECT_EQ(Cell(0, 2), "Reload default and Exit");
  EXPECT_EQ(Cell(0, 3), "With Save. Then restart.");
  EXPECT_EQ(Cell(2, 1), "1");
  EXPECT_EQ(Total(3), "Weekly");
  EXPECT_TRUE(reports.empty());
}

TEST_F(ExitTest, TheFileFillsTheWorkWindowAndTheStartWindowIsTheMainWindow) {
  WriteFile(BudgetPath(), FoodAndRent);
  Start();
  EXPECT_EQ(forms::Application::MainForm(), title.get());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(Cell(0, 2), "Rent");
  EXPECT_EQ(Cell(1, 2), "-15");
}

TEST_F(ExitTest, ContinueShowsTheOneWorkWindowInFront) {
  Start();
  title->show();
  QTest::mouseClick(title->Continue, Qt::LeftButton);
  EXPECT_TRUE(window->isVisible());
  QTest::mouseClick(title->Continue, Qt::LeftButton);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(title->isVisible());
  EXPECT_FALSE(forms::Application::TerminateRequested());
}

// Minimised, also when it was maximised before: Continue brings the window back as it was,
// in front and active.
TEST_F(ExitTest, ContinueRestoresAMinimisedWorkWindowRaisedAndActive) {
  Start();
  title->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(title.get()));
  for (const Qt::WindowStates before :
       {Qt::WindowStates(), Qt::WindowStates(Qt::WindowMaximized)}) {
    SCOPED_TRACE(before ? "maximised" : "normal");
    window->setWindowState(before);
    Press(title->Continue);
    // Keeping the earlier flags beside the minimised one lets the maximised round return to
    // maximised rather than to normal size.
    window->setWindowState(before | Qt::WindowMinimized);
    // The start window is made active first, so that the work window being active at the end can
    // only come from the second Continue.
    QApplication::setActiveWindow(title.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(title.get()));

    Press(title->Continue);

    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(window->windowState() & Qt::WindowMaximized, before & Qt::WindowMaximized);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(QApplication::activeWindow(), window.get());
  }
}

TEST_F(ExitTest, ExitWithSaveWritesTheTableAndEnds) {
  WriteFile(BudgetPath(), FoodAndRent);
  Start();
  // Food's balance is 120 in the file. Changing it in the table alone shows that the exit writes
  // the table in memory, and the comparison below covers the whole file text.
  state.Table.CatBalance[1] = 7;
  Press(window->Exit);
  EXPECT_TRUE(forms::Application::TerminateRequested());
  CategoryTable expected = ParseBudget(FoodAndRent);
  expected.CatBalance[1] = 7;
  EXPECT_EQ(ReadFile(BudgetPath()), FormatBudget(expected));
  EXPECT_TRUE(reports.empty());
}

TEST_F(ExitTest, ExitWithSaveOnAReadOnlyFileReportsAndGoesOn) {
  WriteFile(BudgetPath(), FoodAndRent);
  ::chmod(BudgetPath().c_str(), 0444);
  Start();
  state.Table.CatBalance[1] = 7;
  Press(window->Exit);
  EXPECT_EQ(reports, std::vector<std::string>{"File access denied."});
  EXPECT_FALSE(forms::Application::TerminateRequested());
  EXPECT_EQ(ReadFile(BudgetPath()), FoodAndRent);
  // The failed save leaves the edit in memory: the file still says 120 while the table keeps 7.
  EXPECT_EQ(state.Table.CatBalance[1], 7);
}

TEST_F(ExitTest, AnUnreadableFileIsKeptAsBudgetBadAtTheNextSave) {
  // The count promises two categories, but the text stops after the first one's name and one
  // number, so loading falls back to the placeholder rows.
  const std::string damaged = "2\r\n7\r\nFood\r\n12.5\r\n";
  WriteFile(BudgetPath(), damaged);
  Start();
  EXPECT_EQ(Cell(0, 1), "Budget.dta file missing");
  Press(window->Exit);
  EXPECT_TRUE(forms::Application::TerminateRequested());
  EXPECT_EQ(ReadFile(folder / "Budget.bad"), damaged);
  EXPECT_EQ(ReadFile(BudgetPath()), FormatBudget(state.Table));
}

TEST_F(ExitTest, ExitWithoutSaveAndTheStartWindowsExitLeaveTheFile) {
  WriteFile(BudgetPath(), FoodAndRent);
  Start();
  state.Table.CatBalance[1] = 7;
  Press(window->btnExitNoSave);
  EXPECT_TRUE(forms::Application::TerminateRequested());
  // The first exit has already set the termination request. Without clearing it, the check after
  // the second exit would pass whatever that button did.
  forms::Application::Reset();
  forms::Application::RegisterForm(title.get());
  Press(title->Exit);
  EXPECT_TRUE(forms::Application::TerminateRequested());
  EXPECT_EQ(ReadFile(BudgetPath()), FoodAndRent);
}

TEST_F(ExitTest, ClosingTheWorkWindowOnlyHidesItAndClosingTheStartWindowEnds) {
  Start();
  title->show();
  Press(title->Continue);
  window->BudData->SetRow(2);
  window->close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(forms::Application::TerminateRequested());
  Press(title->Continue);
  EXPECT_TRUE(window->isVisible());
  // The row chosen before closing is still selected, so Continue showed the same window again and
  // did not build a new one.
  EXPECT_EQ(window->BudData->Row(), 2);
  title->close();
  EXPECT_TRUE(forms::Application::TerminateRequested());
  EXPECT_FALSE(std::filesystem::exists(BudgetPath()));
}

TEST_F(ExitTest, EnterOnTheFreshStartWindowEnds) {
  Start();
  title->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(title.get()));
  ASSERT_EQ(QApplication::focusWidget(), title->Exit);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(forms::Application::TerminateRequested());
}

TEST_F(ExitTest, EnterOnTheFreshWorkWindowSavesAndEnds) {
  Start();
  title->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(title.get()));
  Press(title->Continue);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ASSERT_EQ(QApplication::focusWidget(), window->Exit);
  // Key_Enter is the keypad key, while the start window's test sends Key_Return; between them both
  // keys are covered.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
  EXPECT_TRUE(forms::Application::TerminateRequested());
  EXPECT_TRUE(std::filesystem::exists(BudgetPath()));
}

TEST_F(ExitTest, SpacePressesAFocusedButton) {
  Start();
  window->show();
  window->btnExitNoSave->setFocus();
  QTest::keyClick(window->btnExitNoSave, Qt::Key_Space);
  EXPECT_TRUE(forms::Application::TerminateRequested());
}

// Budget.dta as another program may leave it after the start: it appeared where there was
// none, was replaced, or was removed. Only Yes writes; No leaves the folder as it was.
struct Change {
  const char* what;
  bool fileAtStart;
  std::optional<std::string> after;  // nothing: removed
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Change.
// It makes a failing case show its short name.
void PrintTo(const Change& change, std::ostream* out) { *out << change.what; }

// A well-formed budget with one category, different from FoodAndRent, so the text read back tells
// whose version is on disk.
const std::string Theirs = "1\r\n7\r\nTheirs\r\n10\r\n5\r\n7\r\n";

class ChangedOnDiskExit : public ExitTest,
                          public testing::WithParamInterface<std::tuple<Change, bool>> {};

TEST_P(ChangedOnDiskExit, ReplacesTheFileOnlyAfterYes) {
  const auto& [change, yes] = GetParam();
  if (change.fileAtStart) WriteFile(BudgetPath(), FoodAndRent);
  Start();
  if (change.after) {
    WriteFile(BudgetPath(), *change.after);
  } else {
    std::filesystem::remove(BudgetPath());
  }
  // The answer is set before the press because the question comes up while the exit is being
  // handled.
  dialogs.Reply(yes ? forms::Dialogs::Answer::Yes : forms::Dialogs::Answer::No);
  Press(window->Exit);
  EXPECT_EQ(dialogs.questions,
            std::vector<std::string>{"Budget.dta was changed by another program after "
                                     "Brindlow read it. Replace it with this budget?"});
  // No also cancels the exit: the session goes on and the table can still be saved later.
  EXPECT_EQ(forms::Application::TerminateRequested(), yes);
  if (yes) {
    EXPECT_EQ(ReadFile(BudgetPath()), FormatBudget(state.Table));
  } else if (change.after) {
    EXPECT_EQ(ReadFile(BudgetPath()), *change.after);
  } else {
    EXPECT_FALSE(std::filesystem::exists(BudgetPath()));
  }
  // The other version is kept when it is replaced.
  EXPECT_EQ(std::filesystem::exists(folder / "Budget.backups"), yes && change.after);
  // Declining is not an error, so neither answer produces a report.
  EXPECT_TRUE(reports.empty());
}

// Three changes times two answers give six runs. A backup is expected in two of them, appeared and
// replaced with Yes; after a removal there is no other version to keep.
INSTANTIATE_TEST_SUITE_P(Changes, ChangedOnDiskExit,
                         testing::Combine(testing::Values(Change{"appeared", false, Theirs},
                                                          Change{"replaced", true, Theirs},
                                                          Change{"removed", true, std::nullopt}),
                                          testing::Bool()));

}  // namespace
