// SPDX-License-Identifier: GPL-3.0-or-later
// The start window: title, version, Continue to the work window, and Exit.
#pragma once

#include <QLabel>
#include <QPushButton>

#include "forms/Form.h"

namespace ui {

class SessionRecovery;

class TTitlePage : public forms::Form {
 public:
  TTitlePage();

  // The window that Continue shows; the program sets it once both windows exist.
  forms::Form* WorkWindow = nullptr;
  // The session's recovery, which Exit and closing the window set aside as dropped changes;
  // set with WorkWindow.
  SessionRecovery* Recovery = nullptr;

  void ContinueClick();
  void ExitClick();

  QLabel* lblTitle;
  QLabel* lblVersion;
  QPushButton* Exit;
  QPushButton* Continue;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void DropSession();
};

}  // namespace ui
