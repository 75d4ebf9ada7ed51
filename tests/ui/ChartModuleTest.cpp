// SPDX-License-Identifier: GPL-3.0-or-later
// The chart windows come from a module loaded when the first of them opens: a module that is
// missing or is no library is said in a message box, and the window opens once it is there.
#include <QMessageBox>
#include <fstream>

#include "tests/support/ModalDialogs.h"
#include "tests/ui/WorkWindowFixture.h"
#include "ui/ChartWindows.h"

namespace {

class ChartModuleTest : public WorkWindowTest {
 protected:
  void TearDown() override {
    ui::UseChartModule(BRINDLOW_CHART_MODULE_FILE);
    WorkWindowTest::TearDown();
  }

  int ChartWindowsOpen() const {
    return static_cast<int>(
        window->findChildren<QWidget*>(QStringLiteral("EnvelopeWindow")).size() +
        window->findChildren<QWidget*>(QStringLiteral("SpendingWindow")).size());
  }
};

TEST_F(ChartModuleTest, AMissingOrBrokenModuleIsSaidInAMessageBoxAndTheRealOneThenOpens) {
  Open(MakeTable({{"Food", 60, 100, 7}}));
  ShowWindow();
  // The real message box, not the tests' collection of reports.
  forms::Application::SetExceptionSink({});
  const std::filesystem::path notALibrary = folder / "text.so";
  std::ofstream(notALibrary) << "not a library\n";
  struct Case {
    const char* action;
    std::filesystem::path module;
    QString reason;  // after the file's name
  };
  for (const Case& broken :
       {Case{"mnuEnvelopes", folder / "missing.so", QStringLiteral(" is missing.")},
        Case{"mnuSpending", notALibrary, QStringLiteral(": file too short).")}}) {
    SCOPED_TRACE(broken.action);
    ui::UseChartModule(broken.module);
    QString title, text;
    WhenModal([&](QWidget* dialog) {
      auto* box = qobject_cast<QMessageBox*>(dialog);
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      text = box->text();
      box->done(QMessageBox::Ok);
    });
    Choose(broken.action);
    EXPECT_EQ(title, QStringLiteral("ui_tests"));  // the program file's name
    const QString file = QString::fromStdString(broken.module.string());
    EXPECT_TRUE(text.startsWith(QStringLiteral("The charts cannot be shown: ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(file + broken.reason)) << text.toStdString();
    EXPECT_EQ(ChartWindowsOpen(), 0);
  }

  ui::UseChartModule(BRINDLOW_CHART_MODULE_FILE);
  Choose("mnuEnvelopes");
  Choose("mnuSpending");
  EXPECT_EQ(ChartWindowsOpen(), 2);
}

}  // namespace
