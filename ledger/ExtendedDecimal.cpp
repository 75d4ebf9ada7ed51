// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal to extended: one multiplication or division when both numbers are exact, else the
// quotient of two exact integers, bit by bit, with its remainder deciding a tie.
#include "ledger/ExtendedDecimal.h"

#include <algorithm>
#include <bit>
#include <compare>
#include <string>
#include <utility>
#include <vector>

namespace ledger {

namespace {

// Decimal exponents of the first digit beyond which a value is infinite or zero: 10^4933 is
// above the largest value, 10^-4951 below half the smallest subnormal.
constexpr std::int64_t InfiniteFrom = 4933;
constexpr std::int64_t ZeroBelow = -4951;
// A value half-way between two extended numbers, or one of them, has at most 11,515
// significant digits (an odd 65-bit integer times 2^-16446 at the least); digits beyond a
// longer prefix can only matter by being non-zero, which one '1' after the prefix stands for.
constexpr std::size_t DigitsKept = 11'600;
// 10^27 = 5^27 x 2^27 with 5^27 below 2^63: every power of ten up to it is exact.
constexpr std::int64_t ExactPowersOfTen = 27;
constexpr std::size_t ExactDigits = 19;  // every 19-digit integer is below 2^64

// A natural number in 32-bit limbs, lowest first, with no leading zero limb.
class Natural {
 public:
  explicit Natural(std::uint32_t value) {
    if (value != 0) limbs_.push_back(value);
  }

  // this x factor + addend
  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
      carry += std::uint64_t{limb} * factor;
      limb = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  void MultiplyByPowerOfTen(std::int64_t power) {
    for (; power >= 9; power -= 9) MultiplyAdd(1'000'000'000, 0);
    std::uint32_t rest = 1;
    for (; power > 0; --power) rest *= 10;
    MultiplyAdd(rest, 0);
  }

  void ShiftLeft(int bits) {
    const auto whole = static_cast<std::size_t>(bits / 32);
    const int part = bits % 32;
    if (part != 0) {
      std::uint32_t carry = 0;
      for (std::uint32_t& limb : limbs_) {
        const std::uint32_t next = limb >> (32 - part);
        limb = limb << part | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), whole, 0);
  }

  void HalveInPlace() {
    std::uint32_t carry = 0;
    for (auto limb = limbs_.rbegin(); limb != limbs_.rend(); ++limb) {
      const std::uint32_t next = *limb << 31;
      *limb = *limb >> 1 | carry;
      carry = next;
    }
    Trim();
  }

  // this -= other, which is not larger
  void Subtract(const Natural& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t difference = std::int64_t{limbs_[i]} - borrow;
      if (i < other.limbs_.size()) difference -= other.limbs_[i];
      borrow = difference < 0 ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    Trim();
  }

  bool IsZero() const { return limbs_.empty(); }

  int BitWidth() const {
    if (limbs_.empty()) return 0;
    return static_cast<int>(32 * (limbs_.size() - 1)) + std::bit_width(limbs_.back());
  }

  friend std::strong_ordering operator<=>(const Natural& a, const Natural& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
    return std::lexicographical_compare_three_way(a.limbs_.rbegin(), a.limbs_.rend(),
                                                  b.limbs_.rbegin(), b.limbs_.rend());
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;
};

Natural FromDigits(std::string_view digits) {
  Natural number(0);
  for (std::size_t i = 0; i < digits.size(); i += 9) {
    const std::string_view chunk = digits.substr(i, 9);
    std::uint32_t value = 0;
    std::uint32_t scale = 1;
    for (const char digit : chunk) {
      value = value * 10 + static_cast<std::uint32_t>(digit - '0');
      scale *= 10;
    }
    number.MultiplyAdd(scale, value);
  }
  return number;
}

// The nearest value of numerator / denominator: at least 66 quotient bits by long division,
// the remainder telling whether anything lies below them.
ExtendedReal NearestQuotient(Natural numerator, Natural denominator) {
  const int shift = 67 - (numerator.BitWidth() - denominator.BitWidth());
  if (shift > 0)
    numerator.ShiftLeft(shift);
  else
    denominator.ShiftLeft(-shift);
  // numerator / denominator now lies in [2^66, 2^68).
  constexpr int QuotientBits = 68;
  denominator.ShiftLeft(QuotientBits - 1);
  UnsignedWide quotient = 0;
  for (int bit = QuotientBits - 1; bit >= 0; --bit) {
    quotient <<= 1;
    if (numerator >= denominator) {
      numerator.Subtract(denominator);
      quotient |= 1;
    }
    denominator.HalveInPlace();
  }
  return RoundScaled(false, quotient, -shift, !numerator.IsZero());
}

}  // namespace

ExtendedReal NearestExtended(std::string_view digits, std::int64_t scale) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return ExtendedReal();
  digits.remove_prefix(first);
  const std::size_t last = digits.find_last_not_of('0');
  scale += static_cast<std::int64_t>(digits.size() - 1 - last);
  digits = digits.substr(0, last + 1);

  const std::int64_t firstDigitExponent = scale + static_cast<std::int64_t>(digits.size()) - 1;
  if (firstDigitExponent >= InfiniteFrom) return ExtendedReal::Infinity();
  if (firstDigitExponent < ZeroBelow) return ExtendedReal();

  std::string shortened;
  if (digits.size() > DigitsKept) {
    shortened = std::string(digits.substr(0, DigitsKept)) + '1';
    scale = firstDigitExponent - static_cast<std::int64_t>(DigitsKept);
    digits = shortened;
  }

  if (digits.size() <= ExactDigits && scale >= -ExactPowersOfTen && scale <= ExactPowersOfTen) {
    UnsignedWide integer = 0;
    for (const char digit : digits) integer = integer * 10 + static_cast<unsigned>(digit - '0');
    UnsignedWide power = 1;
    for (std::int64_t k = 0; k < (scale < 0 ? -scale : scale); ++k) power *= 10;
    const ExtendedReal value = RoundScaled(false, integer, 0);
    const ExtendedReal powerOfTen = RoundScaled(false, power, 0);
    return scale < 0 ? value / powerOfTen : value * powerOfTen;
  }

  Natural numerator = FromDigits(digits);
  Natural denominator(1);
  if (scale >= 0)
    numerator.MultiplyByPowerOfTen(scale);
  else
    denominator.MultiplyByPowerOfTen(-scale);
  return NearestQuotient(std::move(numerator), std::move(denominator));
}

}  // namespace ledger
