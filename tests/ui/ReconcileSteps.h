// SPDX-License-Identifier: GPL-3.0-or-later
// The reconcile window and its choice of an envelope answered as a person would, for the
// tests that drive them.
#pragma once

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "tests/support/ModalDialogs.h"
#include "ui/ReconcileWindow.h"

// Answers the reconcile window that opens next with answer, which must leave it closed.
inline void WhenReconcileOpens(const std::function<void(ui::ReconcileWindow&)>& answer) {
  WhenModal([answer](QWidget* dialog) {
    auto* reconcile = dynamic_cast<ui::ReconcileWindow*>(dialog);
    ASSERT_NE(reconcile, nullptr) << dialog->windowTitle().toStdString();
    answer(*reconcile);
  });
}

// Presses "Record the difference..." and answers the envelope's window with answer.
inline void RecordDifference(ui::ReconcileWindow& window,
                             const std::function<void(ui::DifferenceDialog&)>& answer) {
  WhenModal([answer](QWidget* dialog) {
    auto* picker = dynamic_cast<ui::DifferenceDialog*>(dialog);
    ASSERT_NE(picker, nullptr) << dialog->windowTitle().toStdString();
    answer(*picker);
  });
  window.RecordButton->click();
}

// Picks the envelope of that text and presses "Book".
inline void PickAndBook(ui::DifferenceDialog& picker, const char* envelope) {
  const auto found = picker.Envelopes->findItems(QString::fromUtf8(envelope), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << envelope;
  picker.Envelopes->setCurrentItem(found.front());
  picker.findChild<QPushButton*>("DifferenceBook")->click();
}
