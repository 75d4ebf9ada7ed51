// SPDX-License-Identifier: GPL-3.0-or-later
// The x87 long double as the reference of the extended type, where the compiler has one.
#pragma once

// Defined where long double is the x87 extended format: GCC and Clang on x86 and x86-64.
#if (defined(__x86_64__) || defined(__i386__)) && __LDBL_MANT_DIG__ == 64
#define BRINDLOW_X87_LONG_DOUBLE 1

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "ledger/ExtendedReal.h"

// The same 80 bits: the significand, then the sign and exponent, little-endian.
inline ledger::ExtendedReal FromLongDouble(long double value) {
  std::uint64_t significand;
  std::uint16_t signAndExponent;
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  std::memcpy(&significand, bytes, sizeof significand);
  std::memcpy(&signAndExponent, bytes + sizeof significand, sizeof signAndExponent);
  return ledger::ExtendedReal::FromBits(signAndExponent, significand);
}

// Equal bits, or both NaN: the x87 keeps NaN payloads, which the extended type does not.
inline bool SameAsX87(ledger::ExtendedReal value, long double reference) {
  const ledger::ExtendedReal expected = FromLongDouble(reference);
  if (expected.IsNaN()) return value.IsNaN();
  return value.SignAndExponent() == expected.SignAndExponent() &&
         value.Significand() == expected.Significand();
}

inline std::string BitsText(ledger::ExtendedReal value) {
  char text[32];
  std::snprintf(text, sizeof text, "%04x:%016llx", value.SignAndExponent(),
                static_cast<unsigned long long>(value.Significand()));
  return text;
}

#endif
