// SPDX-License-Identifier: GPL-3.0-or-later
// Bank > Reconcile...: sessions worked out by hand (the bank's balances typed, the difference
// booked into one envelope or all, undone and redone), the refusals, the keyboard's way
// through, and the history rows since the last reconcile grouped by where they came from.
#include <QAbstractItemModel>
#include <QAccessible>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QTableView>
#include <QUndoStack>

#include "forms/NoticeLine.h"
#include "ledger/Reconcile.h"
#include "storage/AccountsFile.h"
#include "storage/BudgetFormat.h"
#include "storage/HistoryFile.h"
#include "tests/ui/ReconcileSteps.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/ReconcileHistory.h"
#include "ui/ReconcileWindow.h"
#include "ui/SessionHistory.h"

using namespace ledger;
using namespace std::chrono;

namespace {

// Both account dates lie before the test clock's 4 January, so a test can tell a date that was
// kept from one moved to today.
constexpr year_month_day Statement{year{2027}, January, day{2}};
constexpr year_month_day NewYear{year{2027}, January, day{1}};
// Matches the noon that OpenFoodAndRent sets on the clock, since the expected history rows carry
// this text as their time. Inside the fixture's own members and tests the name means the method
// Now() instead, which hides this constant.
constexpr const char* Now = "2027-01-04T12:00:00";

// The identifier "DE12" matters to the grouping of history rows: a row imported under "DE12 id 7"
// is expected beneath the heading for Giro.
Account Giro() {
  return {"DE12", "Giro", AccountKind::Bank, *ParseExactMoney("120.25"), Statement};
}
// It has no identifier, and its date of 1 January is older than the clock's day, so the move to 4
// January shows up when a session is compared.
Account Purse() { return {"", "Purse", AccountKind::Cash, *ParseExactMoney("30.5"), NewYear}; }

// What the person types for Giro and Purse, and where the difference goes: a category's row,
// or AllEnvelopes; nothing when they agree and "Done" is pressed.
struct SessionCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and made of
  // letters and digits.
  const char* test;
  const char* giro;
  const char* purse;
  const char* line;  // the window's difference line
  // An envelope's number counted from 1: 1 picks Food, AllEnvelopes picks "All Categories", and
  // another number picks Rent. Empty means the totals agree and no envelope is asked for.
  std::optional<int> envelope;
  std::vector<Amount> balances;  // Food, Rent after it
  // Compared as a whole with the pending history, so the order counts: the Adjust rows come first
  // and the Reconcile row closes them.
  std::vector<HistoryRow> rows;
  const char* lineAfter;  // the work window's line after it
  const char* notice;     // and what the notice line says
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures,
// rather than the bytes of the struct.
void PrintTo(const SessionCase& c, std::ostream* out) { *out << c.test; }

// The tests built on this share one course: open the budget, take a snapshot with Now(), answer
// the window through InReconcile, then compare a second snapshot with the first or with one worked
// out by hand.
class ReconcileWindowTest : public WorkWindowTest {
 protected:
  // Envelopes Food 100 and Rent 50, 150 in all, with weekly budgets of 10 and 20; Giro as the
  // last import left it and Purse typed by hand: 120.25 + 30.5 = 150.75, shown as 151.
  void OpenFoodAndRent(std::vector<Entry> entries = {{"Food", 100, 10}, {"Rent", 50, 20}}) {
    // The accounts and the clock are in place before the window opens, so the first line a test
    // reads already counts Giro and Purse.
    state.Accounts.List = {Giro(), Purse()};
    // This day is "today" for the tests: Purse's date field starts with it, and 2027-01-05 is the
    // first day refused as lying in the future.
    clock.now = TestClock::LocalTime(2027, 1, 4, 12, 0, 0);
    Open(MakeTable(entries));
    ShowWindow();
  }
  // Answers the reconcile window with what answer does there; the answer leaves it closed.
  void InReconcile(const std::function<void(ui::ReconcileWindow&)>& answer) {
    // The answer has to be registered before the menu item is chosen, because the window is modal
    // and the answer runs while Choose is still under way. When this method returns, the window is
    // closed and its effects can be checked.
    WhenReconcileOpens(answer);
    Choose("mnuReconcile");
  }
  // The fields follow the order of the accounts list, 0 for Giro and 1 for Purse. The tests read
  // the difference straight after this call, so the window has to recompute it as the text
  // changes, without waiting for a key or for the event loop.
  static void Type(ui::ReconcileWindow& window, const char* giro, const char* purse) {
    window.Balances.at(0)->setText(QString::fromUtf8(giro));
    window.Balances.at(1)->setText(QString::fromUtf8(purse));
  }
  // The button is found by its object name, not by the text it shows.
  static void Close(QWidget& dialog, const char* button) {
    dialog.findChild<QPushButton*>(button)->click();
  }
  static std::string Text(const QLabel* label) { return label->text().toStdString(); }

