// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: "--help" and "--version"; the program takes nothing else.
#pragma once

#include <QStringList>

namespace app {

// Answers "--help" (also "-h", "--help-all") or "--version" ("-v") on standard output and
// ends the program with exit code 0, before any window system is touched, so that both work
// without a display. Returns when neither was asked for.
void AnswerHelpOrVersion(int argc, char** argv);

// Once QApplication has taken its own options (-platform, -style, ...) out of arguments:
// ends the program with a message on standard error and exit code 1 for anything left.
void RefuseOtherArguments(const QStringList& arguments);

}  // namespace app
