// SPDX-License-Identifier: GPL-3.0-or-later
// The plain controls of a form, created at their absolute place with their caption,
// font and visibility: push button, label, read-only one-line edit.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <span>
#include <string_view>

namespace forms {

// A push button pressed by a click, by Space, or by Enter while it has the focus.
// An "&" in the caption marks its access key. An arrow key moves the focus from it only to
// another button of its arrow group (ArrowGroup); outside a group the focus stays.
QPushButton* Button(QWidget* parent, const char* name, const QRect& place, std::string_view caption,
                    const QFont& font);

// The buttons between which the arrow keys move the focus, to the nearest one in the arrow's
// direction. A button left out of every group, such as an exit, is never reached by an arrow.
void ArrowGroup(QWidget* owner, std::span<QAbstractButton* const> buttons);

QLabel* Label(QWidget* parent, const char* name, const QRect& place, std::string_view caption,
              const QFont& font);

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name, const QRect& place, const QFont& font);

}  // namespace forms
