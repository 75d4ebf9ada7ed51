// SPDX-License-Identifier: GPL-3.0-or-later
// The real modal dialogs, answered by a timer that finds the active modal widget.
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "storage/BudgetFormat.h"
#include "tests/support/ModalDialogs.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/Title.h"

using namespace ledger;
using namespace storage;
using namespace ui;

namespace {

void Type(QWidget* dialog, const QString& text, QDialogButtonBox::StandardButton button) {
  auto* field = dialog->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  field->selectAll();
  // Typed key by key where the test keyboard has the keys; other characters as input text.
  for (QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(field, c.toLatin1());
    } else {
      field->insert(QString(c));
    }
  }
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  QTest::mouseClick(buttons->button(button), Qt::LeftButton);
}

// What a message box showed before AnswerBox pressed one of its buttons.
struct SeenBox {
  QString caption, text;
  QStringList buttons;
};

// Records the box into seen, then presses the button captioned answer.
std::function<void(QWidget*)> AnswerBox(const QString& answer, SeenBox& seen) {
  return [answer, &seen](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.buttons.clear();
    for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
    QTest::mouseClick(box->buttons().at(seen.buttons.indexOf(answer)), Qt::LeftButton);
  };
}

class EndToEndTest : public WorkWindowTest {
 protected:
  void SetUp() override {
    WorkWindowTest::SetUp();
    state.Table = MakeTable({{"Food", 0, 100, 7}, {"Rent", 0, 400, 30.5f}}, 30.5f);
    window = std::make_unique<TBudgetData>(state, realDialogs);
    ShowWindow();
  }
  forms::QtDialogs realDialogs;
};

TEST_F(EndToEndTest, TheInputBoxShowsCaptionPromptAndDefaultAndReturnsTheTypedText) {
  QString caption, prompt, defaultText;
  int maxLength = 0;
  WhenModal([&](QWidget* dialog) {
    caption = dialog->windowTitle();
    prompt = dialog->findChild<QLabel*>()->text();
    defaultText = dialog->findChild<QLineEdit*>()->text();
    maxLength = dialog->findChild<QLineEdit*>()->maxLength();
    Type(dialog, QStringLiteral("Caf\u00e9"), QDialogButtonBox::Ok);
  });
  Press(window->CatAdd);
  EXPECT_EQ(caption, QStringLiteral("New Category Name"));
  EXPECT_EQ(prompt, QStringLiteral("Enter new category name "));
  EXPECT_EQ(defaultText, QStringLiteral("Food"));
  EXPECT_EQ(maxLength, 255);
  EXPECT_EQ(state.Table.CatName[1], "Caf\xE9");
  EXPECT_EQ(state.Table.CatCount, 3);
}

TEST_F(EndToEndTest, TheInputBoxTellsOkOnTheDefaultFromCancelAndClosing) {
  const auto press = [](QDialogButtonBox::StandardButton button) {
    return [button](QWidget* dialog) {
      QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(button), Qt::LeftButton);
    };
  };
  WhenModal(press(QDialogButtonBox::Ok));
  EXPECT_EQ(realDialogs.InputBox("Caption", "Prompt", "20"), std::optional<std::string>("20"));
  WhenModal(
      [](QWidget* dialog) { Type(dialog, QStringLiteral("Other"), QDialogButtonBox::Cancel); });
  EXPECT_EQ(realDialogs.InputBox("Caption", "Prompt", "20"), std::nullopt);
  WhenModal([](QWidget* dialog) { dialog->close(); });
  EXPECT_EQ(realDialogs.InputBox("Caption", "Prompt", "20"), std::nullopt);
  WhenModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  EXPECT_EQ(realDialogs.InputBox("Caption", "Prompt", "20"), std::nullopt);
}

TEST_F(EndToEndTest, ADepositTypedIntoTheRealBoxIsSharedOut) {
  WhenModal([](QWidget* dialog) { Type(dialog, QStringLiteral("120"), QDialogButtonBox::Ok); });
  Press(window->btnDeposit);
  Pick(window->grpDistribute, 0);
  EXPECT_EQ(state.Table.CatBalance[1], 63);
  EXPECT_EQ(state.Table.CatBalance[2], 57);
}

TEST_F(EndToEndTest, TheConfirmationBoxAsksWithItsThreeButtons) {
  SeenBox seen;
  WhenModal(AnswerBox(QStringLiteral("&Yes"), seen));
  Choose("mnuClearCatsData");
  EXPECT_EQ(seen.caption, QStringLiteral("Confirm"));
  EXPECT_EQ(seen.text, QStringLiteral("Clear all budget categories?"));
  seen.buttons.sort();
  EXPECT_EQ(seen.buttons, (QStringList{"&Cancel", "&No", "&Yes"}));
  EXPECT_EQ(state.Table.CatCount, 1);
}

TEST_F(EndToEndTest, EscapeOnTheConfirmationBoxIsCancel) {
  WhenModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  Choose("mnuDefaultData");
  EXPECT_EQ(state.Table.CatCount, 2);
}