  // Envelopes are numbered from 1 up to and including CatCount, so Food is at 1 in the table but
  // at 0 in the vector returned.
  std::vector<Amount> Balances() const {
    std::vector<Amount> balances;
    for (int i = 1; i <= state.Table.CatCount; ++i) balances.push_back(state.Table.CatBalance[i]);
    return balances;
  }
  std::string Line() const { return window->lblAccounts->text().toStdString(); }
  QAction* Item(const char* name) const { return window->findChild<QAction*>(name); }

  // All that a reconcile may change, in one value. The defaulted comparison covers each field, so
  // a refusal or an undo that leaves even one of them altered fails the test.
  struct Seen {
    std::vector<Amount> balances;
    std::vector<HistoryRow> rows;
    AccountList accounts;
    std::string line;
    bool operator==(const Seen&) const = default;
  };
  // Returns copies, so a snapshot taken before a command stays as it was while the state moves on.
  Seen Now() const { return {Balances(), state.PendingHistory, state.Accounts.List, Line()}; }
};

class ReconcileSessionTest : public ReconcileWindowTest,
                             public testing::WithParamInterface<SessionCase> {};

// Runs once for each SessionCase. The same two snapshots serve three checks: the command gives
// "after", undo gives "before" again, and redo gives "after" once more.
TEST_P(ReconcileSessionTest, BooksTheDifferenceAndTheBalancesInOneStepThatUndoTakesBack) {
  const SessionCase& c = GetParam();
  OpenFoodAndRent();
  window->BudData->SetRow(1);
  const Seen before = Now();
  EXPECT_EQ(before.line, "Accounts 151 \u2212 envelopes 150 = 1 not in any envelope");
  InReconcile([&c](ui::ReconcileWindow& reconcile) {
    EXPECT_EQ(reconcile.windowTitle(), QStringLiteral("Brindlow: Reconcile"));
    // Each account starts as it stands: Giro with its statement's date, Purse with today.
    EXPECT_EQ(reconcile.Balances.at(0)->text(), QStringLiteral("120.25"));
    EXPECT_EQ(reconcile.Dates.at(0)->text(), QStringLiteral("2027-01-02"));
    EXPECT_EQ(reconcile.Balances.at(1)->text(), QStringLiteral("30.5"));
    EXPECT_EQ(reconcile.Dates.at(1)->text(), QStringLiteral("2027-01-04"));
    Type(reconcile, c.giro, c.purse);
    EXPECT_EQ(Text(reconcile.Difference), c.line);
    EXPECT_EQ(reconcile.Difference->accessibleName().toStdString(), c.line);
    // Exactly one of the two buttons can be pressed: "Done" when the rounded totals agree, "Record
    // the difference..." when they do not.
    EXPECT_EQ(reconcile.DoneButton->isEnabled(), !c.envelope);
    EXPECT_EQ(reconcile.RecordButton->isEnabled(), c.envelope.has_value());
    // Leaves the answer here, because with nothing to book the envelope's window does not open and
    // an answer registered for it would go unused.
    if (!c.envelope) return reconcile.DoneButton->click();
    const int envelope = *c.envelope;
    // A second modal window opens on top of the first. Nothing here closes the reconcile window
    // afterwards, so a successful booking has to close both.
    RecordDifference(reconcile, [envelope](ui::DifferenceDialog& picker) {
      PickAndBook(picker, envelope == AllEnvelopes ? "All Categories"
                          : envelope == 1          ? "Food"
                                                   : "Rent");
    });
  });
  ASSERT_EQ(reports, std::vector<std::string>{});
  // The expected accounts keep the exact amounts typed, such as 200.25, although the lines and
  // rows show rounded totals. Giro keeps its statement's date, while Purse takes the 4 January its
  // field offered.
  AccountList accounts = {Giro(), Purse()};
  accounts[0].Balance = *ParseExactMoney(c.giro);
  accounts[1].Balance = *ParseExactMoney(c.purse);
  accounts[1].AsOf = year_month_day{year{2027}, January, day{4}};
  const Seen after{c.balances, c.rows, accounts, c.lineAfter};
  EXPECT_EQ(Now(), after);
  EXPECT_EQ(Item("mnuUndo")->text(), QStringLiteral("&Undo Reconcile"));
  EXPECT_EQ(window->lblNotice->text().toStdString(), c.notice);

  // One undo has to take back the envelopes' balances, the history rows, and the accounts'
  // balances and dates together.
  Item("mnuUndo")->trigger();
  EXPECT_EQ(Now(), before);
  Item("mnuRedo")->trigger();
  EXPECT_EQ(Now(), after);
  // An undo stack's count includes commands that were undone, so a booking pushed apart from the
  // balances would make it 2 here.
  EXPECT_EQ(window->findChild<QUndoStack*>()->count(), 1) << "one step for all of it";
}

// In the expected rows the two numbers after the category are the change and the balance it
// leaves, and the last is the total. An Adjust row's total is the whole difference without its
// sign: 81 on both the 27 and the 54, and 20 beside a change of -20. The Reconcile row has no
// category, a change and balance of 0, and the agreed total.
INSTANTIATE_TEST_SUITE_P(
    Reconcile, ReconcileSessionTest,
    testing::Values(
        // 119.5 + 30.5 = 150: nothing to book, one Reconcile row.
        SessionCase{"TheBankAgrees",
                    "119.5",
                    "30.5",
                    "Accounts 150 \u2212 envelopes 150 = 0",
                    std::nullopt,
                    {100, 50},
                    {{Now, HistoryAction::Reconcile, "", 0, 0, 150}},
                    "Accounts 150 \u2212 envelopes 150 = 0",
                    "Reconciled: the envelopes hold 150, as the accounts do."},
        // 200 + 30.5 = 230.5, to the even 230: 80 into Rent, 50 + 80 = 130.
        SessionCase{"ADepositIntoOneEnvelope",
                    "200",
                    "30.5",
                    "Accounts 230 \u2212 envelopes 150 = 80 not in any envelope",
                    2,
                    {100, 130},
                    {{Now, HistoryAction::Adjust, "Rent", 80, 130, Amount{80}},
                     {Now, HistoryAction::Reconcile, "", 0, 0, 230}},
                    "Accounts 230 \u2212 envelopes 230 = 0",
                    "Reconciled: 80 booked into the envelopes; they hold 230, as the accounts do."},
        // 200.25 + 30.5 = 230.75, 231: 81 shared 10 : 20, so 27 and 54.
        SessionCase{"ADepositIntoAllCategories",
                    "200.25",
                    "30.5",
                    "Accounts 231 \u2212 envelopes 150 = 81 not in any envelope",
                    AllEnvelopes,
                    {127, 104},
                    {{Now, HistoryAction::Adjust, "Food", 27, 127, Amount{81}},
                     {Now, HistoryAction::Adjust, "Rent", 54, 104, Amount{81}},
                     {Now, HistoryAction::Reconcile, "", 0, 0, 231}},
                    "Accounts 231 \u2212 envelopes 231 = 0",
                    "Reconciled: 81 booked into the envelopes; they hold 231, as the accounts do."},
        // 100 + 30.5 = 130.5, to the even 130: 20 out of Food, 100 - 20 = 80.
        SessionCase{
            "AnExpenseFromOneEnvelope",
            "100",
            "30.5",
            "Accounts 130 \u2212 envelopes 150 = 20 more in envelopes than in the accounts",
            1,
            {80, 50},
            {{Now, HistoryAction::Adjust, "Food", -20, 80, Amount{20}},
             {Now, HistoryAction::Reconcile, "", 0, 0, 130}},
            "Accounts 130 \u2212 envelopes 130 = 0",
            "Reconciled: 20 taken out of the envelopes; they hold 130, as the accounts do."}),
    [](const testing::TestParamInfo<SessionCase>& param) { return std::string(param.param.test); });

// A crash after the reconcile: the next start brings back its rows, the budget and the
// accounts' balances, as after any command.
TEST_F(ReconcileWindowTest, IsKeptForRecoveryWithTheAccountsBalances) {
  // The budget and accounts are written to files, not set in memory, because a second state has to
  // start from the same folder later in the test.
  WriteFile(folder / "Budget.dta",
            storage::FormatBudget(MakeTable({{"Food", 100, 10}, {"Rent", 50, 20}})));
  WriteFile(folder / "Accounts.list", storage::FormatAccounts({Giro(), Purse()}));
  clock.now = TestClock::LocalTime(2027, 1, 4, 12, 0, 0);
  // The order matters: StartFrom is given the bytes that this load saw, so the budget has to be
  // read first.
  state.File.LoadBudgetAtStart(state.Table);
  ui::LoadAccounts(state);
  state.Recovery.StartFrom(state.File.BytesSeen(), state.Table);
  window = std::make_unique<ui::TBudgetData>(state, dialogs);
  ShowWindow();
  InReconcile([](ui::ReconcileWindow& reconcile) {
    Type(reconcile, "200", "30.5");
    // 200 + 30.5 = 230.5 is rounded to 230, which is 80 above the envelopes' 150, so Rent goes
    // from 50 to 130.
    RecordDifference(reconcile, [](ui::DifferenceDialog& picker) { PickAndBook(picker, "Rent"); });
  });
  // One Adjust row for Rent and the Reconcile row. The test stops here if they are missing, since
  // comparing two empty histories later would prove nothing.
  ASSERT_EQ(state.PendingHistory.size(), 2u);

  // Stands for the program started again: a fresh state on the same folder, while the first one
  // has not saved its budget. What it learns of the reconcile can come only from what was left on
  // disk.
  ui::BudgetState next{storage::DataFolder{folder, &files, &clock}};
  next.File.LoadBudgetAtStart(next.Table);
  ui::LoadAccounts(next);
  next.Recovery.StartFrom(next.File.BytesSeen(), next.Table);
  ScriptedDialogs answers;
  // The Yes has to be queued before the session is offered, because the question is asked during
  // that call.
  answers.Reply(forms::Dialogs::Answer::Yes);
  ASSERT_TRUE(next.Recovery.OfferLeftSession(next, answers));
  // Envelope 2 is Rent. The budget file still says 50, so 130 shows that the booking was brought
  // back.
  EXPECT_EQ(next.Table.CatBalance[2], 130);
  EXPECT_EQ(next.PendingHistory, state.PendingHistory);
  EXPECT_EQ(next.Accounts, state.Accounts);
}

// What is typed that does not read, or does not fit: the line names the account and the field
// and neither button can be pressed.
struct TypedCase {
  const char* test;
  // The number at the end is the account's place in the list: 0 is Giro, 1 is Purse. The test
  // changes this one field and leaves the others as the window filled them.
  const char* field;  // a balance or date field's name
  const char* text;
  const char* line;
};

void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.test; }

