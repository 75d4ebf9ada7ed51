// SPDX-License-Identifier: GPL-3.0-or-later
// What a command did, in one sentence for the notice line and screen readers, worked out from
// the session before and after it: the person hears the result without moving the focus.
#pragma once

#include <QString>

namespace ui {

struct Command;
class SessionSnapshot;

// The sentence for command's change from before to after ("Shared 500 over 5 categories.",
// "Food balance: 118."); empty for a command whose result the window already shows where
// the focus goes next (a deposit's total, the choice of "Selected Categories").
QString ResultText(const Command& command, const SessionSnapshot& before,
                   const SessionSnapshot& after);

// After an undo or redo of the step named name ("Undone: Rename.").
QString UndoneText(const QString& name);
QString RedoneText(const QString& name);

}  // namespace ui
