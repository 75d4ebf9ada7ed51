// SPDX-License-Identifier: GPL-3.0-or-later
// A top-level window of the form layer: caption, outer geometry, window font, a client
// area for controls at absolute positions, and the default close action.
#pragma once

#include <QMainWindow>
#include <QRect>
#include <functional>

namespace forms {

class Form : public QMainWindow {
 public:
  // outer: position and size including the frame, as the layouts give them; the position is
  // where the frame's top-left corner goes.
  Form(const QString& caption, const QRect& outer, const QFont& windowFont, bool hasMenu);

  // The area below the menu bar in which controls are placed.
  QWidget* Client() const { return client_; }

  // Makes the client area taller than the layout's by extra pixels (0: as the layout has it),
  // the window growing or shrinking with it.
  void SetExtraClientHeight(int extra);

  // Makes the form visible, restored if it was minimised, in front and active.
  void ShowInFront();

  // What the form does around each command, a handler that one of its controls or actions
  // runs while no other handler runs. The wrapper calls run once, which runs the handler
  // under the exception report.
  using Wrapper = std::function<void(const std::function<void()>& run)>;
  void SetCommandWrapper(Wrapper wrapper) { commandWrapper_ = std::move(wrapper); }
  const Wrapper& CommandWrapper() const { return commandWrapper_; }

  void setVisible(bool visible) override;

 protected:
  // Closing the main form ends the program; closing any other form only hides it.
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* client_;
  int clientHeight_;
  int extraHeight_ = 0;
  Wrapper commandWrapper_;
};

}  // namespace forms