class ReconcileTypedTest : public ReconcileWindowTest,
                           public testing::WithParamInterface<TypedCase> {};

// Each case spoils one field, expects both buttons disabled, and closes the window. The snapshot
// and the disabled Undo then show that no command was made.
TEST_P(ReconcileTypedTest, IsRefusedNamingTheAccountAndTheField) {
  const TypedCase& c = GetParam();
  OpenFoodAndRent();
  const Seen before = Now();
  InReconcile([&c](ui::ReconcileWindow& reconcile) {
    reconcile.findChild<QLineEdit*>(c.field)->setText(QString::fromUtf8(c.text));
    EXPECT_EQ(Text(reconcile.Difference), c.line);
    EXPECT_FALSE(reconcile.DoneButton->isEnabled());
    EXPECT_FALSE(reconcile.RecordButton->isEnabled());
    Close(reconcile, "ReconcileClose");
  });
  EXPECT_EQ(Now(), before);
  EXPECT_FALSE(Item("mnuUndo")->isEnabled());
}

// The two large amounts differ by 1 to reach different checks. 2147483648 does not fit the field,
// so Purse is named. 2147483647 fits it, but with Giro's 120.25 the sum is too large, so the line
// speaks of the total and names no account.
INSTANTIATE_TEST_SUITE_P(
    Reconcile, ReconcileTypedTest,
    testing::Values(TypedCase{"NoAmount", "ReconcileBalance0", "12,50",
                              "Giro, Balance: type an amount, such as 1234.56 or -80"},
                    TypedCase{"OutOfTheTotalsRange", "ReconcileBalance1", "2147483648",
                              "Purse, Balance: out of range (from -2147483648 to 2147483647)"},
                    TypedCase{
                        "TotalOutOfRange", "ReconcileBalance1", "2147483647",
                        "The accounts' total is out of range (from -2147483647 to 2147483647)"},
                    TypedCase{"DateInTheFuture", "ReconcileDate1", "2027-01-05",
                              "Purse, As of: the date lies in the future"},
                    TypedCase{"NoDate", "ReconcileDate0", "2.1.2027",
                              "Giro, As of: type the date as YYYY-MM-DD"}),
    [](const testing::TestParamInfo<TypedCase>& param) { return std::string(param.param.test); });

