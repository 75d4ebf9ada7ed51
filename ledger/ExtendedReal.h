// SPDX-License-Identifier: GPL-3.0-or-later
// The extended-precision number the budget arithmetic is defined on, computed in software.
#pragma once

#include <compare>
#include <cstdint>

namespace ledger {

// The exact products and quotients of two significands need 128 bits, which GCC and Clang
// have on every 64-bit target.
__extension__ typedef unsigned __int128 UnsignedWide;

// A binary floating-point number in the x87 extended format: a sign, a 15-bit exponent and a
// 64-bit significand with an explicit integer bit, with subnormals, infinities and NaN. Every
// operation rounds to nearest with ties to even, so the results are those of an x87 FPU
// computing in extended precision, on every architecture. NaN payloads are not kept: an
// operation on or giving NaN gives the x87's default NaN.
class ExtendedReal {
 public:
  constexpr ExtendedReal() = default;  // +0

  // Exact: every 64-bit integer and every double fits.
  static ExtendedReal FromInteger(std::int64_t value);
  static ExtendedReal FromDouble(double value);
  // The value with this sign-and-exponent word and significand, which must be a canonical
  // encoding (integer bit set exactly when the exponent is not 0).
  static ExtendedReal FromBits(std::uint16_t signAndExponent, std::uint64_t significand);
  static ExtendedReal Infinity(bool negative = false);
  static ExtendedReal NaN();

  std::uint16_t SignAndExponent() const { return signAndExponent_; }
  std::uint64_t Significand() const { return significand_; }

  bool IsNaN() const;
  bool IsFinite() const;
  bool IsZero() const;
  bool SignBit() const { return (signAndExponent_ & 0x8000) != 0; }

  // The nearest float or double (infinity beyond the largest).
  float ToFloat() const;
  double ToDouble() const;
  // Toward zero; only for finite values of magnitude below 2^63.
  std::int64_t TruncateToInteger() const;

  ExtendedReal operator-() const;
  friend ExtendedReal operator+(ExtendedReal a, ExtendedReal b);
  friend ExtendedReal operator-(ExtendedReal a, ExtendedReal b);
  friend ExtendedReal operator*(ExtendedReal a, ExtendedReal b);
  friend ExtendedReal operator/(ExtendedReal a, ExtendedReal b);
  // By value: -0 equals +0, and NaN is unordered, equal to nothing.
  friend bool operator==(ExtendedReal a, ExtendedReal b);
  friend std::partial_ordering operator<=>(ExtendedReal a, ExtendedReal b);

 private:
  constexpr ExtendedReal(std::uint16_t signAndExponent, std::uint64_t significand)
      : signAndExponent_(signAndExponent), significand_(significand) {}

  std::uint16_t signAndExponent_ = 0;
  std::uint64_t significand_ = 0;
};

// The nearest integer, a half to the even one, keeping the sign (of a zero too).
ExtendedReal Rint(ExtendedReal value);
// The largest integer not above the value.
ExtendedReal Floor(ExtendedReal value);

// The nearest value to (integer + f) x 2^exponent, negated when `negative`, where f is 0 when
// `inexact` is false and strictly between 0 and 1 when it is true (a remainder the caller
// cut off). With `inexact`, integer must have more than 64 significant bits, so that the
// cut lies below the bit that decides the rounding.
ExtendedReal RoundScaled(bool negative, UnsignedWide integer, int exponent, bool inexact = false);

}  // namespace ledger
