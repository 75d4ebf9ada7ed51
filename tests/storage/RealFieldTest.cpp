// SPDX-License-Identifier: GPL-3.0-or-later
// The real field: its 23-character form, the reading of a number token, and the round trip
// of single-precision values through a whole budget file.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "storage/BudgetFormat.h"
#include "storage/RealField.h"
#include "storage/RealFieldReader.h"

using namespace ledger;
using namespace storage;

namespace {

float FromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

struct FormatCase {
  float value;
  const char* field;
};

// Nine significant digits tell every float apart, so each case has a name of its own.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << std::setprecision(9) << c.value; }

class FormatRealFieldCase : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatRealFieldCase, WritesTheHeldValue) {
  const std::string field = FormatRealField(GetParam().value);
  EXPECT_EQ(field, GetParam().field);
  EXPECT_EQ(field.size(), 23u);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FormatRealFieldCase,
    testing::Values(
        // The seven periods.
        FormatCase{7.0f, " 7.00000000000000E+0000"}, FormatCase{14.0f, " 1.40000000000000E+0001"},
        FormatCase{30.5f, " 3.05000000000000E+0001"}, FormatCase{60.75f, " 6.07500000000000E+0001"},
        FormatCase{91.25f, " 9.12500000000000E+0001"},
        FormatCase{182.5f, " 1.82500000000000E+0002"},
        FormatCase{365.0f, " 3.65000000000000E+0002"},
        // Values single precision cannot hold exactly show what is held.
        FormatCase{0.1f, " 1.00000001490116E-0001"}, FormatCase{10.1f, " 1.01000003814697E+0001"},
        FormatCase{-0.1f, "-1.00000001490116E-0001"}, FormatCase{-7.0f, "-7.00000000000000E+0000"},
        // 2^-22 is 2.384185791015625E-7: the 16th digit 5 rounds up, not to even.
        FormatCase{0x1p-22f, " 2.38418579101563E-0007"},
        // 1.42329726559509499547...E33: the 18-digit step gives ...509500, which then rounds
        // up; rounding the exact value straight to 15 digits would end in 09.
        FormatCase{FromBits(0x768c5913), " 1.42329726559510E+0033"},
        // 1.3471612216199970...E-15: the round-up carries through three 9s.
        FormatCase{FromBits(0x26c2257a), " 1.34716122162000E-0015"},
        FormatCase{std::numeric_limits<float>::max(), " 3.40282346638529E+0038"},
        FormatCase{std::numeric_limits<float>::min(), " 1.17549435082229E-0038"},
        FormatCase{std::numeric_limits<float>::denorm_min(), " 1.40129846432482E-0045"},
        FormatCase{FromBits(0x007fffff), " 1.17549421069244E-0038"},
        FormatCase{0.0f, " 0.00000000000000E+0000"}, FormatCase{-0.0f, "-0.00000000000000E+0000"},
        // Never produced by the reader; written as tokens the reader refuses.
        FormatCase{std::numeric_limits<float>::infinity(), " INF                   "},
        FormatCase{-std::numeric_limits<float>::infinity(), "-INF                   "},
        FormatCase{std::numeric_limits<float>::quiet_NaN(), " NAN                   "}));

