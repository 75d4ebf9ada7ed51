// SPDX-License-Identifier: GPL-3.0-or-later
// A long random session on the work window: every handler through its control, undo and
// redo among them, dialogs answered at random from valid and invalid texts, and the ledger's
// invariants checked after every step. At the end every step is undone and then redone. The
// seed is printed; BRINDLOW_SEED=<seed> replays the same session.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QUndoStack>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "ledger/BudgetArithmetic.h"
#include "ledger/PeriodTable.h"
#include "storage/BudgetFormat.h"
#include "storage/EInOutError.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/HelpTopics.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

constexpr int Steps = 10000;

std::uint64_t SeedOfRun() {
  if (const char* replay = std::getenv("BRINDLOW_SEED")) return std::strtoull(replay, nullptr, 10);
  return std::random_device{}();
}

const std::set<std::string> KnownReports = {
    "Balance out of range.",
    "Balance To Distribute out of range.",
    "A budget holds at most 100 categories.",
    "The total budget is not above 0; distribute this deposit to selected categories.",
    "File not found.",
    "Text greater than 32K.",
    "Invalid numeric input.",
};

// Texts a user may type where a number is asked: valid ones, refused ones and the edges.
const std::vector<std::string> OddNumbers = {
    "-1",          "70000",     "40000", "$FFFF", "$1F",       "-$10",        "+7",
    "  42",        "42 ",       "abc",   "",      " ",         "+0000000001", "2147483648",
    "-2147483648", "$FFFFFFFF", "12.5",  "32767", "-32768",    "0",           "-5",
    "         42", "$",         "-",     "1e3",   "$80000000", "0042"};

// Names a user may type: long ones, blanks, CR and Ctrl-Z that the table removes, 8-bit text.
const std::vector<std::string> OddNames = {"Food",
                                           "Rent",
                                           "",
                                           " ",
                                           "  padded  ",
                                           "A\rB",
                                           "\r",
                                           "\x1a",
                                           "Ctrl\x1aZ in it",
                                           "Caf\xE9",
                                           "tab\there",
                                           "line\nfeed",
                                           std::string(25, 'N'),
                                           std::string(30, 'L'),
                                           std::string(255, 'W'),
                                           "\r\r\x1a\x1a\r"};

// The session's folder lacks one text and holds one too large for the pane.
constexpr const char* MissingHelp = "Contact.txt";
constexpr const char* OversizedHelp = "Ombudsmn.txt";

// Answers every dialog at once from the session's random source, and notes what it answered.
class RandomDialogs : public forms::Dialogs {
 public:
  RandomDialogs(std::mt19937_64& random, const BudgetState& state)
      : random_(random), state_(state) {}

  using forms::Dialogs::InputBox;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& defaultText, const std::string&) override {
    if (Chance(0.1)) {
      answers.push_back("\"" + caption + "\" -> Cancel");
      return std::nullopt;
    }
    const bool name = prompt.find("name") != std::string::npos;
    std::string answer = Chance(0.15) ? defaultText
                         : name       ? Name(defaultText)
                                      : Number(defaultText);
    answers.push_back("\"" + caption + "\" -> \"" + answer + "\"");
    return answer;
  }

  Answer Confirm(const std::string& question) override {
    const Answer answer =
        std::array{Answer::Yes, Answer::Yes, Answer::No, Answer::Cancel}[Below(4)];
    lastConfirmation = answer;
    answers.push_back("\"" + question + "\" -> " +
                      (answer == Answer::Yes  ? "Yes"
                       : answer == Answer::No ? "No"
                                              : "Cancel"));
    return answer;
  }

  Answer ConfirmYesNo(const std::string& question) override {
    const Answer answer = Below(2) == 0 ? Answer::Yes : Answer::No;
    answers.push_back("\"" + question + "\" -> " + (answer == Answer::Yes ? "Yes" : "No"));
    return answer;
  }

  // Offered only at start, which the session does not go through.
  Answer Offer(const std::string& message, const std::string&, const std::string&) override {
    ADD_FAILURE() << "unexpected offer \"" << message << "\"";
    return Answer::No;
  }

  // The session opens no report, so no file dialog.
  std::optional<std::filesystem::path> SaveFileName(const std::string& caption,
                                                    const std::filesystem::path&) override {
    ADD_FAILURE() << "unexpected file dialog \"" << caption << "\"";
    return std::nullopt;
  }
  std::vector<std::filesystem::path> OpenFileNames(const std::string& caption,
                                                   const std::filesystem::path&) override {
    ADD_FAILURE() << "unexpected file dialog \"" << caption << "\"";
    return {};
  }

  std::vector<std::string> answers;  // of the present step
  std::optional<Answer> lastConfirmation;

 private:
  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::string Number(const std::string& defaultText) {
    switch (Below(6)) {
      case 0:
        return OddNumbers[Below(OddNumbers.size())];
      case 1:
        return std::to_string(Between(-32768, 32767));
      case 2:
        return defaultText;
      // What is left to hand out, or part of it, so that by-hand work flows come to an end.
      case 3:
        return std::to_string(state_.BalToDist);
      case 4:
        return std::to_string(state_.BalToDist / 2);
      default:
        return std::to_string(Between(-50, 500));
    }
  }

  std::string Name(const std::string& defaultText) {
    switch (Below(4)) {
      case 0:
        return OddNames[Below(OddNames.size())];
      case 1:
        return defaultText + "x";
      case 2:
        return defaultText + std::string(Below(8), 'y');  // 25 equal characters, then more
      default: {
        std::string name(Below(30), ' ');
        for (char& c : name) c = static_cast<char>(Between(32, 126));
        return name;
      }
    }
  }

  std::mt19937_64& random_;
  const BudgetState& state_;
};

