// SPDX-License-Identifier: GPL-3.0-or-later
// Line edits read whole by screen readers: Qt 6.4's own interface loses a text's last character.
#pragma once

namespace forms {

// Has every QLineEdit of the program read through an accessible interface of ours. Qt's own
// answers each question for the text's attributes with a run that ends where it starts; Orca
// splits what it says at those runs and so says a selected "Budget.csv" as "Budget.cs". Ours
// gives the whole text as one run without attributes and is otherwise read as Qt's is. Call once
// the QApplication exists, before any line edit is read.
void ReadLineEditsWhole();

}  // namespace forms
