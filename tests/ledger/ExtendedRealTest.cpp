// SPDX-License-Identifier: GPL-3.0-or-later
// The extended type against written-out bit patterns on every architecture, and where the
// x87 is there, against long double over every pair of boundary values and against glibc's
// reading of decimal numbers into it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "ledger/ExtendedDecimal.h"
#include "ledger/ExtendedReal.h"
#include "tests/support/X87LongDouble.h"

using namespace ledger;

namespace {

ExtendedReal Integer(std::int64_t value) { return ExtendedReal::FromInteger(value); }

struct BitsCase {
  const char* name;
  ExtendedReal value;
  std::uint16_t signAndExponent;
  std::uint64_t significand;
};

void PrintTo(const BitsCase& c, std::ostream* out) { *out << c.name; }

class KnownBits : public testing::TestWithParam<BitsCase> {};

TEST_P(KnownBits, AreThoseOfTheExtendedFormat) {
  EXPECT_EQ(GetParam().value.SignAndExponent(), GetParam().signAndExponent);
  EXPECT_EQ(GetParam().value.Significand(), GetParam().significand);
}

const ExtendedReal Smallest = ExtendedReal::FromBits(0, 1);                 // 2^-16445
const ExtendedReal SmallestNormal = ExtendedReal::FromBits(1, 1ULL << 63);  // 2^-16382
const ExtendedReal Largest = ExtendedReal::FromBits(0x7FFE, ~0ULL);
const ExtendedReal One = Integer(1);
const ExtendedReal TwoToMinus64 = ExtendedReal::FromDouble(0x1p-64);

// Worked out by hand from the format: 1/3 is 0.0101... in binary, its 65th bit a 1 followed
// by more ones, so it rounds up; 1 + 2^-64 is a tie, which goes to the even significand.
INSTANTIATE_TEST_SUITE_P(
    Cases, KnownBits,
    testing::Values(
        BitsCase{"one", One, 0x3FFF, 0x8000000000000000},
        BitsCase{"third", One / Integer(3), 0x3FFD, 0xAAAAAAAAAAAAAAAB},
        BitsCase{"minus two thirds", Integer(-2) / Integer(3), 0xBFFE, 0xAAAAAAAAAAAAAAAB},
        BitsCase{"tenth read", NearestExtended("1", -1), 0x3FFB, 0xCCCCCCCCCCCCCCCD},
        BitsCase{"one and a tie", One + TwoToMinus64, 0x3FFF, 0x8000000000000000},
        BitsCase{"odd one and a tie", (One + TwoToMinus64 * Integer(2)) + TwoToMinus64, 0x3FFF,
                 0x8000000000000002},
        BitsCase{"one less a tie", One - TwoToMinus64 / Integer(2), 0x3FFF, 0x8000000000000000},
        BitsCase{
            "tie read",
            NearestExtended("10000000000000000000542101086242752217003726400434970855712890625",
                            -64),
            0x3FFF, 0x8000000000000000},
        BitsCase{
            "above the tie read",
            NearestExtended("100000000000000000005421010862427522170037264004349708557128906250001",
                            -68),
            0x3FFF, 0x8000000000000001},
        BitsCase{"x minus x", Integer(5) - Integer(5), 0x0000, 0},
        BitsCase{"minus zero times", -ExtendedReal() * Integer(3), 0x8000, 0},
        BitsCase{"minus zero plus minus zero", -ExtendedReal() + -ExtendedReal(), 0x8000, 0},
        BitsCase{"rint of minus a third", Rint(Integer(-1) / Integer(3)), 0x8000, 0},
        BitsCase{"floor of minus a third", Floor(Integer(-1) / Integer(3)), 0xBFFF,
                 0x8000000000000000},
        BitsCase{"smallest halved", Smallest / Integer(2), 0x0000, 0},
        BitsCase{"three smallest halved", Smallest* Integer(3) / Integer(2), 0x0000, 2},
        BitsCase{"smallest normal less smallest", SmallestNormal - Smallest, 0x0000,
                 0x7FFFFFFFFFFFFFFF},
        BitsCase{"largest doubled", Largest* Integer(2), 0x7FFF, 0x8000000000000000},
        BitsCase{"period share", Integer(32767) / ExtendedReal::FromDouble(30.5f) * Integer(-32768),
                 0xC018, 0x864A7DE6D1D60865},
        BitsCase{"huge read", NearestExtended("1", 4933), 0x7FFF, 0x8000000000000000},
        BitsCase{"tiny read", NearestExtended("36451995318824746025", -4970), 0x0000, 1}));

TEST(ExtendedConversions, RoundToFloatAndDoubleAndIntegers) {
  const ExtendedReal third = One / Integer(3);
  EXPECT_EQ(third.ToFloat(), 1.0f / 3.0f);
  EXPECT_EQ(third.ToDouble(), 1.0 / 3.0);
  // Half-way between FLT_MAX and 2^128 goes to the even one, which is infinite.
  const ExtendedReal floatLimit = ExtendedReal::FromDouble(0x1.ffffffp127);
  EXPECT_EQ(floatLimit.ToFloat(), std::numeric_limits<float>::infinity());
  EXPECT_EQ(ExtendedReal::FromDouble(0x1.fffffefffffffp127).ToFloat(),
            std::numeric_limits<float>::max());
  EXPECT_EQ(Smallest.ToDouble(), 0.0);
  EXPECT_TRUE(std::signbit((-Smallest).ToFloat()));
  EXPECT_EQ(ExtendedReal::FromDouble(0x1p-149).ToFloat(), 0x1p-149f);
  EXPECT_EQ(ExtendedReal::FromDouble(0x1p-150).ToFloat(), 0.0f);  // a tie, to the even 0
  EXPECT_EQ(ExtendedReal::FromDouble(0x1.8p-149).ToFloat(), 0x1p-148f);
  EXPECT_EQ((Integer(-7) / Integer(2)).TruncateToInteger(), -3);
  EXPECT_EQ(Integer(INT64_MIN + 1).TruncateToInteger(), INT64_MIN + 1);
  EXPECT_TRUE(ExtendedReal::NaN().IsNaN());
  EXPECT_FALSE(ExtendedReal::NaN() == ExtendedReal::NaN());
  EXPECT_TRUE(-ExtendedReal() == ExtendedReal());
  EXPECT_TRUE(Integer(-1) < -Smallest);
}

#ifdef BRINDLOW_X87_LONG_DOUBLE

// Values at the edges of the format and of the program's figures: zeros, ones and halves, the
// ends of the 16-, 32- and 64-bit integers, the seven periods, the float and double limits,
// subnormals, the largest value, infinities and NaN.
std::vector<long double> BoundaryValues() {
  const long double periods[] = {7.0L, 14.0L, 30.5L, 60.75L, 91.25L, 182.5L, 365.0L};
  std::vector<long double> values{0.0L,
                                  -0.0L,
                                  1.0L,
                                  -1.0L,
                                  0.5L,
                                  1.5L,
                                  2.5L,
                                  -2.5L,
                                  3.0L,
                                  0x1p-64L,
                                  0x3p-64L,
                                  0x1p-65L,
                                  std::nextafter(1.0L, 2.0L),
                                  std::nextafter(1.0L, 0.0L),
                                  1.0L / 3.0L,
                                  0.1L,
                                  32767.0L,
                                  -32768.0L,
                                  2147483647.0L,
                                  -2147483648.0L,
                                  2147483647.5L,
                                  0x1p63L,
                                  -0x1p63L,
                                  18446744073709551615.0L,
                                  std::numeric_limits<float>::max(),
                                  0x1.ffffffp127L,
                                  std::numeric_limits<float>::denorm_min(),
                                  std::numeric_limits<float>::min(),
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<long double>::min(),
                                  std::nextafter(std::numeric_limits<long double>::min(), 0.0L),
                                  std::numeric_limits<long double>::denorm_min(),
                                  3 * std::numeric_limits<long double>::denorm_min(),
                                  -0x1p-16400L,
                                  std::numeric_limits<long double>::max(),
                                  std::nextafter(std::numeric_limits<long double>::max(), 0.0L),
                                  1e4000L,
                                  1e-4000L,
                                  std::numeric_limits<long double>::infinity(),
                                  -std::numeric_limits<long double>::infinity(),
                                  std::numeric_limits<long double>::quiet_NaN()};
  for (const long double period : periods) {
    values.push_back(period);
    values.push_back(1.0L / period);
  }
  return values;
}

TEST(ExtendedAgainstX87, EveryPairAddsSubtractsMultipliesDividesAndComparesTheSame) {
  const std::vector<long double> values = BoundaryValues();
  for (const long double a : values) {
    for (const long double b : values) {
      const ExtendedReal x = FromLongDouble(a);
      const ExtendedReal y = FromLongDouble(b);
      const std::string pair = BitsText(x) + " and " + BitsText(y);
      EXPECT_TRUE(SameAsX87(x + y, a + b)) << pair << ": sum " << BitsText(x + y);
      EXPECT_TRUE(SameAsX87(x - y, a - b)) << pair << ": difference " << BitsText(x - y);
      EXPECT_TRUE(SameAsX87(x * y, a * b)) << pair << ": product " << BitsText(x * y);
      EXPECT_TRUE(SameAsX87(x / y, a / b)) << pair << ": quotient " << BitsText(x / y);
      EXPECT_EQ(x < y, a < b) << pair;
      EXPECT_EQ(x <= y, a <= b) << pair;
      EXPECT_EQ(x == y, a == b) << pair;
    }
  }
}

TEST(ExtendedAgainstX87, EveryValueConvertsAndRoundsTheSame) {
  for (const long double a : BoundaryValues()) {
    const ExtendedReal x = FromLongDouble(a);
    const std::string value = BitsText(x);
    const float single = static_cast<float>(a);
    const double wide = static_cast<double>(a);
    if (std::isnan(a)) {
      EXPECT_TRUE(std::isnan(x.ToFloat()) && std::isnan(x.ToDouble())) << value;
      continue;
    }
    EXPECT_EQ(std::bit_cast<std::uint32_t>(x.ToFloat()), std::bit_cast<std::uint32_t>(single))
        << value;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(x.ToDouble()), std::bit_cast<std::uint64_t>(wide))
        << value;
    EXPECT_TRUE(SameAsX87(ExtendedReal::FromDouble(single), single)) << value;
    EXPECT_TRUE(SameAsX87(ExtendedReal::FromDouble(wide), wide)) << value;
    EXPECT_TRUE(SameAsX87(Rint(x), std::rint(a))) << value;
    EXPECT_TRUE(SameAsX87(Floor(x), std::floor(a))) << value;
    EXPECT_TRUE(SameAsX87(-x, -a)) << value;
    if (std::fabs(a) < 0x1p63L) {
      EXPECT_EQ(x.TruncateToInteger(), static_cast<std::int64_t>(a)) << value;
    }
  }
  for (const std::int64_t n : {INT64_MIN, INT64_MIN + 1, -32768L, -1L, 0L, 1L, INT64_MAX})
    EXPECT_TRUE(SameAsX87(Integer(n), static_cast<long double>(n))) << n;
}

