// SPDX-License-Identifier: GPL-3.0-or-later
// Answers the next real modal dialog from a timer, and never leaves it open: a failed check
// in the answer closes the dialog, so the test fails instead of waiting forever.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

// Runs answer on the modal dialog that the code under test opens next.
inline void WhenModal(std::function<void(QWidget*)> answer) {
  QTimer::singleShot(0, [answer = std::move(answer)] {
    QPointer<QWidget> dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr) << "no modal dialog is open";
    answer(dialog);
    if (dialog && dialog->isVisible()) {
      ADD_FAILURE() << "the answer left the dialog \"" << dialog->windowTitle().toStdString()
                    << "\" open";
      // done() ends the dialog's event loop even where close() would be refused.
      if (auto* modal = qobject_cast<QDialog*>(dialog.data())) {
        modal->done(QDialog::Rejected);
      } else {
        dialog->close();
      }
    }
  });
}
