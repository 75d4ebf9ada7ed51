// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 text to and from Qt strings, the same as the history file's.
#include <gtest/gtest.h>

#include <string>

#include "forms/Text.h"
#include "storage/Windows1252.h"

TEST(Text, EverySingleByteRoundTrips) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(forms::FromQString(forms::ToQString(all)), all);
}

TEST(Text, TheHighControlsAreTheWindowsCharacters) {
  EXPECT_EQ(forms::ToQString("\x80\x93\x9F"), QString::fromUtf8("€“Ÿ"));
  EXPECT_EQ(forms::FromQString(QString::fromUtf8("€“Ÿ")), "\x80\x93\x9F");
}

TEST(Text, ACharacterOutsideTheSetBecomesAQuestionMark) {
  EXPECT_EQ(forms::FromQString(QString::fromUtf8("a\u0416b\U0001F600c")), "a?b?c");
}

// The form layer and the history file convert names with the same table: a name shown in a
// window is the name written to History.csv, byte for byte.
TEST(Text, TheFormsAndTheHistoryFileAgreeOnAll256Bytes) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string shown = forms::ToQString(byte).toUtf8().toStdString();
    EXPECT_EQ(shown, storage::Utf8FromWindows1252(byte)) << "byte " << b;
    EXPECT_EQ(storage::Windows1252FromUtf8(shown), byte) << "byte " << b;
    EXPECT_EQ(forms::FromQString(QString::fromStdString(shown)), byte) << "byte " << b;
  }
}
