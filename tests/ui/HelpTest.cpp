// SPDX-License-Identifier: GPL-3.0-or-later
// The help pane: every menu entry opens its own text over the window's controls.
#include <QMenuBar>
#include <QScrollBar>
#include <QTextBlock>
#include <functional>
#include <set>

#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/ui/WorkWindowFixture.h"
#include "ui/HelpTopics.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

class HelpTest : public WorkWindowTest {
 protected:
  void SetUp() override {
    WorkWindowTest::SetUp();
    Open(MakeTable({{"A", 0, 1, 7}}));
  }
  std::string Memo() const { return window->memoDisplay->toPlainText().toStdString(); }
  bool PaneShown() const {
    return window->memoDisplay->isVisibleTo(window.get()) &&
           window->btnCloseHelp->isVisibleTo(window.get());
  }
};

TEST_F(HelpTest, EachEntryOpensItsOwnFile) {
  for (const HelpTopic& topic : HelpTopics)
    WriteFile(folder / topic.file, std::string("Text of ") + topic.file + "\r\n");
  for (const HelpTopic& topic : HelpTopics) {
    SCOPED_TRACE(topic.item);
    Choose(topic.item);
    EXPECT_EQ(Memo(), std::string("Text of ") + topic.file + "\n");
    EXPECT_TRUE(PaneShown());
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(HelpTest, AMissingFirstTextOpensAnEmptyPaneAndReports) {
  ShowWindow();
  window->CatAdd->setFocus();
  Choose("mnuOverview");
  EXPECT_EQ(reports, std::vector<std::string>{"File not found."});
  EXPECT_TRUE(PaneShown());
  EXPECT_EQ(Memo(), "");
  EXPECT_EQ(window->focusWidget(), window->CatAdd);
  WriteFile(folder / "Cats.txt", "Categories\n");
  Choose("mnuCats");
  Choose("mnuOverview");
  EXPECT_EQ(Memo(), "Categories\n");  // the former text stays
}

TEST_F(HelpTest, OpeningGivesTheMemoTheFocus) {
  ShowWindow();
  WriteFile(folder / "Intro.txt", "Hello\n");
  Choose("mnuOverview");
  EXPECT_EQ(window->focusWidget(), window->memoDisplay);
}

// Also for a text with bytes beyond ASCII: the no-break space 0xA0 is one that the
// widget's own text reads back differently.
TEST_F(HelpTest, TheSameTextAgainKeepsTheCaretAndTheScrollPosition) {
  WriteFile(folder / "Intro.txt", "Other\r\n");
  ShowWindow();
  for (const auto& [name, filler] : {std::pair<const char*, std::string>{"blank", " "},
                                     {"no-break space", "\xA0"},
                                     {"quotes and accent", "\x93\xE9\x94"}}) {
    SCOPED_TRACE(name);
    std::string longText;
    for (int i = 0; i < 200; ++i) longText += "Line" + filler + std::to_string(i) + "\r\n";
    WriteFile(folder / "Tutor.txt", longText);
    Choose("mnuOverview");
    Choose("mnuTutor1");
    QTextCursor cursor = window->memoDisplay->textCursor();
    cursor.setPosition(500);
    window->memoDisplay->setTextCursor(cursor);
    window->memoDisplay->verticalScrollBar()->setValue(60);
    window->btnCloseHelpClick();
    Choose("mnuTutor1");
    EXPECT_EQ(window->memoDisplay->textCursor().position(), 500);
    EXPECT_EQ(window->memoDisplay->verticalScrollBar()->value(), 60);
    Choose("mnuOverview");
    Choose("mnuTutor1");
    EXPECT_EQ(window->memoDisplay->textCursor().position(), 0);
    EXPECT_EQ(window->memoDisplay->verticalScrollBar()->value(), 0);
  }
}

TEST_F(HelpTest, AllThreeLineEndsGiveTheSameLines) {
  WriteFile(folder / "Intro.txt", "one\r\ntwo\r\n\r\nthree");
  WriteFile(folder / "Cats.txt", "one\ntwo\n\nthree");
  WriteFile(folder / "Budgets.txt", "one\rtwo\r\rthree");
  for (const char* action : {"mnuOverview", "mnuCats", "mnuBudgets"}) {
    SCOPED_TRACE(action);
    Choose(action);
    EXPECT_EQ(window->memoDisplay->blockCount(), 4);
    EXPECT_EQ(Memo(), "one\ntwo\n\nthree");
  }
}

TEST_F(HelpTest, ATextOfMoreThan32758BytesIsRefused) {
  WriteFile(folder / "Intro.txt", std::string(32758, 'a'));
  WriteFile(folder / "Cats.txt", std::string(32759, 'b'));
  Choose("mnuOverview");
  EXPECT_EQ(Memo().size(), 32758u);
  Choose("mnuCats");
  EXPECT_EQ(reports, std::vector<std::string>{"Text greater than 32K."});
  EXPECT_EQ(Memo(), std::string(32758, 'a'));
  EXPECT_TRUE(PaneShown());
}

// Peak memory of this process so far, in kilobytes.
long PeakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Help texts that are no regular file, or far too large: a message at once, no wait on a
// FIFO, and none of a huge file's bytes in memory.
TEST_F(HelpTest, ATextThatIsNoRegularFileOrHugeIsRefusedAtOnce) {
  const std::filesystem::path intro = folder / "Intro.txt";
  struct Hostile {
    const char* what;
    std::function<void()> make;
    const char* report;
  };
  const Hostile hostiles[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(intro.c_str(), 0644), 0); },
       "Intro.txt: Not a regular file."},
      {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", intro); },
       "Intro.txt: Not a regular file."},
      {"folder", [&] { std::filesystem::create_directory(intro); }, "Intro.txt: Is a directory."},
      {"link loop", [&] { std::filesystem::create_symlink("Intro.txt", intro); },
       "Intro.txt: Too many levels of symbolic links."},
      {"1 GB file",
       [&] {
         WriteFile(intro, "");
         std::filesystem::resize_file(intro, std::uintmax_t{1} << 30);  // sparse
       },
       "Text greater than 32K."},
  };
  const long peakBefore = PeakKilobytes();
  for (const Hostile& hostile : hostiles) {
    SCOPED_TRACE(hostile.what);
    std::filesystem::remove_all(intro);
    hostile.make();
    reports.clear();
    Choose("mnuOverview");
    EXPECT_EQ(reports, std::vector<std::string>{hostile.report});
    EXPECT_TRUE(PaneShown());
  }
  EXPECT_LT(PeakKilobytes() - peakBefore, 64 * 1024) << "a refused text was read into memory";
}

