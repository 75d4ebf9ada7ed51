// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: "--help" and "--version", and Qt's own options; the program takes nothing else.
#pragma once

namespace app {

// Answers "--help" (also "-h", "--help-all") or "--version" ("-v") on standard output and
// ends the program with exit code 0; refuses anything that is neither these nor one of Qt's
// options with a message on standard error and exit code 2. Both happen before any window
// system is touched, so that they work without a display. Returns when the program is to start.
void AnswerOrRefuseArguments(int argc, char** argv);

}  // namespace app