std::int32_t SumOfBalances(const CategoryTable& table) {
  std::int32_t sum = 0;
  for (int p = 1; p <= table.CatCount; ++p) sum += table.CatBalance[static_cast<std::size_t>(p)];
  return sum;
}

// The fields in use that differ, as "balance 3, budget 1": what a step changed.
std::string Changes(const CategoryTable& before, const CategoryTable& after) {
  std::ostringstream out;
  if (before.CatCount != after.CatCount) out << "count ";
  if (before.TotalsPeriod != after.TotalsPeriod) out << "totals period ";
  for (std::size_t p = 1; p <= static_cast<std::size_t>(std::min(before.CatCount, after.CatCount));
       ++p) {
    if (before.CatName[p] != after.CatName[p]) out << "name " << p << " ";
    if (before.CatBalance[p] != after.CatBalance[p]) out << "balance " << p << " ";
    if (before.CatBudget[p] != after.CatBudget[p]) out << "budget " << p << " ";
    if (before.CatPeriod[p] != after.CatPeriod[p]) out << "period " << p << " ";
  }
  return out.str();
}

// A table near the capacity, so that the session meets the limit of 100 categories.
CategoryTable StartTable(std::mt19937_64& random) {
  CategoryTable table;
  table.TotalsPeriod = PeriodTable[2].days;
  table.CatCount = 97;
  for (std::size_t p = 1; p <= 97; ++p) {
    table.CatName[p] =
        p % 10 == 0 ? "Caf\xE9 " + std::to_string(p) : "Category " + std::to_string(p);
    table.CatBalance[p] =
        static_cast<Amount>(std::uniform_int_distribution<int>(-200, 2000)(random));
    table.CatBudget[p] = static_cast<Amount>(std::uniform_int_distribution<int>(-20, 300)(random));
    table.CatPeriod[p] = PeriodTable[p % PeriodTable.size()].days;
  }
  return table;
}

class RandomSessionTest : public WorkWindowTest {
 protected:
  struct Command {
    const char* name;
    int weight;
    std::function<bool()> available;
    std::function<void()> run;
    bool pressesAnExit = false;  // the one kind of command that may leave the focus on an exit
  };
  enum class EditBy { DoubleClick, Handler, Key };

