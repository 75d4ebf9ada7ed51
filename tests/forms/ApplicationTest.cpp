// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: its title, the main form, closing, and the exception report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <stdexcept>

#include "forms/Application.h"
#include "forms/Controls.h"
#include "forms/Fonts.h"
#include "forms/Form.h"
#include "tests/support/ModalDialogs.h"

namespace {

class ApplicationTest : public testing::Test {
 protected:
  void SetUp() override { forms::Application::Reset(); }
  void TearDown() override {
    forms::Application::SetExceptionSink({});
    forms::Application::Reset();
  }
};

TEST_F(ApplicationTest, TitleIsTheProgramFileNameWithoutFolder) {
  EXPECT_EQ(forms::Application::Title(), QStringLiteral("forms_tests"));
}

TEST_F(ApplicationTest, TheFirstFormIsTheMainFormAndClosingItTerminates) {
  forms::Form first(QStringLiteral("First"), {10, 10, 200, 100}, forms::SystemFont(13), false);
  forms::Form second(QStringLiteral("Second"), {10, 10, 200, 100}, forms::SystemFont(13), false);
  EXPECT_EQ(forms::Application::MainForm(), &first);
  second.show();
  EXPECT_TRUE(second.close() == false);  // only hidden, the close itself is refused
  EXPECT_FALSE(second.isVisible());
  EXPECT_FALSE(forms::Application::TerminateRequested());
  first.show();
  first.close();
  EXPECT_TRUE(forms::Application::TerminateRequested());
}

TEST_F(ApplicationTest, AnEscapingExceptionBecomesTheReportWithAFullStop) {
  std::vector<QString> reports;
  forms::Application::SetExceptionSink([&](const QString& text) { reports.push_back(text); });
  forms::RunHandler([] { throw std::runtime_error("Disk full"); });
  forms::RunHandler([] {});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], QStringLiteral("Disk full."));
}

TEST_F(ApplicationTest, OnlyTheOutermostHandlerRunsInsideItsFormsWrapper) {
  std::vector<QString> reports;
  forms::Application::SetExceptionSink([&](const QString& text) { reports.push_back(text); });
  forms::Form form(QStringLiteral("Form"), {10, 10, 200, 100}, forms::SystemFont(13), false);
  std::vector<QString> log;
  form.SetCommandWrapper([&](const std::function<void()>& run) {
    log.push_back("before");
    run();
    log.push_back("after");
  });
  const auto button = [&](const char* name) {
    return forms::Button(form.Client(), name, {0, 0, 50, 20}, name, form.font());
  };
  QPushButton* outer = button("outer");
  QPushButton* inner = button("inner");
  QPushButton* failing = button("failing");
  forms::On(inner, &QPushButton::clicked, [&] { log.push_back("inner"); });
  forms::On(outer, &QPushButton::clicked, [&] {
    log.push_back("outer");
    inner->click();
  });
  forms::On(failing, &QPushButton::clicked, [] { throw std::runtime_error("Refused"); });

  outer->click();
  failing->click();
  forms::RunHandler([&] { log.push_back("no sender"); });
  EXPECT_EQ(log, (std::vector<QString>{"before", "outer", "inner", "after", "before", "after",
                                       "no sender"}));
  EXPECT_EQ(reports, (std::vector<QString>{"Refused."}));
}

TEST_F(ApplicationTest, TheRealReportIsAStopBoxCaptionedWithTheTitle) {
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  WhenModal([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->standardButtons();
    box->accept();
  });
  forms::RunHandler([] { throw std::runtime_error("File access denied"); });
  EXPECT_EQ(caption, QStringLiteral("forms_tests"));
  EXPECT_EQ(text, QStringLiteral("File access denied."));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, QMessageBox::Ok);
}

}  // namespace