// A difference the budget cannot take: the envelope's window says why and stays open; cancelled,
// nothing has changed.
struct BookingCase {
  const char* test;
  std::vector<Entry> envelopes;
  // Purse is typed as 0 in this test, so this amount alone is the accounts' total.
  const char* giro;
  const char* envelope;
  const char* refusal;
};

void PrintTo(const BookingCase& c, std::ostream* out) { *out << c.test; }

class ReconcileBookingTest : public ReconcileWindowTest,
                             public testing::WithParamInterface<BookingCase> {};

// The refusal comes only on pressing "Book", not when the difference is typed, so each case passes
// through both windows. The windows are then left from the inside out, the envelope's first and
// the reconcile's after it.
TEST_P(ReconcileBookingTest, IsRefusedAsTheDepositOrExpenseRefusesIt) {
  const BookingCase& c = GetParam();
  OpenFoodAndRent(c.envelopes);
  const Seen before = Now();
  InReconcile([&c](ui::ReconcileWindow& reconcile) {
    Type(reconcile, c.giro, "0");
    RecordDifference(reconcile, [&c](ui::DifferenceDialog& picker) {
      // Returns with the window still open, because the refused booking does not close it. That is
      // why the refusal can be read on the next line.
      PickAndBook(picker, c.envelope);
      EXPECT_EQ(Text(picker.Refusal), c.refusal);
      EXPECT_TRUE(picker.isVisible());
      // The click that opened this window is still waiting for it, so it has to be closed before
      // RecordDifference can return.
      Close(picker, "DifferenceCancel");
    });
    EXPECT_TRUE(reconcile.isVisible()) << "a cancelled choice leaves the reconcile open";
    Close(reconcile, "ReconcileClose");
  });
  EXPECT_EQ(Now(), before);
  EXPECT_FALSE(Item("mnuUndo")->isEnabled());
}

