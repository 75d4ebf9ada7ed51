// SPDX-License-Identifier: GPL-3.0-or-later
// Single-byte text and Qt strings, converted with the one Windows-1252 table of ledger/.
#include "forms/Text.h"

#include "ledger/Windows1252.h"

namespace forms {

QString ToQString(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  // Every character of the table lies below U+10000: one UTF-16 unit each.
  for (char b : bytes)
    text.append(
        QChar(static_cast<char16_t>(ledger::CharacterOfByte(static_cast<unsigned char>(b)))));
  return text;
}

std::string FromQString(const QString& text) {
  std::string bytes;
  for (char32_t c : text.toUcs4()) bytes.push_back(ledger::ByteOfCharacter(c).value_or('?'));
  return bytes;
}

}  // namespace forms