TEST_F(EndToEndTest, AFailedSaveShowsTheStopBoxAndTheProgramGoesOn) {
  forms::Application::SetExceptionSink({});
  WriteFile(folder / "Budget.dta", "1\r\n7\r\nx\r\n0\r\n1\r\n7\r\n");
  std::filesystem::permissions(folder / "Budget.dta", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read);
  QString caption, text;
  WhenModal([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    text = box->text();
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    box->accept();
  });
  Press(window->Exit);
  EXPECT_EQ(caption, QStringLiteral("ui_tests"));
  EXPECT_EQ(text, QStringLiteral("File access denied."));
  EXPECT_FALSE(forms::Application::TerminateRequested());
  EXPECT_EQ(ReadFile(folder / "Budget.dta"), "1\r\n7\r\nx\r\n0\r\n1\r\n7\r\n");
}

// A file that another program rewrote after the start: the real box asks with Yes and No only;
// No keeps that file and the program goes on, Yes replaces it and keeps it in the backups.
TEST_F(EndToEndTest, ABudgetChangedOnDiskIsReplacedOnlyAfterYes) {
  const std::filesystem::path data = folder / "Budget.dta";
  WriteFile(data, FormatBudget(state.Table));
  state.File.LoadBudgetAtStart(state.Table);
  const std::string theirs = "1\r\n7\r\nFrom the sync tool\r\n10\r\n5\r\n7\r\n";
  WriteFile(data, theirs);

  for (const char* answer : {"&No", "&Yes"}) {
    SCOPED_TRACE(answer);
    SeenBox seen;
    WhenModal(AnswerBox(QString::fromLatin1(answer), seen));
    Press(window->Exit);
    EXPECT_EQ(seen.caption, QStringLiteral("Confirm"));
    EXPECT_EQ(seen.text, QStringLiteral("Budget.dta was changed by another program after Brindlow "
                                        "read it. Replace it with this budget?"));
    seen.buttons.sort();
    EXPECT_EQ(seen.buttons, (QStringList{"&No", "&Yes"}));
  }
  EXPECT_TRUE(forms::Application::TerminateRequested());
  EXPECT_EQ(ReadFile(data), FormatBudget(state.Table));
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "Budget.backups"))
    kept.push_back(ReadFile(entry.path()));
  EXPECT_EQ(kept, std::vector<std::string>{theirs});
}

// Escape, or closing the box, must not replace a file the user may not know about.
TEST_F(EndToEndTest, EscapeOnTheChangedOnDiskBoxWritesNothing) {
  const std::filesystem::path data = folder / "Budget.dta";
  state.File.LoadBudgetAtStart(state.Table);  // no file yet: the placeholder rows
  WriteFile(data, "2\r\n7\r\nFood\r\n10\r\n5\r\n7\r\nRent\r\n0\r\n400\r\n30.5\r\n");
  WhenModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  Press(window->Exit);
  EXPECT_FALSE(forms::Application::TerminateRequested());
  EXPECT_EQ(ReadFile(data), "2\r\n7\r\nFood\r\n10\r\n5\r\n7\r\nRent\r\n0\r\n400\r\n30.5\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "Budget.backups"));
}

// What a user sees of every dialog: it opens over the window in use and blocks it, stands
// centred on it, shows its whole caption, and has one fixed size with no minimise or
// maximise box.
TEST_F(EndToEndTest, EveryDialogIsAFixedModalChildCentredOverTheActiveWindow) {
  forms::Application::SetExceptionSink({});
  const std::vector<std::pair<const char*, std::function<void()>>> openers{
      {"input box", [this] { Press(window->btnRename); }},
      {"confirmation", [this] { Choose("mnuClearData"); }},
      {"exception report",
       [] { forms::RunHandler([] { throw std::runtime_error("Disk full"); }); }},
  };
  for (const auto& [name, open] : openers) {
    SCOPED_TRACE(name);
    // As a window manager does when a dialog has closed.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    bool seen = false;
    WhenModal([&, this](QWidget* dialog) {
      seen = true;
      EXPECT_EQ(dialog->parentWidget(), window.get());
      EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
      const Qt::WindowFlags flags = dialog->windowFlags();
      EXPECT_TRUE(flags & Qt::CustomizeWindowHint);  // without it the frame has every box
      EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
      EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
      EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
      EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
      EXPECT_EQ(dialog->size(), dialog->minimumSize());
      const QPoint offset = dialog->frameGeometry().center() - window->frameGeometry().center();
      EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << ", " << offset.y();
      // The caption in a bold face beside a title bar's icon and three buttons.
      QFont titleFont = dialog->font();
      titleFont.setBold(true);
      EXPECT_GE(dialog->width(),
                QFontMetrics(titleFont).horizontalAdvance(dialog->windowTitle()) + 100);
      dialog->close();
    });
    open();
    EXPECT_TRUE(seen);
  }
}

}  // namespace