  void SetUp() override {
    WorkWindowTest::SetUp();
    std::cout << "random session seed " << seed << " (BRINDLOW_SEED=" << seed << " replays it)\n";
    RecordProperty("seed", std::to_string(seed));
    forms::Application::SetExceptionSink(
        [this](const QString& text) { stepReports.push_back(text.toStdString()); });
    for (const HelpTopic& topic : HelpTopics)
      std::filesystem::copy_file(std::filesystem::path(BRINDLOW_SOURCE_HELP) / topic.file,
                                 folder / topic.file);
    std::filesystem::remove(folder / MissingHelp);
    WriteFile(folder / OversizedHelp, std::string(40000, 'x'));

    // Ten thousand commands, each kept for recovery: synced, they would take most of the time.
    files.syncsNothing = true;
    startBytes = FormatBudget(StartTable(random));
    WriteFile(BudgetPath(), startBytes);
    state.File.LoadBudgetAtStart(state.Table);
    window = std::make_unique<TBudgetData>(state, randomDialogs);
    ShowWindow();
    // Active, so that the undo and redo keys reach the window's menu.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    undoStack = window->findChild<QUndoStack*>();
    ASSERT_NE(undoStack, nullptr);
    tableAtStep = {state.Table};
  }

  std::filesystem::path BudgetPath() const { return folder / "Budget.dta"; }
  bool Shown(QWidget* control) const { return control->isVisibleTo(window.get()); }
  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  }

  // A cell of a grid brought into view first, as a user would scroll to it.
  std::pair<QWidget*, QPoint> CellCentre(forms::StringGrid* grid, int col, int row) {
    if (row >= grid->FixedRows()) grid->scrollToItem(grid->item(row - grid->FixedRows(), col));
    return grid->CellCentre(col, row);
  }
  void ClickAt(forms::StringGrid* grid, int col, int row) {
    const auto [widget, at] = CellCentre(grid, col, row);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  }
  int AnyRow() {
    return static_cast<int>(Below(static_cast<std::size_t>(window->BudData->RowCount())));
  }
  int AnyCol() { return static_cast<int>(Below(4)); }

  void ExpectReports(const std::vector<std::string>& expected) {
    EXPECT_EQ(stepReports, expected) << "reports of the step";
  }

  std::vector<Command> Commands();
  void CheckInvariants();
  std::string StepLog(int step, const char* command) const;

  // Commands whose checks need more than the invariants.
  void Add();
  void ReloadPriorData();
  void EditCell(EditBy by);
  void KeyOnTheFocus();
  bool FocusOnAnExit() const {
    return window->focusWidget() == window->Exit || window->focusWidget() == window->btnExitNoSave;
  }
  void PickPeriod();
  void Distribute();
  void ByHandStep();
  void ExitWithSave();
  void ExitWithoutSave();
  void Help(const HelpTopic& topic);
  void ChangeTheFile();
  void UndoOrRedo(bool undo);
  void CheckOneStep(const Command& command, int index, const CategoryTable& before,
                    const QUndoCommand* topBefore, const QString& stepBefore);
  void UndoAndRedoEverything();

  const std::uint64_t seed = SeedOfRun();
  std::mt19937_64 random{seed};
  RandomDialogs randomDialogs{random, state};
  std::string startBytes;
  std::vector<std::string> stepReports;  // of the present step
  std::map<std::string, int> reportCounts;
  QUndoStack* undoStack = nullptr;
  // The table as each step on the undo stack left it; the first one as loaded.
  std::vector<CategoryTable> tableAtStep;
  // Whether the stack was full and forgot its oldest steps.
  bool forgotten = false;
};

