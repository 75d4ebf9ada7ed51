// SPDX-License-Identifier: GPL-3.0-or-later
// Reading typed whole numbers: the accepted forms, their values and the refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ledger/WholeNumber.h"

using namespace ledger;

namespace {

// Runs lists of texts through two readers of the same notation: TryParseWholeNumber answers a bad
// text with an empty optional, ParseWholeNumber throws EConvertError. Both must agree on each
// text. The last test covers TryParseAmount, which accepts the same notation but a narrower range.
struct ValidText {
  std::string text;
  std::int32_t value;
};

// PrintToString quotes and escapes the text, so blanks and control characters stay visible.
void PrintTo(const ValidText& c, std::ostream* out) { *out << testing::PrintToString(c.text); }

class ValidWholeNumber : public testing::TestWithParam<ValidText> {};

TEST_P(ValidWholeNumber, ReadsItsValue) {
  const auto& [text, value] = GetParam();
  EXPECT_EQ(TryParseWholeNumber(text), value) << '"' << text << '"';
  EXPECT_EQ(ParseWholeNumber(text), value) << '"' << text << '"';
}

// Hexadecimal digits fill 32 bits and are read as signed, so $FFFFFFFF is -1, and a minus then
// negates that to 1. Negating $80000000 wraps back to INT32_MIN. Leading zeros do not count
// towards the length.
INSTANTIATE_TEST_SUITE_P(
    Texts, ValidWholeNumber,
    testing::Values(ValidText{"42", 42}, ValidText{"  42", 42}, ValidText{"+7", 7},
                    ValidText{"-1", -1},  // an ordinary number, not a failure marker
                    ValidText{"0", 0}, ValidText{"-0", 0}, ValidText{"-$0", 0},
                    ValidText{"000000000000042", 42}, ValidText{"2147483647", INT32_MAX},
                    ValidText{"-2147483648", INT32_MIN}, ValidText{"65535", 65535},
                    ValidText{"$1F", 31}, ValidText{"$1f", 31}, ValidText{"-$10", -16},
                    ValidText{"+$10", 16}, ValidText{"$FFFF", 65535}, ValidText{"$FFFFFFFF", -1},
                    ValidText{"$ffffffff", -1}, ValidText{"$000000000FF", 255},
                    ValidText{"$7FFFFFFF", INT32_MAX}, ValidText{"$80000000", INT32_MIN},
                    ValidText{"-$80000000", INT32_MIN}, ValidText{"-$FFFFFFFF", 1},
                    ValidText{"-$7FFFFFFF", -INT32_MAX}));

class InvalidWholeNumber : public testing::TestWithParam<std::string> {};

TEST_P(InvalidWholeNumber, IsRefused) {
  const std::string& text = GetParam();
  EXPECT_EQ(TryParseWholeNumber(text), std::nullopt) << '"' << text << '"';
  EXPECT_THROW(ParseWholeNumber(text), EConvertError) << '"' << text << '"';
}

// Only leading spaces are skipped, not tabs or anything trailing. The explicit lengths keep the
// null characters in the strings; without them "4\0" would end up as the valid text "4".
INSTANTIATE_TEST_SUITE_P(Texts, InvalidWholeNumber,
                         testing::Values("", " ", "   ", "+", "-", "$", "+$", "-$", " -", "42 ",
                                         "42x", "4 2", "- 5", "$ 1F", "\t42", "42\t", "--5", "+-5",
                                         "$-5", "$+5", "1.5", "1e3", "0x1F", "$G", "$1G",
                                         "2147483648", "-2147483649", "99999999999999999999999",
                                         "$100000000", "$1FFFFFFFF", "-$100000000",
                                         std::string("4\0", 2), std::string("\0", 1)));

TEST(ParseWholeNumber, FailureNamesTheText) {
  for (const std::string text : {"abc", "42 ", ""}) {
    try {
      ParseWholeNumber(text);
      // Reached only when nothing was thrown; it records the failure and lets the loop go on.
      ADD_FAILURE() << "no failure for \"" << text << '"';
    } catch (const EConvertError& error) {
      // The text is quoted unchanged, trailing blank included; an empty one leaves just two
      // quotes.
      EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
    }
  }
}

}  // namespace

TEST(TryParseAmount, ANumberOutsideTheAmountRangeIsNoNumber) {
  EXPECT_EQ(TryParseAmount("32767"), std::optional<Amount>(32767));
  EXPECT_EQ(TryParseAmount("-32768"), std::optional<Amount>(-32768));
  EXPECT_EQ(TryParseAmount("-1"), std::optional<Amount>(-1));
  EXPECT_EQ(TryParseAmount(" $7FFF"), std::optional<Amount>(32767));
  // $FFFF is 65535 and is refused, not wrapped round to -1 as a 16-bit value.
  for (const char* text : {"32768", "-32769", "$FFFF", "70000", "abc", ""}) {
    EXPECT_EQ(TryParseAmount(text), std::nullopt) << text;
  }
}
