// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as extended values or a decimal number, computed by the extended type and by the
// x87's long double: every result has the same bits (NaN only as NaN).
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "ledger/ExtendedDecimal.h"
#include "ledger/ExtendedReal.h"
#include "tests/support/X87LongDouble.h"

#ifndef BRINDLOW_X87_LONG_DOUBLE
#error "the extended-type fuzz target compares against the x87 long double"
#endif

using namespace ledger;

namespace {

constexpr std::size_t EncodingSize = 10;

// Ten bytes as a canonical encoding: the integer bit set exactly when the exponent is not 0,
// as every x87 result has it.
long double LongDoubleAt(const std::uint8_t* bytes) {
  std::uint64_t significand;
  std::uint16_t signAndExponent;
  std::memcpy(&significand, bytes, sizeof significand);
  std::memcpy(&signAndExponent, bytes + sizeof significand, sizeof signAndExponent);
  const std::uint64_t leading = std::uint64_t{1} << 63;
  significand = (signAndExponent & 0x7FFF) == 0 ? significand & ~leading : significand | leading;
  long double value = 0.0L;
  unsigned char encoded[sizeof value] = {};
  std::memcpy(encoded, &significand, sizeof significand);
  std::memcpy(encoded + sizeof significand, &signAndExponent, sizeof signAndExponent);
  std::memcpy(&value, encoded, sizeof value);
  return value;
}

void CheckPair(long double a, long double b) {
  const ExtendedReal x = FromLongDouble(a);
  const ExtendedReal y = FromLongDouble(b);
  Require(SameAsX87(x + y, a + b), "sums agree");
  Require(SameAsX87(x - y, a - b), "differences agree");
  Require(SameAsX87(x * y, a * b), "products agree");
  Require(SameAsX87(x / y, a / b), "quotients agree");
  Require((x < y) == (a < b) && (x == y) == (a == b) && (x <= y) == (a <= b), "comparisons agree");
  Require(SameAsX87(Rint(x), std::rint(a)), "rounding to an integer agrees");
  Require(SameAsX87(Floor(x), std::floor(a)), "floor agrees");
  if (!std::isnan(a)) {
    const float single = static_cast<float>(a);
    const double wide = static_cast<double>(a);
    Require(std::bit_cast<std::uint32_t>(x.ToFloat()) == std::bit_cast<std::uint32_t>(single),
            "conversions to float agree");
    Require(std::bit_cast<std::uint64_t>(x.ToDouble()) == std::bit_cast<std::uint64_t>(wide),
            "conversions to double agree");
    Require(SameAsX87(ExtendedReal::FromDouble(wide), wide), "conversions from double agree");
  }
  if (std::fabs(a) < 0x1p63L)
    Require(x.TruncateToInteger() == static_cast<std::int64_t>(a), "truncation agrees");
}

// A scale and digits, each byte one digit.
void CheckDecimal(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  std::int16_t scale;
  std::memcpy(&scale, data, sizeof scale);
  std::string digits;
  for (std::size_t i = 2; i < size; ++i) digits += static_cast<char>('0' + data[i] % 10);
  const std::string text = (digits.empty() ? "0" : digits) + "e" + std::to_string(scale);
  // glibc's strtold rounds correctly; the text has no point, so the locale does not matter.
  Require(SameAsX87(NearestExtended(digits, scale), std::strtold(text.c_str(), nullptr)),
          "decimal readings agree");
}

}  // namespace

// The first byte chooses: even, pairs of ten-byte values; odd, a decimal number.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 1) {
    CheckDecimal(data + 1, size - 1);
    return 0;
  }
  for (std::size_t offset = 1; offset + 2 * EncodingSize <= size; offset += 2 * EncodingSize)
    CheckPair(LongDoubleAt(data + offset), LongDoubleAt(data + offset + EncodingSize));
  return 0;
}