// In the first case the envelopes hold 32700 + 50 = 32750, so 32850 leaves 100 to book, and 32800
// is above the 32767 that 16 bits can hold. In the second, 250 - 150 = 100 could be booked, but
// weekly budgets of 0 and 0 give no proportion to share it by.
INSTANTIATE_TEST_SUITE_P(
    Reconcile, ReconcileBookingTest,
    testing::Values(
        // 32700 + 100 leaves the 16 bits of a balance.
        BookingCase{"BalanceOutOfRange",
                    {{"Food", 32700, 10}, {"Rent", 50, 20}},
                    "32850",
                    "Food",
                    "Balance out of range"},
        BookingCase{"NoBudgetToShareBy",
                    {{"Food", 100, 0}, {"Rent", 50, 0}},
                    "250",
                    "All Categories",
                    "The total budget is not above 0; distribute this deposit to selected "
                    "categories"},
        // 40000 - 150 = 39850: more than one deposit may be.
        BookingCase{"TooLargeForADeposit",
                    {{"Food", 100, 10}, {"Rent", 50, 20}},
                    "40000",
                    "Food",
                    "The difference is too large for one deposit"},
        // 150 - (-40000) = 40150 out.
        BookingCase{"TooLargeForAnExpense",
                    {{"Food", 100, 10}, {"Rent", 50, 20}},
                    "-40000",
                    "Rent",
                    "The difference is too large for one expense"}),
    [](const testing::TestParamInfo<BookingCase>& param) { return std::string(param.param.test); });

