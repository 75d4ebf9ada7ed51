// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: "--help", "--version", "--read-statement FILE", and Qt's own options; the
// program takes nothing else.
#pragma once

namespace app {

// Answers "--help" (also "-h", "--help-all") or "--version" ("-v") on standard output and
// ends the program with exit code 0; answers "--read-statement FILE" with the statement's
// lines and exit code 0, or the reader's message on standard error and exit code 1; refuses
// anything else that is not one of Qt's options with a message on standard error and exit
// code 2. All of it happens before any window system is touched, so that it works without a
// display. Without a display (neither DISPLAY nor WAYLAND_DISPLAY, and no platform named by
// -platform or QT_QPA_PLATFORM) says so on standard error and ends with exit code 1. Returns
// when the program is to start.
void AnswerOrRefuseArguments(int argc, char** argv);

}  // namespace app