std::vector<RandomSessionTest::Command> RandomSessionTest::Commands() {
  const auto always = [] { return true; };
  const auto press = [this](QPushButton* button) { return [this, button] { Press(button); }; };
  const auto shown = [this](QWidget* control) {
    return [this, control] { return Shown(control); };
  };
  const auto choose = [this](const char* action) { return [this, action] { Choose(action); }; };
  std::vector<Command> commands = {
      {"click a category cell", 12, always,
       [this] { ClickAt(window->BudData, AnyCol(), AnyRow()); }},
      {"move with a key", 4, always,
       [this] {
         const Qt::Key keys[] = {Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Left, Qt::Key_Right,
                                 Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
         QTest::keyClick(window->BudData, keys[Below(std::size(keys))],
                         Below(3) == 0 ? Qt::ControlModifier : Qt::NoModifier);
       }},
      {"click a totals cell", 4, always, [this] { ClickAt(window->Totals, AnyCol(), 0); }},
      {"pick a period", 8, always, [this] { PickPeriod(); }},
      {"double-click a cell", 10, always, [this] { EditCell(EditBy::DoubleClick); }},
      {"choose a cell, then BudDataDblClick", 4, always, [this] { EditCell(EditBy::Handler); }},
      {"choose a cell, then Enter or F2", 6, always, [this] { EditCell(EditBy::Key); }},
      {"Enter or Space on the focused control", 10, [this] { return !FocusOnAnExit(); },
       [this] { KeyOnTheFocus(); }},
      {"Add", 7, always, [this] { Add(); }},
      {"Delete", 5, always, press(window->CatDelete)},
      {"Rename", 4, always, press(window->btnRename)},
      {"Move Up", 3, always, press(window->btnUP)},
      {"Move Down", 3, always, press(window->btnDOWN)},
      {"Reload Prior Data", 2, always, [this] { ReloadPriorData(); }},
      {"Reload Default Data", 1, always, choose("mnuDefaultData")},
      {"Clear All Data", 1, always, choose("mnuClearData")},
      {"Clear All Categories", 1, always, choose("mnuClearCatsData")},
      {"Deposit", 7, shown(window->btnDeposit), press(window->btnDeposit)},
      {"Expense", 6, shown(window->btnExpense), press(window->btnExpense)},
      {"Distribute to:", 8, shown(window->grpDistribute), [this] { Distribute(); }},
      {"by-hand step", 14, shown(window->btnEnterDepExp), [this] { ByHandStep(); }},
      {"Close Help (menu)", 1, always, choose("mnuCloseHelp")},
      {"Close Help (button)", 2, shown(window->btnCloseHelp), press(window->btnCloseHelp)},
      {"Exit with Save", 1, always, [this] { ExitWithSave(); }, true},
      {"Exit w/o Save", 1, always, [this] { ExitWithoutSave(); }, true},
      {"UpDateScreen", 1, always,
       [this] { window->UpDateScreen(*window->BudData, *window->Totals); }},
      {"Budget.dta changed outside", 1, always, [this] { ChangeTheFile(); }},
      {"Undo", 8, [this] { return undoStack->canUndo(); }, [this] { UndoOrRedo(true); }},
      {"Redo", 12, [this] { return undoStack->canRedo(); }, [this] { UndoOrRedo(false); }},
  };
  for (const HelpTopic& topic : HelpTopics)
    commands.push_back({topic.item, 1, always, [this, &topic] { Help(topic); }});
  return commands;
}

void RandomSessionTest::CheckInvariants() {
  const CategoryTable& table = state.Table;
  ASSERT_GE(table.CatCount, 1);
  ASSERT_LE(table.CatCount, MaxCategories);

  // The grids show the table.
  ASSERT_EQ(window->BudData->RowCount(), table.CatCount + 1);
  EXPECT_GE(window->BudData->Row(), 1);
  for (int p = 1; p <= table.CatCount; ++p) {
    const auto i = static_cast<std::size_t>(p);
    EXPECT_EQ(Cell(0, p), table.CatName[i]) << "row " << p;
    EXPECT_EQ(Cell(1, p), AmountText(table.CatBalance[i])) << "row " << p;
    EXPECT_EQ(Cell(2, p), AmountText(table.CatBudget[i])) << "row " << p;
    EXPECT_EQ(Cell(3, p), PeriodNameOf(table.CatPeriod[i]).value_or("?")) << "row " << p;
  }
  EXPECT_EQ(table.TotalBalance, SumOfBalances(table));
  EXPECT_EQ(Total(1), AmountText(table.TotalBalance));
  EXPECT_EQ(Total(2), AmountText(table.TotalBudget));
  EXPECT_EQ(Total(3), PeriodNameOf(table.TotalsPeriod).value_or("?"));

  // The help pane is shown or closed as a whole.
  EXPECT_EQ(Shown(window->memoDisplay), Shown(window->btnCloseHelp));

  // The work flow's controls say which of its four states holds.
  const bool depositing = state.DepositAmount > 0, spending = state.ExpenseAmount > 0;
  ASSERT_FALSE(depositing && spending);
  const bool byHandShown = Shown(window->btnEnterDepExp);
  EXPECT_EQ(Shown(window->lblBalToDist), byHandShown);
  EXPECT_EQ(Shown(window->editBalToDist), byHandShown);
  EXPECT_EQ(Shown(window->btnDeposit), !depositing && !spending);
  EXPECT_EQ(Shown(window->btnExpense), !depositing && !spending);
  if (!depositing && !spending) {
    EXPECT_FALSE(Shown(window->grpDistribute));
    EXPECT_FALSE(byHandShown);
  } else if (Shown(window->grpDistribute)) {
    EXPECT_TRUE(depositing);
    EXPECT_FALSE(byHandShown);
    EXPECT_EQ(window->grpDistribute->ItemIndex(), -1);
  } else {
    EXPECT_TRUE(byHandShown);
    EXPECT_NE(state.BalToDist, 0);
    EXPECT_EQ(window->editBalToDist->text().toStdString(), AmountText(state.BalToDist));
  }
  // The step the amounts give is the one on screen.
  const Step step = state.CurrentStep();
  EXPECT_EQ(Shown(window->grpDistribute), step == Step::Choosing);
  EXPECT_EQ(byHandShown, step == Step::DepositByHand || step == Step::ExpenseByHand);

  // The keyboard focus is never left in a hidden control.
  QWidget* focused = window->focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_TRUE(Shown(focused)) << "focus in hidden " << focused->objectName().toStdString();

  for (const std::string& report : stepReports)
    EXPECT_TRUE(KnownReports.count(report)) << "unknown report \"" << report << "\"";
}

void RandomSessionTest::Add() {
  const bool full = state.Table.CatCount == MaxCategories;
  const CategoryTable before = state.Table;
  Press(window->CatAdd);
  if (full) {
    ExpectReports({"A budget holds at most 100 categories."});
    EXPECT_TRUE(randomDialogs.answers.empty()) << "no dialog on a full table";
    EXPECT_EQ(Changes(before, state.Table), "");
  } else {
    ExpectReports({});
  }
}

void RandomSessionTest::ReloadPriorData() {
  const CategoryTable before = state.Table;
  randomDialogs.lastConfirmation.reset();
  Choose("mnuPriorData");
  EXPECT_FALSE(Shown(window->memoDisplay)) << "the data menu closes the help pane";
  if (randomDialogs.lastConfirmation != forms::Dialogs::Answer::Yes) {
    ExpectReports({});
    EXPECT_EQ(Changes(before, state.Table), "");
    return;
  }
  if (!std::filesystem::exists(BudgetPath())) {
    ExpectReports({"File not found."});
    EXPECT_EQ(Changes(before, state.Table), "") << "a failed reload changes nothing";
    return;
  }
  const std::string bytes = ReadFile(BudgetPath());
  try {
    EXPECT_EQ(FormatBudget(state.Table), FormatBudget(ParseBudget(bytes)));
    ExpectReports({});
  } catch (const EInOutError& error) {
    ExpectReports({EInOutError::MessageOf(error.Code()) + "."});
    EXPECT_EQ(Changes(before, state.Table), "") << "a failed reload changes nothing";
  }
}

void RandomSessionTest::EditCell(EditBy by) {
  const int col = Below(3) == 0 ? AnyCol() : 1 + static_cast<int>(Below(2));
  const int row = AnyRow();
  const CategoryTable before = state.Table;
  if (by == EditBy::DoubleClick) {
    const auto [widget, at] = CellCentre(window->BudData, col, row);
    DoubleClickAt(widget, at);
  } else {
    ClickAt(window->BudData, col, row);
    if (by == EditBy::Handler) {
      forms::RunHandler(window->BudData, [this] { window->BudDataDblClick(); });
    } else {
      const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F2};
      QTest::keyClick(window->BudData, keys[Below(std::size(keys))]);
    }
  }
  // The cell edited is the current one, wherever the double-click landed.
  const int r = window->BudData->Row(), c = window->BudData->Col();
  const std::string changes = Changes(before, state.Table);
  const std::string own = (c == 1 ? "balance " : "budget ") + std::to_string(r) + " ";
  if (c == 1 || c == 2) {
    EXPECT_EQ(randomDialogs.answers.size(), 1u) << "one dialog for an amount cell";
    // The budget guard may set entry 1's budget as well.
    const bool guard = changes == "budget 1 " || changes == "budget 1 " + own;
    EXPECT_TRUE(changes.empty() || changes == own || (c == 2 && guard)) << "changed: " << changes;
  } else {
    EXPECT_TRUE(randomDialogs.answers.empty()) << "no dialog for a name or period cell";
    EXPECT_EQ(changes, "");
  }
  ExpectReports({});
}

