// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 text to and from Qt strings.
#include <gtest/gtest.h>

#include "forms/Text.h"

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
