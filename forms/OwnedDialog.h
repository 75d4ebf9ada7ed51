// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs that belong to the window the user works in: modal, centred over it, of a fixed
// size wide enough for the whole caption, with no minimise or maximise box.
#pragma once

class QDialog;
class QWidget;

namespace forms {

// The window a dialog opens over, and so its parent: the active one (none if no window of
// the program is active).
QWidget* DialogOwner();

// Gives a dialog built over DialogOwner() its frame, modality and size; call it once the
// dialog's contents are in place, just before it opens.
void PrepareOwnedDialog(QDialog& dialog);

}  // namespace forms
