// SPDX-License-Identifier: GPL-3.0-or-later
// The extended format's arithmetic: each result is worked out exactly (or with a remainder
// flag) in 128 bits, then rounded once, as IEEE 754 rounding to nearest asks.
#include "ledger/ExtendedReal.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <utility>

namespace ledger {

namespace {

// A binary interchange format a value can be rounded into.
struct Format {
  int precision;  // significand bits, the leading one included
  int bias;
  int maxBiased;  // the biased exponent of infinity and NaN

  // The weight (as a power of two) of a subnormal's lowest bit.
  int MinLowExponent() const { return 1 - bias - (precision - 1); }
};

constexpr Format Extended{64, 16383, 0x7FFF};
constexpr Format Double{53, 1023, 0x7FF};
constexpr Format Single{24, 127, 0xFF};

constexpr std::uint16_t SignMask = 0x8000;
constexpr std::uint64_t LeadingBit = std::uint64_t{1} << 63;
// The x87's default NaN, "real indefinite": negative, quiet, no payload.
constexpr std::uint64_t DefaultNaNSignificand = std::uint64_t{3} << 62;

int BitWidth(UnsignedWide value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  if (high != 0) return 64 + std::bit_width(high);
  return std::bit_width(static_cast<std::uint64_t>(value));
}

// A finite value as significand x 2^exponent; the significand is 0 for a zero.
struct Parts {
  bool negative;
  std::uint64_t significand;
  int exponent;
};

Parts Split(ExtendedReal value) {
  const int biased = value.SignAndExponent() & 0x7FFF;
  const int exponent = (biased == 0 ? 1 : biased) - Extended.bias - 63;
  return {value.SignBit(), value.Significand(), exponent};
}

// A significand rounded to a format's precision: kept x 2^lowExponent, or an overflow.
struct Rounded {
  bool negative;
  UnsignedWide kept;
  int lowExponent;
  int biased;  // of the format, 0 for a subnormal or zero; maxBiased or more overflows
};

// (integer + f) x 2^exponent rounded to nearest, ties to even, into the format, where f is
// strictly between 0 and 1 when inexact and 0 otherwise.
Rounded RoundInto(const Format& format, bool negative, UnsignedWide integer, int exponent,
                  bool inexact) {
  if (integer == 0) return {negative, 0, 0, 0};
  const int top = exponent + BitWidth(integer) - 1;
  int low = std::max(top - (format.precision - 1), format.MinLowExponent());
  const int shift = low - exponent;
  UnsignedWide kept;
  if (shift <= 0) {
    assert(!inexact);
    kept = integer << -shift;
  } else {
    bool half = false;
    bool rest = inexact;
    if (shift > 128) {
      kept = 0;
      rest = true;
    } else {
      kept = shift == 128 ? 0 : integer >> shift;
      half = ((integer >> (shift - 1)) & 1) != 0;
      const UnsignedWide below = (UnsignedWide{1} << (shift - 1)) - 1;
      rest = rest || (integer & below) != 0;
    }
    if (half && (rest || (kept & 1) != 0)) ++kept;
  }
  if (kept >> format.precision != 0) {  // rounded up to the next power of two
    kept >>= 1;
    ++low;
  }
  const bool normal = (kept >> (format.precision - 1)) != 0;
  return {negative, kept, low, normal ? low + format.precision - 1 + format.bias : 0};
}

ExtendedReal Zero(bool negative) { return ExtendedReal::FromBits(negative ? SignMask : 0, 0); }

ExtendedReal ToExtended(const Rounded& r) {
  if (r.biased >= Extended.maxBiased) return ExtendedReal::Infinity(r.negative);
  const auto sign = static_cast<std::uint16_t>(r.negative ? SignMask : 0);
  return ExtendedReal::FromBits(static_cast<std::uint16_t>(sign | r.biased),
                                static_cast<std::uint64_t>(r.kept));
}

// The bits of a double or float: sign, biased exponent, fraction without the leading bit.
std::uint64_t ToInterchangeBits(const Format& format, const Rounded& r) {
  const std::uint64_t sign = r.negative ? 1 : 0;
  const int fractionBits = format.precision - 1;
  const std::uint64_t fractionMask = (std::uint64_t{1} << fractionBits) - 1;
  const int exponentBits = std::bit_width(static_cast<unsigned>(format.maxBiased));
  const std::uint64_t signShift = static_cast<std::uint64_t>(fractionBits + exponentBits);
  if (r.biased >= format.maxBiased)
    return sign << signShift | static_cast<std::uint64_t>(format.maxBiased) << fractionBits;
  return sign << signShift | static_cast<std::uint64_t>(r.biased) << fractionBits |
         (static_cast<std::uint64_t>(r.kept) & fractionMask);
}

std::uint64_t ToInterchange(const Format& format, ExtendedReal value) {
  const int fractionBits = format.precision - 1;
  const int exponentBits = std::bit_width(static_cast<unsigned>(format.maxBiased));
  const std::uint64_t sign =
      value.SignBit() ? std::uint64_t{1} << (fractionBits + exponentBits) : 0;
  const std::uint64_t allOnes = static_cast<std::uint64_t>(format.maxBiased) << fractionBits;
  if (value.IsNaN()) return sign | allOnes | std::uint64_t{1} << (fractionBits - 1);
  if (!value.IsFinite()) return sign | allOnes;
  const Parts parts = Split(value);
  return ToInterchangeBits(
      format, RoundInto(format, parts.negative, parts.significand, parts.exponent, false));
}

// A finite non-zero value from an interchange format's fields.
ExtendedReal FromInterchange(const Format& format, bool negative, int biased,
                             std::uint64_t fraction) {
  const int fractionBits = format.precision - 1;
  if (biased == format.maxBiased)
    return fraction != 0 ? ExtendedReal::NaN() : ExtendedReal::Infinity(negative);
  if (biased == 0 && fraction == 0) return Zero(negative);
  const std::uint64_t significand =
      biased == 0 ? fraction : fraction | std::uint64_t{1} << fractionBits;
  const int exponent = (biased == 0 ? 1 : biased) - format.bias - fractionBits;
  return ToExtended(RoundInto(Extended, negative, significand, exponent, false));
}

// a + b, both finite and non-zero, each with its own sign.
ExtendedReal AddFinite(Parts a, Parts b) {
  if (a.exponent < b.exponent) std::swap(a, b);
  // 62 bits of room below the larger operand: an operand shifted further than that only
  // leaves a remainder, which cannot then decide a tie.
  constexpr int Room = 62;
  const int distance = a.exponent - b.exponent;
  const UnsignedWide wideA = UnsignedWide{a.significand} << Room;
  UnsignedWide wideB = UnsignedWide{b.significand} << Room;
  bool inexact = false;
  if (distance >= 128) {
    inexact = wideB != 0;
    wideB = 0;
  } else if (distance > 0) {
    inexact = (wideB & ((UnsignedWide{1} << distance) - 1)) != 0;
    wideB >>= distance;
  }
  const int exponent = a.exponent - Room;
  if (a.negative == b.negative)
    return ToExtended(RoundInto(Extended, a.negative, wideA + wideB, exponent, inexact));
  if (wideA == wideB && !inexact) return Zero(false);
  if (wideA > wideB || (wideA == wideB && inexact)) {
    // The cut-off remainder of b lowers the difference below the whole units.
    const UnsignedWide difference = wideA - wideB - (inexact ? 1 : 0);
    return ToExtended(RoundInto(Extended, a.negative, difference, exponent, inexact));
  }
  // b is larger only when it was not shifted far, so nothing of it was cut off.
  return ToExtended(RoundInto(Extended, b.negative, wideB - wideA, exponent, false));
}

ExtendedReal Add(ExtendedReal a, ExtendedReal b, bool negateB) {
  const bool bNegative = b.SignBit() != negateB;
  if (a.IsNaN() || b.IsNaN()) return ExtendedReal::NaN();
  if (!a.IsFinite()) {
    if (!b.IsFinite() && a.SignBit() != bNegative) return ExtendedReal::NaN();
    return a;
  }
  if (!b.IsFinite()) return ExtendedReal::Infinity(bNegative);
  if (b.IsZero()) return a.IsZero() ? Zero(a.SignBit() && bNegative) : a;
  Parts bParts = Split(b);
  bParts.negative = bNegative;
  if (a.IsZero())
    return ToExtended(RoundInto(Extended, bNegative, bParts.significand, bParts.exponent, false));
  return AddFinite(Split(a), bParts);
}

// A non-zero significand with its leading bit at bit 63, the exponent lowered to match.
Parts Normalised(Parts parts) {
  const int shift = std::countl_zero(parts.significand);
  return {parts.negative, parts.significand << shift, parts.exponent - shift};
}

// Rounds the integer value toward the nearest (ties to even) or toward minus infinity.
ExtendedReal ToInteger(ExtendedReal value, bool downward) {
  if (!value.IsFinite() || value.IsZero()) return value.IsNaN() ? ExtendedReal::NaN() : value;
  const Parts parts = Split(value);
  if (parts.exponent >= 0) return value;
  const int shift = -parts.exponent;
  const UnsignedWide wide = parts.significand;
  const UnsignedWide whole = shift >= 128 ? 0 : wide >> shift;
  const UnsignedWide fraction = wide - (shift >= 128 ? 0 : whole << shift);
  UnsignedWide result = whole;
  if (downward) {
    if (parts.negative && fraction != 0) ++result;
  } else if (shift <= 64) {
    const UnsignedWide half = UnsignedWide{1} << (shift - 1);
    if (fraction > half || (fraction == half && (whole & 1) != 0)) ++result;
  }
  if (result == 0) return Zero(parts.negative);
  return ToExtended(RoundInto(Extended, parts.negative, result, 0, false));
}

}  // namespace

ExtendedReal ExtendedReal::FromInteger(std::int64_t value) {
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return RoundScaled(negative, magnitude, 0);
}

ExtendedReal ExtendedReal::FromDouble(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  return FromInterchange(Double, (bits >> 63) != 0, static_cast<int>((bits >> 52) & 0x7FF),
                         bits & ((std::uint64_t{1} << 52) - 1));
}

ExtendedReal ExtendedReal::FromBits(std::uint16_t signAndExponent, std::uint64_t significand) {
  return {signAndExponent, significand};
}

ExtendedReal ExtendedReal::Infinity(bool negative) {
  return {static_cast<std::uint16_t>((negative ? SignMask : 0) | Extended.maxBiased), LeadingBit};
}

ExtendedReal ExtendedReal::NaN() {
  return {static_cast<std::uint16_t>(SignMask | Extended.maxBiased), DefaultNaNSignificand};
}

bool ExtendedReal::IsNaN() const {
  return (signAndExponent_ & 0x7FFF) == Extended.maxBiased && significand_ != LeadingBit;
}

bool ExtendedReal::IsFinite() const { return (signAndExponent_ & 0x7FFF) != Extended.maxBiased; }

bool ExtendedReal::IsZero() const { return (signAndExponent_ & 0x7FFF) == 0 && significand_ == 0; }

float ExtendedReal::ToFloat() const {
  return std::bit_cast<float>(static_cast<std::uint32_t>(ToInterchange(Single, *this)));
}

double ExtendedReal::ToDouble() const {
  return std::bit_cast<double>(ToInterchange(Double, *this));
}

std::int64_t ExtendedReal::TruncateToInteger() const {
  assert(IsFinite());
  const Parts parts = Split(*this);
  const std::uint64_t magnitude = parts.exponent >= 0    ? parts.significand << parts.exponent
                                  : parts.exponent > -64 ? parts.significand >> -parts.exponent
                                                         : 0;
  assert(magnitude < LeadingBit);
  const auto whole = static_cast<std::int64_t>(magnitude);
  return parts.negative ? -whole : whole;
}

ExtendedReal ExtendedReal::operator-() const {
  return {static_cast<std::uint16_t>(signAndExponent_ ^ SignMask), significand_};
}

ExtendedReal operator+(ExtendedReal a, ExtendedReal b) { return Add(a, b, false); }

ExtendedReal operator-(ExtendedReal a, ExtendedReal b) { return Add(a, b, true); }

ExtendedReal operator*(ExtendedReal a, ExtendedReal b) {
  const bool negative = a.SignBit() != b.SignBit();
  if (a.IsNaN() || b.IsNaN()) return ExtendedReal::NaN();
  if (!a.IsFinite() || !b.IsFinite()) {
    if (a.IsZero() || b.IsZero()) return ExtendedReal::NaN();
    return ExtendedReal::Infinity(negative);
  }
  if (a.IsZero() || b.IsZero()) return Zero(negative);
  const Parts pa = Split(a);
  const Parts pb = Split(b);
  return RoundScaled(negative, UnsignedWide{pa.significand} * pb.significand,
                     pa.exponent + pb.exponent);
}

ExtendedReal operator/(ExtendedReal a, ExtendedReal b) {
  const bool negative = a.SignBit() != b.SignBit();
  if (a.IsNaN() || b.IsNaN()) return ExtendedReal::NaN();
  if (!a.IsFinite()) return b.IsFinite() ? ExtendedReal::Infinity(negative) : ExtendedReal::NaN();
  if (!b.IsFinite()) return Zero(negative);
  if (b.IsZero()) return a.IsZero() ? ExtendedReal::NaN() : ExtendedReal::Infinity(negative);
  if (a.IsZero()) return Zero(negative);
  const Parts pa = Normalised(Split(a));
  const Parts pb = Normalised(Split(b));
  // 64 quotient bits from the shifted dividend, and one more from the remainder: above 2^64
  // in all, since both significands lie in [2^63, 2^64).
  const UnsignedWide dividend = UnsignedWide{pa.significand} << 64;
  UnsignedWide quotient = dividend / pb.significand;
  UnsignedWide remainder = (dividend % pb.significand) << 1;
  quotient <<= 1;
  if (remainder >= pb.significand) {
    quotient |= 1;
    remainder -= pb.significand;
  }
  return RoundScaled(negative, quotient, pa.exponent - pb.exponent - 65, remainder != 0);
}

bool operator==(ExtendedReal a, ExtendedReal b) { return (a <=> b) == 0; }

std::partial_ordering operator<=>(ExtendedReal a, ExtendedReal b) {
  if (a.IsNaN() || b.IsNaN()) return std::partial_ordering::unordered;
  if (a.IsZero() && b.IsZero()) return std::partial_ordering::equivalent;
  if (a.SignBit() != b.SignBit())
    return a.SignBit() ? std::partial_ordering::less : std::partial_ordering::greater;
  // Of one sign, the encodings order as the magnitudes do.
  const auto magnitude = [](ExtendedReal x) {
    return std::pair(x.SignAndExponent() & 0x7FFF, x.Significand());
  };
  const auto order = magnitude(a) <=> magnitude(b);
  return a.SignBit() ? 0 <=> order : std::partial_ordering(order);
}

ExtendedReal Rint(ExtendedReal value) { return ToInteger(value, false); }

ExtendedReal Floor(ExtendedReal value) { return ToInteger(value, true); }

ExtendedReal RoundScaled(bool negative, UnsignedWide integer, int exponent, bool inexact) {
  assert(!inexact || BitWidth(integer) > 64);
  return ToExtended(RoundInto(Extended, negative, integer, exponent, inexact));
}

}  // namespace ledger