TEST(FormatRealField, NotFiniteFieldsAreRefusedByTheReader) {
  for (const float value :
       {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    const std::string field = FormatRealField(value);
    EXPECT_FALSE(ReadRealToken(field.substr(1, 3))) << field;
  }
}

struct ReadCase {
  const char* token;
  float value;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.token; }

class ReadRealTokenValue : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadRealTokenValue, GivesTheNearestFloat) {
  const std::optional<float> value = ReadRealToken(GetParam().token);
  ASSERT_TRUE(value) << GetParam().token;
  EXPECT_EQ(Bits(*value), Bits(GetParam().value)) << GetParam().token << " read as " << *value;
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, ReadRealTokenValue,
    testing::Values(
        ReadCase{"7", 7.0f}, ReadCase{"30.5", 30.5f}, ReadCase{"3.05E1", 30.5f},
        ReadCase{"305e-1", 30.5f}, ReadCase{"+7.", 7.0f}, ReadCase{".5", 0.5f},
        ReadCase{"-.5", -0.5f}, ReadCase{"0.0007e4", 7.0f},
        // The fields of the seven periods as the writer gives them.
        ReadCase{"7.00000000000000E+0000", 7.0f}, ReadCase{"1.40000000000000E+0001", 14.0f},
        ReadCase{"3.05000000000000E+0001", 30.5f}, ReadCase{"6.07500000000000E+0001", 60.75f},
        ReadCase{"9.12500000000000E+0001", 91.25f}, ReadCase{"1.82500000000000E+0002", 182.5f},
        ReadCase{"3.65000000000000E+0002", 365.0f}, ReadCase{"-7.00000000000000E+0000", -7.0f},
        ReadCase{"1.00000001490116E-0001", 0.1f}, ReadCase{"0.1", 0.1f}, ReadCase{"-7", -7.0f},
        ReadCase{"0007", 7.0f},
        // 2^24 + 1 and a little more: extended precision holds it as 2^24 + 1 exactly,
        // a half-way case that goes to the even 2^24. Rounded straight to single
        // precision, it would go up to 2^24 + 2.
        ReadCase{"16777217.0000000000001", 16777216.0f},
        // A lone point reads 0; "-" makes even zero negative.
        ReadCase{".", 0.0f}, ReadCase{"0", 0.0f}, ReadCase{"-0", -0.0f}, ReadCase{"-.", -0.0f},
        ReadCase{"0E4998", 0.0f}, ReadCase{".E5", 0.0f},
        // The exponent is in the whole-number syntax, hexadecimal included.
        ReadCase{"1E$A", 1e10f}, ReadCase{"1e-$A", 1e-10f}, ReadCase{"3.05E+1", 30.5f},
        ReadCase{"1E$FFFFFFFF", 0.1f}, ReadCase{"1E-4998", 0.0f},
        // Below half the smallest subnormal, zero; above it, the subnormal.
        ReadCase{"7e-46", 0.0f}, ReadCase{"-7e-46", -0.0f}, ReadCase{"7.1e-46", 0x1p-149f},
        ReadCase{"1e-45", 0x1p-149f}, ReadCase{"1.17549435082229E-0038", 0x1p-126f},
        // Up to half-way between FLT_MAX and 2^128, FLT_MAX.
        ReadCase{"3.40282346638529E+0038", std::numeric_limits<float>::max()},
        ReadCase{"340282356779733661619092651384433016832", std::numeric_limits<float>::max()}));

class ReadRealTokenRefused : public testing::TestWithParam<const char*> {};

TEST_P(ReadRealTokenRefused, GivesNothing) {
  EXPECT_FALSE(ReadRealToken(GetParam())) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Tokens, ReadRealTokenRefused,
                         testing::Values("", "+", "-", "E5", "e", "1E", "1E+", "1e$", "1E5.0",
                                         "1.2.3", "12.5x", "1,5", "$10", "inf", "nan", "INF",
                                         "1e4999", "1E-4999", "1E$1387",
                                         // Magnitudes that round to infinity in single precision.
                                         "1e39", "-1e39", "340282356779733661637539395458142568448",
                                         "1E4998"));

// Every value of the sample: written as a field, read back bit for bit.
std::vector<float> SampleOfEveryExponent(std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<std::uint32_t> mantissa(0, (1u << 23) - 1);
  std::vector<float> sample;
  for (std::uint32_t sign = 0; sign < 2; ++sign) {
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
      const std::uint32_t head = sign << 31 | exponent << 23;
      sample.push_back(FromBits(head));
      sample.push_back(FromBits(head | ((1u << 23) - 1)));
      for (int i = 0; i < 200; ++i) sample.push_back(FromBits(head | mantissa(generator)));
    }
  }
  return sample;
}

TEST(RealFieldRoundTrip, EveryExponentComesBackThroughAFile) {
  constexpr std::uint32_t seed = 20240607;
  std::cout << "[ seed     ] " << seed << "\n";
  RecordProperty("seed", static_cast<int>(seed));
  SCOPED_TRACE("seed " + std::to_string(seed));
  const std::vector<float> sample = SampleOfEveryExponent(seed);

  for (std::size_t start = 0; start < sample.size(); start += MaxCategories + 1) {
    CategoryTable written;
    written.TotalsPeriod = sample[start];
    for (std::size_t i = 1; i <= MaxCategories && start + i < sample.size(); ++i) {
      written.CatPeriod[i] = sample[start + i];
      written.CatCount = static_cast<std::int16_t>(i);
    }
    const CategoryTable read = ParseBudget(FormatBudget(written));
    ASSERT_EQ(Bits(read.TotalsPeriod), Bits(written.TotalsPeriod))
        << FormatRealField(written.TotalsPeriod);
    for (std::size_t i = 1; i <= static_cast<std::size_t>(written.CatCount); ++i) {
      ASSERT_EQ(Bits(read.CatPeriod[i]), Bits(written.CatPeriod[i]))
          << FormatRealField(written.CatPeriod[i]);
    }
  }
}

}  // namespace
