// SPDX-License-Identifier: GPL-3.0-or-later
// Brindlow's start: answer --help and --version, or load the budget, create and show the start
// window (the main window), create the hidden work window, then run the event loop until an
// exit command ends it.
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QString>
#include <filesystem>

#include "app/CommandLine.h"
#include "app/Desktop.h"
#include "app/RunningCopy.h"
#include "app/ShippedHelp.h"
#include "app/WindowSize.h"
#include "forms/Accessibility.h"
#include "forms/Application.h"
#include "forms/Dialogs.h"
#include "forms/Fonts.h"
#include "storage/BudgetFile.h"
#include "storage/DataFolder.h"
#include "ui/Budgdata.h"
#include "ui/BudgetState.h"
#include "ui/ChartWindows.h"
#include "ui/SessionHistory.h"
#include "ui/Title.h"

using namespace storage;
using namespace ui;

int main(int argc, char* argv[]) {
  app::AnswerOrRefuseArguments(argc, argv);
  QApplication application(argc, argv);
  app::NameTheDesktopEntry();
  QApplication::setQuitOnLastWindowClosed(false);
  forms::UseSystemFontForApplication();
  forms::UseAccessibleDefaults();

  const std::filesystem::path programDir =
      QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
  // The working directory, reached through the system's own file calls and clock.
  BudgetState state(DataFolder{}, app::ShippedHelpFolder(programDir));
  // One copy per data folder: a second one ends before it reads or writes anything, leaving
  // the message to the running copy, over its window, or showing it itself when none answers.
  const QString socket = app::RunningCopySocket(std::filesystem::current_path());
  if (!LockFolder(state.Folder, state.File)) {
    const std::string refusal = LockRefusal(state.Folder);
    if (refusal == AlreadyOpenMessage && app::AskRunningCopyToShowItself(socket)) return 1;
    app::UseProgramIcon();
    app::ShowSecondStartRefusal(QString::fromStdString(refusal), nullptr);
    return 1;
  }
  if (state.Folder.LockUnavailable())
    forms::Application::ShowException(QString::fromLatin1(NoLockMessage));

  forms::QtDialogs dialogs;
  TTitlePage titlePage;
  // The start window appears first: what it does not need, the budget and the work window
  // above all, waits until it is on screen. No user input is taken until both windows exist.
  titlePage.show();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // A copy started in the moment before this listens finds no answer and shows the message
  // itself.
  app::RunningCopyServer runningCopy(socket, QString::fromLatin1(AlreadyOpenMessage));
  ui::UseChartModule(app::ShippedChartModule(programDir));
  state.File.LoadBudgetAtStart(state.Table);
  LoadAccounts(state);
  for (const std::string& notice : state.File.TakeStartNotices())
    forms::Application::ShowNotice(QString::fromStdString(notice));
  state.Recovery.StartFrom(state.File.BytesSeen(), state.Table);
  app::UseProgramIcon();
  // A session that ended some other way than by an exit is offered back before the work
  // window is built from the table.
  const bool broughtBack = state.Recovery.OfferLeftSession(state, dialogs);
  TBudgetData budgetData(state, dialogs);
  titlePage.WorkWindow = &budgetData;
  titlePage.Recovery = &state.Recovery;
  // In the user's settings ($XDG_CONFIG_HOME/brindlow/brindlow.conf), never in the data folder.
  QSettings settings(QStringLiteral("brindlow"), QStringLiteral("brindlow"));
  app::RestoreWindowSize(budgetData, settings);
  if (broughtBack) budgetData.ShowInFront();

  QApplication::exec();
  app::KeepWindowSize(budgetData, settings);
  return 0;
}
