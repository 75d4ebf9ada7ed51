// SPDX-License-Identifier: GPL-3.0-or-later
// Single-byte text (Windows-1252, the character set of the budget file) to and from Qt strings.
#pragma once

#include <QList>
#include <QString>
#include <string>
#include <string_view>

namespace forms {

QString ToQString(std::string_view bytes);

// A character that Windows-1252 cannot hold becomes "?".
std::string FromQString(const QString& text);

}  // namespace forms
