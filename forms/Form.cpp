// SPDX-License-Identifier: GPL-3.0-or-later
// Outer sizes are given with a classic frame (4-pixel borders, 19-pixel caption and
// menu bar); the client area is what remains, and Qt adds its own frame around it.
#include "forms/Form.h"

#include <QCloseEvent>
#include <QLayout>

#include "forms/Application.h"

namespace forms {
namespace {
constexpr int FrameBorder = 4;
constexpr int CaptionHeight = 19;
constexpr int MenuHeight = 19;
}  // namespace

Form::Form(const QString& caption, const QRect& outer, const QFont& windowFont, bool hasMenu)
    : client_(new QWidget(this)),
      clientHeight_(outer.height() - 2 * FrameBorder - CaptionHeight - (hasMenu ? MenuHeight : 0)) {
  Application::RegisterForm(this);
  setWindowTitle(caption);
  setFont(windowFont);
  setCentralWidget(client_);
  client_->setMinimumSize(outer.width() - 2 * FrameBorder, clientHeight_);
  move(outer.topLeft());
}

void Form::setVisible(bool visible) {
  // Qt sizes a window that was never resized once its native window exists, and that resize
  // forgets that the position is the frame's: the window would stand lower by its title bar.
  // Sized before, it keeps its frame where the layout puts it.
  if (visible && !testAttribute(Qt::WA_WState_Created) && !testAttribute(Qt::WA_Resized))
    adjustSize();
  QMainWindow::setVisible(visible);
}

void Form::SetExtraClientHeight(int extra) {
  if (extra == extraHeight_) return;
  const int height = this->height() + extra - extraHeight_;
  extraHeight_ = extra;
  client_->setMinimumHeight(clientHeight_ + extra);
  // The window's own bound follows its client's only when its layout is worked out again,
  // which may already grow it.
  layout()->activate();
  // A form never sized yet takes its size from the client's at its first show.
  if (testAttribute(Qt::WA_Resized) && !isMaximized() && !isFullScreen()) resize(width(), height);
}

void Form::ShowInFront() {
  // show() alone leaves a minimised window in the task bar.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void Form::closeEvent(QCloseEvent* event) {
  if (Application::MainForm() == this) {
    event->accept();
    Application::Terminate();
  } else {
    event->ignore();
    hide();
  }
}

}  // namespace forms