// Decimal numbers that land on ties, just beside them, at the ends of the range and with
// more digits than any tie has.
TEST(ExtendedAgainstX87, DecimalNumbersReadTheSame) {
  const std::string longDigits = "1" + std::string(20000, '0') + "1";
  const std::string tie = "10000000000000000000542101086242752217003726400434970855712890625";
  const std::string farAboveTie = tie + std::string(12000, '0') + "1";
  const std::vector<std::pair<std::string, int>> cases{
      {"10000000000000000000542101086242752217003726400434970855712890625", -64},
      {"10000000000000000000542101086242752217003726400434970855712890624", -64},
      {"10000000000000000000542101086242752217003726400434970855712890626", -64},
      {"1", -1},
      {"7", 0},
      {"305", -1},
      {"6075", -2},
      {"9125", -2},
      {"1825", -1},
      {"365", 0},
      {"700000000000000", -14},
      {"340282356779733661637539395458142568448", 0},
      {"18446744073709551615", 0},
      {"18446744073709551617", 0},
      {"118973149535723176502", 4912},
      {"118973149535723176509", 4912},
      {"36451995318824746025", -4970},
      {"18225997659412373012", -4970},
      {"18225997659412373013", -4970},
      {"1", -4951},
      {"1", -4952},
      {"1", 4932},
      {"123456789012345678901234567890", -40},
      {"1401298464324817", -60},
      {longDigits, -20001},
      {longDigits, -5000},
      {longDigits, -20001 - 4000},
      {farAboveTie, -64 - 12001},
      {tie + std::string(12000, '0'), -64 - 12000},
  };
  for (const auto& [digits, scale] : cases) {
    const std::string text = digits + "e" + std::to_string(scale);
    // glibc's strtold rounds correctly, subnormals included; the text has no point, so the
    // locale does not matter.
    const long double expected = std::strtold(text.c_str(), nullptr);
    const ExtendedReal read = NearestExtended(digits, scale);
    EXPECT_TRUE(SameAsX87(read, expected)) << text.substr(0, 80) << ": " << BitsText(read)
                                           << " against " << BitsText(FromLongDouble(expected));
  }
}

#endif

}  // namespace