void RandomSessionTest::PickPeriod() {
  const int pick = static_cast<int>(Below(PeriodTable.size()));
  const bool changesSelection = window->grpBudgetPeriods->ItemIndex() != pick;
  const CategoryTable before = state.Table;
  Pick(window->grpBudgetPeriods, pick);
  EXPECT_EQ(window->grpBudgetPeriods->ItemIndex(), pick);
  if (!changesSelection) {
    EXPECT_EQ(Changes(before, state.Table), "") << "picking the selected item does nothing";
  } else if (state.PeriodTarget == Target::TotalsRow) {
    EXPECT_EQ(state.Table.TotalsPeriod, PeriodTable[static_cast<std::size_t>(pick)].days);
  } else {
    const auto r = static_cast<std::size_t>(window->BudData->Row());
    EXPECT_EQ(state.Table.CatPeriod[r], PeriodTable[static_cast<std::size_t>(pick)].days);
  }
  ExpectReports({});
}

void RandomSessionTest::Distribute() {
  const int item = static_cast<int>(Below(2));
  const CategoryTable before = state.Table;
  const Amount deposit = state.DepositAmount;
  Pick(window->grpDistribute, item);
  if (item == 1) {
    EXPECT_EQ(state.BalToDist, deposit);
    EXPECT_EQ(Changes(before, state.Table), "");
    ExpectReports({});
  } else if (stepReports.empty()) {
    // Shared out exactly: the balances together gain the whole deposit.
    EXPECT_EQ(SumOfBalances(state.Table), SumOfBalances(before) + deposit);
    EXPECT_EQ(state.DepositAmount, 0);
  } else {
    EXPECT_EQ(stepReports.size(), 1u);
    EXPECT_TRUE(
        stepReports[0] == "Balance out of range." ||
        stepReports[0] ==
            "The total budget is not above 0; distribute this deposit to selected categories.")
        << stepReports[0];
    EXPECT_EQ(Changes(before, state.Table), "") << "a refused distribution changes nothing";
    EXPECT_EQ(state.DepositAmount, deposit);
  }
}

