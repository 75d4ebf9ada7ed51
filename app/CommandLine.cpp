// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's command line parser, in two passes: the first, before QApplication, only looks for the
// two requests, since Qt's own options are still in the arguments then.
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace app {
namespace {

void Describe(QCommandLineParser& parser) {
  QCoreApplication::setApplicationName(QStringLiteral("brindlow"));
  QCoreApplication::setApplicationVersion(QStringLiteral(BRINDLOW_VERSION));
  parser.setApplicationDescription(
      QStringLiteral("Brindlow, a household budget: shares deposits out over budget categories\n"
                     "and keeps them in Budget.dta in the working folder."));
  parser.addHelpOption();
  parser.addVersionOption();
}

}  // namespace

void AnswerHelpOrVersion(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  Describe(parser);
  // Unknown options are left for the second pass.
  parser.parse(arguments);
  const bool asked = parser.isSet(QStringLiteral("help")) ||
                     parser.isSet(QStringLiteral("help-all")) ||
                     parser.isSet(QStringLiteral("version"));
  if (!asked) return;
  // Qt takes the program's name for the usage line from the application object.
  QCoreApplication core(argc, argv);
  parser.process(core);
}

void RefuseOtherArguments(const QStringList& arguments) {
  QCommandLineParser parser;
  Describe(parser);
  // Reports an unknown option on standard error and exits with 1.
  parser.process(arguments);
  if (parser.positionalArguments().isEmpty()) return;
  std::fprintf(stderr, "brindlow: no arguments are taken, but \"%s\" was given\n",
               parser.positionalArguments().constFirst().toLocal8Bit().constData());
  std::exit(EXIT_FAILURE);
}

}  // namespace app
