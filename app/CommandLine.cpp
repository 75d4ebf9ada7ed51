// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's command line parser, told Qt's own options too, so that the whole command line is
// judged before QApplication exists: without a display, QApplication would abort first. A
// statement to read is read then too, with no window and no display.
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "ui/StatementCommand.h"

namespace app {
namespace {

constexpr char NoDisplayMessage[] =
    "No display: Brindlow needs a graphical desktop (DISPLAY or WAYLAND_DISPLAY).";

// The options QGuiApplication and QApplication take out of the arguments (Qt's
// documentation of their constructors); the program only lets them pass.
constexpr const char* QtOptionsWithValue[] = {"platform",     "platformpluginpath", "platformtheme",
                                              "plugin",       "qwindowgeometry",    "qwindowicon",
                                              "qwindowtitle", "qmljsdebugger",      "session",
                                              "display",      "geometry",           "style",
                                              "stylesheet"};
constexpr const char* QtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

void Describe(QCommandLineParser& parser) {
  QCoreApplication::setApplicationName(QStringLiteral("brindlow"));
  QCoreApplication::setApplicationVersion(QStringLiteral(BRINDLOW_VERSION));
  parser.setApplicationDescription(QStringLiteral(
      "Brindlow, a household budget: shares deposits out over budget categories.\n"
      "Keeps the budget in Budget.dta in the folder it is started in; the brindlow command\n"
      "starts it in the data folder, ${XDG_DATA_HOME:-~/.local/share}/brindlow."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(QCommandLineOption(
      QStringLiteral("read-statement"),
      QStringLiteral("Prints the lines of the bank statement in FILE (OFX, QFX, QIF, CAMT, "
                     "MT940 or CSV) as CSV and exits; changes nothing."),
      QStringLiteral("FILE")));
  // Qt writes its options with one dash: -platform offscreen.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  for (const char* name : QtOptionsWithValue) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : QtFlags) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

[[noreturn]] void RefuseUsage(const QString& error) {
  std::fprintf(stderr, "brindlow: %s\nTry 'brindlow --help' for what it takes.\n",
               error.toLocal8Bit().constData());
  std::exit(2);
}

}  // namespace

void AnswerOrRefuseArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  Describe(parser);
  if (!parser.parse(arguments)) RefuseUsage(parser.errorText());
  const bool asked = parser.isSet(QStringLiteral("help")) ||
                     parser.isSet(QStringLiteral("help-all")) ||
                     parser.isSet(QStringLiteral("version"));
  if (asked) {
    // Qt takes the usage line's program from the application object's first argument: the
    // command's name, not the path of the program file behind the launcher.
    char name[] = "brindlow";
    char* nameOnly[] = {name, nullptr};
    int one = 1;
    QCoreApplication core(one, nameOnly);
    parser.process(arguments);
  }
  if (!parser.positionalArguments().isEmpty())
    RefuseUsage(QStringLiteral("no arguments are taken, but \"%1\" was given")
                    .arg(parser.positionalArguments().constFirst()));
  if (parser.isSet(QStringLiteral("read-statement"))) {
    const QString file = parser.value(QStringLiteral("read-statement"));
    // The working folder is the data folder, as for the window.
    std::exit(ui::PrintStatement(QFile::encodeName(file).toStdString(), ".", stdout, stderr));
  }
  // Without any window system Qt aborts, suggesting that a reinstall may help; a platform
  // named on the command line or in QT_QPA_PLATFORM (offscreen, say) needs none.
  const bool platformNamed =
      parser.isSet(QStringLiteral("platform")) || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
  if (!platformNamed && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "%s\n", NoDisplayMessage);
    std::exit(1);
  }
}

}  // namespace app