void RandomSessionTest::ByHandStep() {
  const bool deposit = state.DepositAmount > 0;
  const auto kept = [&] {
    const std::int32_t sum = SumOfBalances(state.Table);
    return deposit ? sum + state.BalToDist : sum - state.BalToDist;
  };
  const std::int32_t before = kept();
  const CategoryTable table = state.Table;
  Press(window->btnEnterDepExp);
  EXPECT_EQ(kept(), before) << (deposit ? "balances + BalToDist" : "balances - BalToDist");
  const std::string changes = Changes(table, state.Table);
  EXPECT_TRUE(changes.empty() ||
              changes == "balance " + std::to_string(window->BudData->Row()) + " ")
      << "changed: " << changes;
  EXPECT_TRUE(stepReports.empty() ||
              stepReports == std::vector<std::string>{"Balance out of range."} ||
              stepReports == std::vector<std::string>{"Balance To Distribute out of range."});
}

// Whatever has the focus, as the user left it: one key there never ends the session.
void RandomSessionTest::KeyOnTheFocus() {
  QTest::keyClick(window->focusWidget(), Below(2) == 0 ? Qt::Key_Return : Qt::Key_Space);
  EXPECT_FALSE(forms::Application::TerminateRequested()) << "one key ended the session";
}

// Whether some file under folder holds exactly bytes.
bool SomeFileHolds(const std::filesystem::path& folder, const std::string& bytes) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && ReadFile(entry.path()) == bytes) return true;
  return false;
}

void RandomSessionTest::ExitWithSave() {
  const bool changed = state.File.ChangedOnDisk();
  const bool existed = std::filesystem::exists(BudgetPath());
  const std::string old = existed ? ReadFile(BudgetPath()) : std::string();
  Press(window->Exit);
  ExpectReports({});
  // A file that another program changed is replaced only after a Yes.
  EXPECT_EQ(randomDialogs.answers.size(), changed ? 1u : 0u);
  if (changed && !randomDialogs.answers.empty() && randomDialogs.answers[0].ends_with("-> No")) {
    EXPECT_FALSE(forms::Application::TerminateRequested());
    EXPECT_EQ(std::filesystem::exists(BudgetPath()), existed);
    if (existed) {
      EXPECT_EQ(ReadFile(BudgetPath()), old);
    }
    return;
  }
  EXPECT_TRUE(forms::Application::TerminateRequested());
  EXPECT_EQ(ReadFile(BudgetPath()), FormatBudget(state.Table));
  if (existed) {
    EXPECT_TRUE(SomeFileHolds(folder, old)) << "the replaced file is kept";
  }
  // The session goes on as if the program had been started again on the same table.
  forms::Application::Reset();
}