// No answer is registered for a window, because both refusals come as a report before one opens.
TEST_F(ReconcileWindowTest, IsRefusedWithoutAccountsAndDuringADeposit) {
  OpenFoodAndRent();
  Deposit("30");
  Choose("mnuReconcile");
  EXPECT_EQ(reports, std::vector<std::string>{"Finish the deposit or expense under way first."});
  // Completes the deposit, so that the second refusal can be only about the missing accounts.
  Pick(window->grpDistribute, 0);
  state.Accounts.List.clear();
  Choose("mnuReconcile");
  // The first report is still in the list, so the newest one is read from its end.
  EXPECT_EQ(reports.back(), "There are no accounts yet: add them with Bank > Accounts.");
}

// The keyboard alone: the balance typed in the first field, Enter for "Record the
// difference...", Enter again for the envelope offered first.
TEST_F(ReconcileWindowTest, TwoKeysBookTheDifferenceOnceTheBalanceIsTyped) {
  OpenFoodAndRent();
  InReconcile([](ui::ReconcileWindow& reconcile) {
    // The typing further down relies on the first balance having the focus from the start, without
    // a click or a Tab.
    ASSERT_EQ(reconcile.focusWidget(), reconcile.Balances.at(0));
    // The columns' access keys, which work in the window that is active.
    QApplication::setActiveWindow(&reconcile);
    QTest::keyClick(&reconcile, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(reconcile.focusWidget(), reconcile.Dates.at(0));
    QTest::keyClick(&reconcile, Qt::Key_B, Qt::AltModifier);
    ASSERT_EQ(reconcile.focusWidget(), reconcile.Balances.at(0));
    // Selected text is replaced by the first key typed. Without this the digits would be added to
    // the 120.25 already there.
    reconcile.Balances.at(0)->selectAll();
    QTest::keyClicks(reconcile.Balances.at(0), "119.25");  // 149.75: 150, as the envelopes
    // Enter presses the default button, so the default has to follow the difference: "Done" while
    // the totals agree, "Record the difference..." once they do not.
    ASSERT_TRUE(reconcile.DoneButton->isDefault());
    QTest::keyClick(reconcile.Balances.at(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(reconcile.Balances.at(0), "180");  // 210.5: 210, so 60 to deposit
    ASSERT_TRUE(reconcile.RecordButton->isDefault());
    // RecordDifference is not used here because it clicks the button, and this test has to open
    // the envelope's window by key. The answer is registered before the Return that opens it.
    WhenModal([](QWidget* picker) {
      auto* list = picker->findChild<QListWidget*>("DifferenceEnvelopes");
      EXPECT_EQ(picker->focusWidget(), list);
      // The list has the focus and its current row is already "All Categories", so a single Return
      // books without a choice being made first.
      EXPECT_EQ(list->currentItem()->text(), QStringLiteral("All Categories"));
      QTest::keyClick(list, Qt::Key_Return);
    });
    QTest::keyClick(reconcile.Balances.at(0), Qt::Key_Return);
  });
  ASSERT_EQ(reports, std::vector<std::string>{});
  // 60 shared 10 : 20, 20 and 40.
  EXPECT_EQ(Balances(), (std::vector<Amount>{120, 90}));
  EXPECT_EQ(state.PendingHistory.size(), 3u) << "two Adjust rows and the Reconcile row";
}

// Counts the times a widget is shown: a notice line is shown afresh for each announcement.
class ShowCount : public QObject {
 public:
  // The filter returns false for every event, so the watched widget still handles its events as
  // usual and is only counted.
  int shows = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shows;
    return false;
  }
};

TEST_F(ReconcileWindowTest, ReadsTheDifferenceOnceWhenTheTypingPauses) {
  OpenFoodAndRent();
  InReconcile([](ui::ReconcileWindow& reconcile) {
    ShowCount count;
    // Installed once the window is open, so the label's first appearance is not counted.
    reconcile.Difference->installEventFilter(&count);
    // Two changes with no event loop between them stand for quick typing. The accessible name has
    // to follow at once: 150 + 30.5 = 180.5, rounded to the even 180, is 30 above the envelopes.
    reconcile.Balances.at(0)->setText(QStringLiteral("15"));
    reconcile.Balances.at(0)->setText(QStringLiteral("150"));
    EXPECT_EQ(reconcile.Difference->accessibleName(),
              QStringLiteral("Accounts 180 \u2212 envelopes 150 = 30 not in any envelope"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(reconcile.Difference)->role(),
              QAccessible::Notification);
    EXPECT_EQ(count.shows, 0) << "not at each key";
    // qWait keeps the event loop running, so a delayed announcement can happen; a plain sleep
    // would hold it back. The wait has to be longer than the window's own pause.
    QTest::qWait(1000);
    // Two changes of text, one announcement: the later change replaces the earlier one instead of
    // adding a second reading.
    EXPECT_EQ(count.shows, 1);
    reconcile.Difference->removeEventFilter(&count);
    Close(reconcile, "ReconcileClose");
  });
}

// A row with an empty import text counts as entered by hand. One with an import text also gets a
// date, the same 2 January for each.
HistoryRow Row(const char* time, HistoryAction action, const char* category, int change,
               Amount balance, std::optional<std::int32_t> total, const char* import = "",
               const char* payee = "") {
  HistoryRow row{time, action, category, change, balance, total};
  row.Import = import;
  row.Payee = payee;
  if (*import) row.Date = "2027-01-02";
  return row;
}

// The texts of the table of changes: a heading as it reads, a row as its time and payee.
std::vector<std::string> Texts(const QAbstractItemModel& model) {
  const auto text = [&model](int row, int column) {
    return model.data(model.index(row, column), Qt::DisplayRole).toString().toStdString();
  };
  std::vector<std::string> texts;
  // A heading is told from a row by having neither payee nor action, and its text is in column 0.
  // A row entered by hand has an action but no payee, so its text ends in the space after the
  // time, as the expected lists show.
  for (int row = 0; row < model.rowCount(); ++row)
    texts.push_back(text(row, ui::ReconcileHistory::PayeeColumn).empty() &&
                            text(row, ui::ReconcileHistory::ActionColumn).empty()
                        ? text(row, 0)
                        : text(row, ui::ReconcileHistory::TimeColumn) + " " +
                              text(row, ui::ReconcileHistory::PayeeColumn));
  return texts;
}

TEST_F(ReconcileWindowTest, ListsTheRowsSinceTheLastReconcileByWhereTheyCameFrom) {
  // The Reconcile row at 11:00 is the boundary: the expense an hour before it must not be listed,
  // and the three rows after it must be. They differ in origin: by hand, under Giro's DE12, and
  // under NL99, which matches neither account.
  storage::HistoryFile(folder).Append(
      {Row("2027-01-01T10:00:00", HistoryAction::Expense, "Food", -5, 95, 5),
       Row("2027-01-01T11:00:00", HistoryAction::Reconcile, "", 0, 0, 150),
       Row("2027-01-02T09:00:00", HistoryAction::Expense, "Food", -10, 90, 10),
       Row("2027-01-02T09:30:00", HistoryAction::Expense, "Rent", -4, 46, 4, "DE12 id 7", "Bakery"),
       Row("2027-01-03T08:00:00", HistoryAction::Deposit, "Rent", 3, 49, 3, "NL99 id 1",
           "Refund")});
  OpenFoodAndRent();
  // This row is in memory only, so the list has to join the saved history with the session's
  // pending rows.
  state.PendingHistory = {Row("2027-01-04T10:00:00", HistoryAction::Edit, "Food", 10, 100, {})};
  InReconcile([](ui::ReconcileWindow& reconcile) {
    // Within a group the newest row comes first: the pending one of 4 January stands above the
    // saved one of 2 January.
    EXPECT_EQ(Texts(*reconcile.Changes->model()),
              (std::vector<std::string>{
                  "Entered in Brindlow: 2 rows", "2027-01-04T10:00:00 ", "2027-01-02T09:00:00 ",
                  "Imported from Giro: 1 row", "2027-01-02T09:30:00 Bakery",
                  "Imported from other accounts: 1 row", "2027-01-03T08:00:00 Refund"}));
    // A heading reads across the row.
    for (const int heading : {0, 3, 5})
      EXPECT_EQ(reconcile.Changes->columnSpan(heading, 0), ui::ReconcileHistory::ColumnCount);
    EXPECT_EQ(reconcile.Changes->columnSpan(1, 0), 1);
    // The date and time come from the Reconcile row in the saved history, not from the accounts'
    // own dates.
    EXPECT_EQ(reconcile.Changes->accessibleName(),
              QStringLiteral("Changes since the last reconcile, on 1 January 2027, 11:00"));
    Type(reconcile, "119.5", "30.5");  // 150, as the envelopes
    // Adds a Reconcile row at the clock's noon to the pending history, which is the boundary the
    // next window starts from.
    reconcile.DoneButton->click();
  });
  // A second reconcile lists what came after the first, in this session: nothing.
  InReconcile([](ui::ReconcileWindow& reconcile) {
    // Zero rows also means that no heading is shown for a group with nothing in it; the status
    // text says so instead.
    EXPECT_EQ(reconcile.Changes->model()->rowCount(), 0);
    EXPECT_EQ(Text(reconcile.ChangesStatus), "No changes since.");
    // This time is found in the pending row, which is newer than the saved reconcile of 1 January.
    EXPECT_EQ(reconcile.Changes->accessibleName(),
              QStringLiteral("Changes since the last reconcile, on 4 January 2027, 12:00"));
    Close(reconcile, "ReconcileClose");
  });
}

}  // namespace