TEST_F(HelpTest, SingleByteTextShowsItsCharacters) {
  WriteFile(folder / "Intro.txt", "Caf\xE9 \x80 5\n");
  Choose("mnuOverview");
  EXPECT_EQ(window->memoDisplay->toPlainText(), QString::fromUtf8("Café € 5\n"));
}

TEST_F(HelpTest, ThePaneCoversEveryControlButTheByHandButton) {
  WriteFile(folder / "Intro.txt", "Hello\n");
  ShowWindow();
  window->btnEnterDepExp->show();
  Choose("mnuOverview");
  QWidget* client = window->Client();
  EXPECT_EQ(client->childAt(window->btnEnterDepExp->geometry().center()), window->btnEnterDepExp);
  for (QWidget* covered : std::initializer_list<QWidget*>{
           window->BudData, window->Totals, window->CatAdd, window->btnDeposit,
           window->grpBudgetPeriods, window->Label1}) {
    QWidget* top = client->childAt(covered->geometry().topLeft() + QPoint(3, 3));
    EXPECT_TRUE(top == window->memoDisplay || window->memoDisplay->isAncestorOf(top))
        << covered->objectName().toStdString();
  }
  EXPECT_EQ(client->childAt(window->Exit->geometry().center()), window->btnCloseHelp);
  EXPECT_TRUE(window->Exit->isVisible());  // covered, not hidden: Alt+E still presses it
}

TEST_F(HelpTest, TheByHandButtonStaysUsableAboveTheText) {
  WriteFile(folder / "Intro.txt", "Hello\n");
  ShowWindow();
  dialogs.Answer("10");
  Press(window->btnExpense);
  Choose("mnuOverview");
  dialogs.Answer("10");
  QTest::mouseClick(window->btnEnterDepExp, Qt::LeftButton);
  EXPECT_EQ(state.Table.CatBalance[1], -10);
  EXPECT_TRUE(PaneShown());
}

TEST_F(HelpTest, CloseHelpByMenuOrButtonHidesThePaneAndKeepsTheText) {
  WriteFile(folder / "Intro.txt", "Hello\n");
  window->mnuCloseHelpClick();  // nothing shown: nothing changes
  EXPECT_FALSE(PaneShown());
  Choose("mnuOverview");
  Choose("mnuCloseHelp");
  EXPECT_FALSE(window->memoDisplay->isVisibleTo(window.get()));
  EXPECT_FALSE(window->btnCloseHelp->isVisibleTo(window.get()));
  Choose("mnuOverview");
  Press(window->btnCloseHelp);
  EXPECT_FALSE(window->memoDisplay->isVisibleTo(window.get()));
  EXPECT_FALSE(window->btnCloseHelp->isVisibleTo(window.get()));
  EXPECT_EQ(Memo(), "Hello\n");
}