void RandomSessionTest::ExitWithoutSave() {
  const bool existed = std::filesystem::exists(BudgetPath());
  const std::string bytes = existed ? ReadFile(BudgetPath()) : std::string();
  Press(window->btnExitNoSave);
  EXPECT_TRUE(forms::Application::TerminateRequested());
  EXPECT_EQ(std::filesystem::exists(BudgetPath()), existed);
  if (existed) {
    EXPECT_EQ(ReadFile(BudgetPath()), bytes);
  }
  forms::Application::Reset();
  ExpectReports({});
}

void RandomSessionTest::Help(const HelpTopic& topic) {
  Choose(topic.item);
  EXPECT_TRUE(Shown(window->memoDisplay));
  const std::string file = topic.file;
  if (file == MissingHelp) {
    ExpectReports({"File not found."});
  } else if (file == OversizedHelp) {
    ExpectReports({"Text greater than 32K."});
  } else {
    ExpectReports({});
    EXPECT_FALSE(window->memoDisplay->toPlainText().isEmpty());
  }
}

// Budget.dta as another program or the user may leave it: the start table, damaged, or gone.
void RandomSessionTest::ChangeTheFile() {
  switch (Below(3)) {
    case 0:
      WriteFile(BudgetPath(), startBytes);
      break;
    case 1:
      WriteFile(BudgetPath(), "2\r\n7\r\nFood\r\n12.5\r\n");
      break;
    default:
      std::filesystem::remove(BudgetPath());
  }
}

