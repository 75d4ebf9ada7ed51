// SPDX-License-Identifier: GPL-3.0-or-later
// The line under the totals that sets the accounts against the envelopes: after each kind of
// command, its undo and its redo, with no account, one and several; the Accounts window that
// adds, changes and removes them, refusing a field that does not read; and their save.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QUndoStack>

#include "tests/support/ModalDialogs.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/SessionHistory.h"

using namespace ledger;
using namespace std::chrono;

namespace {

// Two days before the fixture's clock, which OpenWith sets to 4 January 2027. An account date must
// not lie after the clock's day, so moving either one has to keep that order.
constexpr year_month_day Day{year{2027}, January, day{2}};

// The balance must be text that ParseExactMoney reads, because its result is dereferenced without
// a check. The first field stays empty and the kind is always Bank.
Account Held(const char* name, const char* balance) {
  return {"", name, AccountKind::Bank, *ParseExactMoney(balance), Day};
}

// 200.5 rounds to 200; 120.25 + 30.5 - 10.25 = 140.5 rounds to 140.
const AccountList OneAccount = {Held("Giro", "200.5")};
// The exact sum ends in a half above an even number, as OneAccount's does, so rounding halves up
// would show 141 and fail.
const AccountList SeveralAccounts = {Held("Giro", "120.25"), Held("Cash", "30.5"),
                                     Held("Card", "-10.25")};
const AccountList NoAccounts;

// Fixture for the tests below. OpenWith seeds the state and shows the window, InAccounts drives
// the modal Accounts window through Type, Click and Refusal, and Line and Warned read back what
// the main window then shows.
class AccountsLineTest : public WorkWindowTest {
 protected:
  // Envelopes 100 and 50: 150 in all.
  void OpenWith(const AccountList& accounts) {
    // The accounts go into the state and the clock is set before Open, so the window starts with
    // both in place.
    state.Accounts.List = accounts;
    clock.now = TestClock::LocalTime(2027, 1, 4, 12, 0, 0);
    Open(MakeTable({{"A", 100, 10, 7}, {"B", 50, 20, 7}}));
    ShowWindow();
  }
  // The line as shown; empty while it is hidden.
  std::string Line() const {
    // A widget counts as visible only while its window is shown as well, so Line returns text only
    // after ShowWindow, which OpenWith calls.
    return window->lblAccounts->isVisible() ? window->lblAccounts->text().toStdString() : "";
  }
  // Compares with the application's palette and not with a fixed colour, so it holds for whatever
  // palette a test has set.
  bool Warned() const {
    return window->lblAccounts->palette().color(QPalette::WindowText) !=
           QApplication::palette().color(QPalette::WindowText);
  }
  // Answers the Accounts window with what answer does there, then closes it.
  void InAccounts(const std::function<void(QWidget&)>& answer) {
    // The answer is armed before the menu is chosen, because the modal window holds up Choose
    // until it is closed. The handler takes its own copy of answer and ends with the Close button,
    // so the callbacks need not close anything.
    WhenModal([answer](QWidget* dialog) {
      answer(*dialog);
      dialog->findChild<QDialogButtonBox*>("AccountsClose")
          ->button(QDialogButtonBox::Close)
          ->click();
    });
    Choose("mnuAccounts");
  }
  // Replaces the whole text of the field. The field is looked up by object name and used
  // unchecked, so the name must match one in the dialog.
  static void Type(QWidget& dialog, const char* field, const char* text) {
    dialog.findChild<QLineEdit*>(field)->setText(QString::fromUtf8(text));
  }
  static void Click(QWidget& dialog, const char* button) {
    dialog.findChild<QPushButton*>(button)->click();
  }
  static std::string Refusal(QWidget& dialog) {
    return dialog.findChild<QLabel*>("AccountRefusal")->text().toStdString();
  }
};

// Declared ahead because CommandCase takes the fixture in its function type, while the fixture's
// Cases returns CommandCase objects.
class AfterCommandTest;

struct CommandCase {
  const char* test;
  std::function<void(AfterCommandTest&)> command;
  const char* withOne;      // the line after it with OneAccount
  const char* withSeveral;  // and with SeveralAccounts
};

// Points at one of the three named lists. The test tells them apart by address, so a pointer to an
// equal copy would pick the wrong expected text.
struct AccountsCase {
  const char* name;
  const AccountList* accounts;
};

// The space after the last escape has to stay: a hex escape runs on over hex digits, and the e of
// envelopes is one.
constexpr const char* BeforeWithOne =
    "Accounts 200 \xE2\x88\x92 envelopes 150 = 50 not in any envelope";
constexpr const char* BeforeWithSeveral =
    "Accounts 140 \xE2\x88\x92 envelopes 150 = 10 more in envelopes than in the accounts";

class AfterCommandTest : public AccountsLineTest,
                         public testing::WithParamInterface<std::tuple<CommandCase, AccountsCase>> {
 public:
  // A static member, so that the lambdas in it may use the fixture's protected members, and
  // public, so that the instantiation below can call it outside the class.
  static std::vector<CommandCase> Cases();
};

std::vector<CommandCase> AfterCommandTest::Cases() {
  return {
      {"EditBalance",
       [](AfterCommandTest& t) {
         // Envelope A goes from 100 to 300, which makes 350 in all: 150 over the 200 of one
         // account and 210 over the 140 of several. The answer is queued before the double click
         // that asks for it.
         t.ClickCell(t.window->BudData, 1, 1);
         t.dialogs.Answer("300");
         t.DoubleClickCell(1, 1);
       },
       "Accounts 200 \xE2\x88\x92 envelopes 350 = 150 more in envelopes than in the accounts",
       "Accounts 140 \xE2\x88\x92 envelopes 350 = 210 more in envelopes than in the accounts"},
      {"ExpenseByHand",
       [](AfterCommandTest& d) {
         // Spending 60 leaves 90 in the envelopes. With several accounts this turns the line from
         // 10 too many in envelopes to 50 outside them, so the warning must go as well.
         d.Expense("60");
         d.ByHandEntry(1, "60");
       },
       "Accounts 200 \xE2\x88\x92 envelopes 90 = 110 not in any envelope",
       "Accounts 140 \xE2\x88\x92 envelopes 90 = 50 not in any envelope"},
      {"DepositByHand",
       [](AfterCommandTest& d) {
         // Depositing 50 brings the envelopes to 200, exactly the rounded sum of the one account,
         // which covers the ending with a bare 0.
         d.Deposit("50");
         d.Pick(d.window->grpDistribute, 1);
         d.ByHandEntry(2, "50");
       },
       "Accounts 200 \xE2\x88\x92 envelopes 200 = 0",
       "Accounts 140 \xE2\x88\x92 envelopes 200 = 60 more in envelopes than in the accounts"},
      {"DeleteCategory",
       [](AfterCommandTest& d) {
         // Row 1 is A with its 100, so only B's 50 remains: 200 - 50 = 150 and 140 - 50 = 90.
         d.window->BudData->SetRow(1);
         d.Press(d.window->CatDelete);
       },
       "Accounts 200 \xE2\x88\x92 envelopes 50 = 150 not in any envelope",
       "Accounts 140 \xE2\x88\x92 envelopes 50 = 90 not in any envelope"},
  };
}

// GoogleTest finds this through the namespace of the tuple's element types, so it must stay beside
// them. It prints a case as, for example, EditBalanceWithOne.
void PrintTo(const std::tuple<CommandCase, AccountsCase>& c, std::ostream* out) {
  *out << std::get<0>(c).test << "With" << std::get<1>(c).name;
}

TEST_P(AfterCommandTest, FollowsTheCommandItsUndoAndItsRedo) {
  const auto& [c, accounts] = GetParam();
  OpenWith(*accounts.accounts);
  const auto expected = [&](const char* one, const char* several) -> std::string {
    if (accounts.accounts->empty()) return "";
    // Compares addresses, not contents; a further list in the instantiation would silently get the
    // texts for several accounts.
    return accounts.accounts == &OneAccount ? one : several;
  };
  const std::string before = expected(BeforeWithOne, BeforeWithSeveral);
  const std::string after = expected(c.withOne, c.withSeveral);
  EXPECT_EQ(Line(), before);
  c.command(*this);
  // Both checks stop the test at once: a command that left an answer unused or reported an error
  // did not run as planned, and the line after it would mean nothing.
  ASSERT_TRUE(dialogs.AllUsed());
  ASSERT_EQ(reports, std::vector<std::string>{});
  EXPECT_EQ(Line(), after);
  EXPECT_EQ(window->lblAccounts->accessibleName().toStdString(), after.empty() ? before : after);
  // Only a surplus in the envelopes warns. A difference of 0, money outside the envelopes and a
  // hidden line keep the ordinary colour.
  EXPECT_EQ(Warned(), after.find("more in envelopes") != std::string::npos);
  Choose("mnuUndo");
  EXPECT_EQ(Line(), before);
  Choose("mnuRedo");
  EXPECT_EQ(Line(), after);
}

// Four commands by three lists of accounts give twelve tests.
INSTANTIATE_TEST_SUITE_P(Accounts, AfterCommandTest,
                         testing::Combine(testing::ValuesIn(AfterCommandTest::Cases()),
                                          testing::Values(AccountsCase{"None", &NoAccounts},
                                                          AccountsCase{"One", &OneAccount},
                                                          AccountsCase{"Several",
                                                                       &SeveralAccounts})));

// WCAG's relative luminance and contrast ratio, as a person checks them.
double Luminance(const QColor& colour) {
  const auto linear = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}
// Sorting the two luminances makes the order of the arguments irrelevant. Black on white gives
// 1.05 / 0.05 = 21, equal colours give 1.
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(AccountsLineTest, WarnsInAColourThatReadsOnItsBackground) {
  // Two light and two dark backgrounds, since one fixed warning colour could read well on the one
  // sort and badly on the other.
  for (const QColor& background :
       {QColor(Qt::white), QColor(0xef, 0xef, 0xef), QColor(Qt::black), QColor(0x30, 0x30, 0x30)}) {
    QPalette colours = QApplication::palette();
    colours.setColor(QPalette::Window, background);
    // Set before the window opens, so that the label picks its warning colour with this background
    // in force.
    QApplication::setPalette(colours);
    OpenWith(SeveralAccounts);
    ASSERT_TRUE(Warned());
    const QPalette shown = window->lblAccounts->palette();
    EXPECT_GE(Contrast(shown.color(QPalette::WindowText), shown.color(QPalette::Window)), 4.5)
        << background.name().toStdString();
    window.reset();
  }
  QApplication::setPalette(QPalette());
}

TEST_F(AccountsLineTest, AccountsWindowAddsChangesAndRemovesAndTheWindowGrowsOnlyWithThem) {
  OpenWith({});
  // Measured while the line is hidden; the checks below compare against this size and place, first
  // with accounts and then after the last is removed.
  const QSize layoutSize = window->size();
  const QPoint depositPlace = window->btnDeposit->pos();
  InAccounts([](QWidget& dialog) {
    Type(dialog, "AccountName", "Giro");
    Type(dialog, "AccountBalance", "3210.5");
    Type(dialog, "AccountDate", "2027-01-03");
    Click(dialog, "AccountAdd");
    EXPECT_EQ(Refusal(dialog), "");
    Type(dialog, "AccountName", "Cash");
    Type(dialog, "AccountBalance", "-30.5");
    dialog.findChild<QComboBox*>("AccountKind")->setCurrentIndex(1);
    Click(dialog, "AccountAdd");
    EXPECT_EQ(dialog.findChild<QListWidget*>("AccountList")->count(), 2);
  });
  // 3210.5 - 30.5 = 3180 exactly.
  EXPECT_EQ(Line(), "Accounts 3180 \xE2\x88\x92 envelopes 150 = 3030 not in any envelope");
  // Confirms that index 1 of the kind box, set above, stands for Cash.
  EXPECT_EQ(state.Accounts.List.at(1).Kind, AccountKind::Cash);
  EXPECT_TRUE(state.Accounts.Changed);
  const int lineHeight = window->lblAccounts->height();
  // The window grows by exactly the height of the line and the button moves down by the same
  // amount, so the line takes no room from the rest of the layout.
  EXPECT_EQ(window->size(), layoutSize + QSize(0, lineHeight));
  EXPECT_EQ(window->btnDeposit->pos(), depositPlace + QPoint(0, lineHeight));
  EXPECT_GT(window->btnDeposit->y(), window->lblAccounts->geometry().bottom());

  InAccounts([](QWidget& dialog) {
    dialog.findChild<QListWidget*>("AccountList")->setCurrentRow(0);
    Type(dialog, "AccountName", "Giro joint");
    Type(dialog, "AccountBalance", "100.5");
    Click(dialog, "AccountChange");
    // Row 1 is still Cash here, as changing row 0 leaves the order alone.
    dialog.findChild<QListWidget*>("AccountList")->setCurrentRow(1);
    Click(dialog, "AccountRemove");
  });
  // No date was typed on this visit, so the 3 January of the first visit has to survive the change
  // and not become the clock's 4 January.
  EXPECT_EQ(state.Accounts.List,
            (AccountList{{"", "Giro joint", AccountKind::Bank, *ParseExactMoney("100.5"),
                          year_month_day{year{2027}, January, day{3}}}}));
  EXPECT_EQ(Line(),
            "Accounts 100 \xE2\x88\x92 envelopes 150 = 50 more in envelopes than in the accounts");

  InAccounts([](QWidget& dialog) {
    dialog.findChild<QListWidget*>("AccountList")->setCurrentRow(0);
    Click(dialog, "AccountRemove");
  });
  EXPECT_EQ(Line(), "");
  EXPECT_EQ(window->size(), layoutSize);
  EXPECT_EQ(window->btnDeposit->pos(), depositPlace);
  EXPECT_EQ(reports, std::vector<std::string>{});
}

TEST_F(AccountsLineTest, AccountsWindowRefusesAFieldThatDoesNotReadNamingIt) {
  OpenWith(OneAccount);
  InAccounts([](QWidget& dialog) {
    // Clears the selection, so the fields typed next describe a new account. Each step then mends
    // the field refused before it and spoils another, so each refusal has one cause.
    dialog.findChild<QListWidget*>("AccountList")->setCurrentRow(-1);
    Type(dialog, "AccountName", "");
    Type(dialog, "AccountBalance", "5");
    Click(dialog, "AccountAdd");
    EXPECT_EQ(Refusal(dialog), "Name: type the account's name");
    Type(dialog, "AccountName", "Card");
    // One more than the largest balance allowed.
    Type(dialog, "AccountBalance", "2147483648");
    Click(dialog, "AccountAdd");
    EXPECT_EQ(Refusal(dialog), "Balance: out of range (from -2147483648 to 2147483647)");
    Type(dialog, "AccountBalance", "5");
    Type(dialog, "AccountDate", "2027-01-05");  // the clock says 2027-01-04
    Click(dialog, "AccountAdd");
    EXPECT_EQ(Refusal(dialog), "As of: the date lies in the future");
    // Still the one account from the start: none of the three clicks added anything.
    EXPECT_EQ(dialog.findChild<QListWidget*>("AccountList")->count(), 1);
  });
  EXPECT_EQ(state.Accounts.List, OneAccount);
  EXPECT_FALSE(state.Accounts.Changed);
  EXPECT_EQ(Line(), BeforeWithOne);
}

// A visit to the Accounts window that changes them is one undo step, which puts back the
// accounts and the line; a visit that changes nothing is none.
TEST_F(AccountsLineTest, AVisitToTheAccountsWindowIsOneUndoStep) {
  OpenWith(OneAccount);
  auto* undo = window->findChild<QUndoStack*>();
  InAccounts([](QWidget&) {});
  EXPECT_EQ(undo->count(), 0);
  InAccounts([](QWidget& dialog) {
    Type(dialog, "AccountName", "Cash");
    Type(dialog, "AccountBalance", "30.5");
    Click(dialog, "AccountAdd");
    dialog.findChild<QListWidget*>("AccountList")->setCurrentRow(0);
    Type(dialog, "AccountName", "Giro");
    Type(dialog, "AccountBalance", "90.5");
    Click(dialog, "AccountChange");
  });
  // A copy of the whole book, Changed flag included, so that redo can be checked against all of
  // it.
  const ui::AccountBook changed = state.Accounts;
  ASSERT_EQ(changed.List.size(), 2u);
  // 90.5 + 30.5 = 121 against 150.
  const std::string after =
      "Accounts 121 \xE2\x88\x92 envelopes 150 = 29 more in envelopes than in the accounts";
  // The exact balances are added before rounding; rounding each half to its even neighbour first
  // would give 90 + 30 = 120.
  EXPECT_EQ(Line(), after);
  EXPECT_EQ(undo->count(), 1);
  EXPECT_EQ(undo->undoText(), "Accounts");
  Choose("mnuUndo");
  EXPECT_EQ(state.Accounts.List, OneAccount);
  // Undo takes back the flag along with the list, and a save writes the accounts only when they
  // have changed.
  EXPECT_FALSE(state.Accounts.Changed);
  EXPECT_EQ(Line(), BeforeWithOne);
  Choose("mnuRedo");
  EXPECT_EQ(state.Accounts, changed);
  EXPECT_EQ(Line(), after);
  EXPECT_EQ(reports, std::vector<std::string>{});
}

TEST_F(AccountsLineTest, ASaveWritesTheAccountsOnlyOnceTheyChanged) {
  OpenWith({});
  ui::SaveWithHistory(state);
  EXPECT_FALSE(std::filesystem::exists(folder / "Accounts.list"));
  InAccounts([](QWidget& dialog) {
    Type(dialog, "AccountName", "Giro");
    Type(dialog, "AccountBalance", "12.5");
    Click(dialog, "AccountAdd");
  });
  ui::SaveWithHistory(state);
  // The balance is written exactly, not rounded as in the line, and the date nobody typed is the
  // clock's day.
  EXPECT_EQ(ReadFile(folder / "Accounts.list"), "Account,,Giro,bank,12.5,2027-01-04\r\n");
  // A fresh state on the same folder, so the accounts compared below can only come from the file.
  ui::BudgetState next{storage::DataFolder{folder, &files, &clock}};
  ui::LoadAccounts(next);
  EXPECT_EQ(next.Accounts.List, state.Accounts.List);
}

TEST_F(AccountsLineTest, DepositTheDifferenceStartsTheDepositWithItAsItsTotal) {
  OpenWith(OneAccount);  // 200 against 150
  Choose("mnuDepositDifference");
  // 200 - 150 = 50, taken over as the deposit's total without asking for an amount.
  EXPECT_EQ(state.DepositAmount, 50);
  EXPECT_TRUE(window->grpDistribute->isVisible());
  Pick(window->grpDistribute, 1);
  ByHandEntry(2, "50");
  EXPECT_EQ(Total(1), "200");
  EXPECT_EQ(Line(), "Accounts 200 \xE2\x88\x92 envelopes 200 = 0");
  // The deposit box of the Deposit button stays empty.
  dialogs.Cancel();
  // The cancelled box is opened only to see its default text: the 50 from the menu command must
  // not turn up there.
  Press(window->btnDeposit);
  ASSERT_FALSE(dialogs.asked.empty());
  EXPECT_EQ(dialogs.asked.back().defaultText, "");
  EXPECT_EQ(reports, std::vector<std::string>{});
}

TEST_F(AccountsLineTest, DepositTheDifferenceIsRefusedWithoutMoneyOutsideTheEnvelopes) {
  const struct {
    const AccountList* accounts;
    const char* refusal;
  } cases[] = {
      {&NoAccounts, "There are no accounts yet: add them with Bank > Accounts."},
      {&SeveralAccounts,
       "The envelopes hold all the money of the accounts: there is no difference to deposit."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    // Drops the refusal of the previous case, which would otherwise still be in the list compared
    // below.
    reports.clear();
    OpenWith(*c.accounts);
    Choose("mnuDepositDifference");
    EXPECT_EQ(reports, std::vector<std::string>{c.refusal});
    // A refused command must not leave a deposit begun.
    EXPECT_EQ(state.DepositAmount, 0);
    window.reset();
  }
}

}  // namespace