// Escape closes the pane from either of its controls, as "Close Help" does, and the focus goes
// back where it was; elsewhere, and every other key in the pane, do what they did.
TEST_F(HelpTest, EscapeInThePaneClosesItAndNowhereElse) {
  ShowWindow();
  WriteFile(folder / "Intro.txt", "Hello\nWorld\n");
  for (QWidget* inPane :
       {static_cast<QWidget*>(window->memoDisplay), static_cast<QWidget*>(window->btnCloseHelp)}) {
    SCOPED_TRACE(inPane->objectName().toStdString());
    window->CatAdd->setFocus();
    Choose("mnuOverview");
    inPane->setFocus();
    for (auto key : {Qt::Key_Down, Qt::Key_End, Qt::Key_Space, Qt::Key_Return})
      if (inPane == window->memoDisplay) QTest::keyClick(inPane, key);
    QTest::keyClick(inPane, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(PaneShown());
    QTest::keyClick(inPane, Qt::Key_Escape);
    EXPECT_FALSE(PaneShown());
    EXPECT_EQ(window->focusWidget(), window->CatAdd);
    EXPECT_TRUE(window->isVisible());
  }
  Choose("mnuOverview");
  window->BudData->setFocus();  // under the pane, reached by Tab
  QTest::keyClick(window->BudData, Qt::Key_Escape);
  EXPECT_TRUE(PaneShown());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Memo(), "Hello\nWorld\n");
  EXPECT_TRUE(reports.empty());
}

TEST_F(HelpTest, ADataFolderTextWinsOverTheShippedTextOfThatName) {
  const std::filesystem::path shipped = FreshFolder("help");
  state.ShippedHelp = shipped;
  WriteFile(folder / "Intro.txt", "The user's own\n");
  WriteFile(shipped / "Intro.txt", "Shipped intro\n");
  WriteFile(shipped / "Cats.txt", "Shipped categories\n");
  struct Case {
    const char* action;
    std::string memo;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"mnuOverview", "The user's own\n", {}},
      {"mnuCats", "Shipped categories\n", {}},
      {"mnuBudgets", "Shipped categories\n", {"File not found."}},  // in neither folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    reports.clear();
    Choose(c.action);
    EXPECT_EQ(Memo(), c.memo);
    EXPECT_EQ(reports, c.reports);
  }
  std::filesystem::remove_all(shipped);
}

// The texts we ship: from the source tree, or from the folder BRINDLOW_HELP_FOLDER names
// (the install test points it at the installed texts). The data folder is empty, so each
// text comes from the shipped folder.
TEST(ShippedHelpTexts, EveryEntryFindsItsText) {
  const QByteArray named = qgetenv("BRINDLOW_HELP_FOLDER");
  const std::filesystem::path folder = named.isEmpty() ? std::filesystem::path(BRINDLOW_SOURCE_HELP)
                                                       : std::filesystem::path(named.toStdString());
  std::vector<std::string> reports;
  forms::Application::Reset();
  forms::Application::SetExceptionSink(
      [&](const QString& text) { reports.push_back(text.toStdString()); });
  const std::filesystem::path dataFolder = FreshFolder("help");
  BudgetState state(dataFolder, folder);
  ScriptedDialogs dialogs;
  TBudgetData window(state, dialogs);
  for (const HelpTopic& topic : HelpTopics) {
    SCOPED_TRACE(topic.file);
    window.menuBar()->findChild<QAction*>(QString::fromLatin1(topic.item))->trigger();
    EXPECT_FALSE(window.memoDisplay->toPlainText().isEmpty());
    EXPECT_EQ(window.memoDisplay->toPlainText().toStdString(), [&] {
      std::string text = ReadFile(folder / topic.file);
      std::erase(text, '\r');
      return text;
    }());
  }
  EXPECT_TRUE(reports.empty());
  forms::Application::SetExceptionSink({});
  std::filesystem::remove_all(dataFolder);
}

// A text left out of the table would never be installed nor shown.
TEST(ShippedHelpTexts, TheSourceFolderHoldsTheTableTextsAndNoOthers) {
  std::set<std::string> inFolder, inTable;
  for (const auto& file : std::filesystem::directory_iterator(BRINDLOW_SOURCE_HELP))
    if (file.path().extension() == ".txt" && file.path().filename() != "CMakeLists.txt")
      inFolder.insert(file.path().filename());
  for (const HelpTopic& topic : HelpTopics) inTable.insert(topic.file);
  EXPECT_EQ(inFolder, inTable);
}

}  // namespace