// By the Edit menu or by a shortcut on whatever has the focus.
void RandomSessionTest::UndoOrRedo(bool undo) {
  const int index = undoStack->index();
  QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
  switch (Below(3)) {
    case 0:
      Choose(undo ? "mnuUndo" : "mnuRedo");
      break;
    case 1:
      QTest::keyClick(focus, undo ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
      break;
    default:
      QTest::keyClick(focus, Qt::Key_Z,
                      undo ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
  }
  ASSERT_EQ(undoStack->index(), index + (undo ? -1 : 1));
  const CategoryTable& expected = tableAtStep[static_cast<std::size_t>(undoStack->index())];
  if (undo) {
    // As the next step found it: a refresh in between may have summed the totals again.
    EXPECT_EQ(FormatBudget(state.Table), FormatBudget(expected));
  } else {
    EXPECT_EQ(state.Table, expected);
  }
  EXPECT_TRUE(randomDialogs.answers.empty()) << "undo and redo ask nothing";
  ExpectReports({});
}

// A command is at most one step, and one that changed the table is one, or joins the step of
// its deposit's or expense's total, which keeps the total's name. A full stack forgets its oldest.
void RandomSessionTest::CheckOneStep(const Command& command, int index, const CategoryTable& before,
                                     const QUndoCommand* topBefore, const QString& stepBefore) {
  const std::string name = command.name;
  if (name == "Undo" || name == "Redo") return;
  if (undoStack->index() == index && index > 0 && undoStack->command(index - 1) != topBefore) {
    ASSERT_EQ(undoStack->count(), 1000) << "a step forgotten before the stack was full";
    tableAtStep.erase(tableAtStep.begin());
    tableAtStep.push_back(state.Table);
    forgotten = true;
    return;
  }
  // Only a distribution can join a step, and only a total's; the keys on the focus may press
  // the by-hand button or pick in "Distribute to:".
  const bool distributes = name == "Distribute to:" || name == "by-hand step" ||
                           name == "Enter or Space on the focused control";
  if (undoStack->index() == index && index > 0 && distributes && state.Table != before) {
    EXPECT_TRUE(stepBefore == "Deposit" || stepBefore == "Expense")
        << name << " joined " << stepBefore.toStdString();
    EXPECT_EQ(undoStack->undoText(), stepBefore) << name << " renamed the step it joined";
    tableAtStep.resize(static_cast<std::size_t>(index + 1));
    tableAtStep.back() = state.Table;
    return;
  }
  if (undoStack->index() == index) {
    EXPECT_EQ(undoStack->undoText(), stepBefore) << name << " renamed a step";
    // The refresh called straight, not as a command, may sum the totals again.
    if (name != "UpDateScreen") {
      EXPECT_EQ(state.Table, before) << "changed without a step";
    }
    return;
  }
  ASSERT_EQ(undoStack->index(), index + 1) << "more than one step";
  EXPECT_EQ(undoStack->count(), undoStack->index()) << "the steps to redo are dropped";
  tableAtStep.resize(static_cast<std::size_t>(index + 1));
  tableAtStep.push_back(state.Table);
}

void RandomSessionTest::UndoAndRedoEverything() {
  while (undoStack->canUndo() && !HasFailure()) {
    Choose("mnuUndo");
    CheckInvariants();
  }
  EXPECT_EQ(state.Table, tableAtStep.front()) << "undoing every step gives the loaded table";
  if (!forgotten) {
    EXPECT_EQ(FormatBudget(state.Table), startBytes);
  }
  while (undoStack->canRedo() && !HasFailure()) {
    Choose("mnuRedo");
    CheckInvariants();
  }
  EXPECT_EQ(state.Table, tableAtStep.back()) << "redoing every step gives the last one's table";
  ExpectReports({});
}

std::string RandomSessionTest::StepLog(int step, const char* command) const {
  std::string line = "step " + std::to_string(step) + ": " + command;
  for (const std::string& answer : randomDialogs.answers) line += "; " + answer;
  for (const std::string& report : stepReports) line += "; report \"" + report + "\"";
  return line;
}

TEST_F(RandomSessionTest, TheLedgerStaysWholeOverTenThousandCommands) {
  const std::vector<Command> commands = Commands();
  std::vector<int> weights;
  for (const Command& command : commands) weights.push_back(command.weight);
  std::discrete_distribution<std::size_t> pickCommand(weights.begin(), weights.end());

  std::map<std::string, int> runs;
  std::deque<std::string> history;
  int largestTable = 0;
  CheckInvariants();
  for (int step = 1; step <= Steps && !HasFailure(); ++step) {
    std::size_t index = pickCommand(random);
    while (!commands[index].available()) index = pickCommand(random);
    const Command& command = commands[index];
    randomDialogs.answers.clear();
    stepReports.clear();
    QWidget* focusBefore = window->focusWidget();
    const int undoIndex = undoStack->index();
    const CategoryTable before = state.Table;
    const QUndoCommand* topBefore = undoIndex > 0 ? undoStack->command(undoIndex - 1) : nullptr;
    const QString stepBefore = undoStack->undoText();
    command.run();
    EXPECT_TRUE(!FocusOnAnExit() || window->focusWidget() == focusBefore || command.pressesAnExit)
        << "the focus was handed on to " << window->focusWidget()->objectName().toStdString();
    CheckOneStep(command, undoIndex, before, topBefore, stepBefore);
    // Let the windows paint now and then, as an event loop would.
    if (step % 25 == 0) QCoreApplication::processEvents();
    history.push_back(StepLog(step, command.name));
    if (history.size() > 30) history.pop_front();
    CheckInvariants();

    ++runs[command.name];
    for (const std::string& report : stepReports) ++reportCounts[report];
    largestTable = std::max<int>(largestTable, state.Table.CatCount);
  }
  if (HasFailure()) {
    std::cout << "the last steps before the failure:\n";
    for (const std::string& line : history) std::cout << "  " << line << "\n";
    return;
  }

  for (const Command& command : commands)
    EXPECT_GT(runs[command.name], 0) << command.name << " never ran";
  const int steps = undoStack->count();
  stepReports.clear();
  UndoAndRedoEverything();
  std::cout << Steps << " commands, " << steps << " undo steps, largest table " << largestTable
            << " categories; runs:";
  for (const auto& [name, count] : runs) std::cout << " " << name << " " << count << ";";
  std::cout << "\nreports:";
  for (const auto& [report, count] : reportCounts)
    std::cout << " \"" << report << "\" " << count << ";";
  std::cout << "\n";
}

}  // namespace
