// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a run of single-precision values: each is written as a real field, which
// matches a reference written through printf, and every normal value and zero reads back
// bit for bit.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "storage/RealField.h"
#include "storage/RealFieldReader.h"

using namespace ledger;
using namespace storage;

namespace {

// The field by another route: glibc's printf gives the 18 digits exactly, an exact half to
// even; then the 16th digit rounds the first 15 (a half goes up).
std::string ReferenceField(float value) {
  std::string field(1, std::signbit(value) ? '-' : ' ');
  if (value == 0.0f) return field + "0.00000000000000E+0000";
  char text[40];
  std::snprintf(text, sizeof text, "%.17e", std::fabs(static_cast<double>(value)));
  std::string digits = std::string(1, text[0]) + std::string(text + 2, 17);
  int exponent = std::atoi(text + 20);
  const bool roundUp = digits[15] >= '5';
  digits.resize(15);
  if (roundUp) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits = "1" + digits.substr(0, 14);
      ++exponent;
    } else {
      ++digits[i - 1];
    }
  }
  char exponentText[16];
  std::snprintf(exponentText, sizeof exponentText, "%c%04d", exponent < 0 ? '-' : '+',
                std::abs(exponent));
  return field + digits[0] + "." + digits.substr(1) + "E" + exponentText;
}

void CheckOne(float value) {
  const std::string field = FormatRealField(value);
  Require(field.size() == 23, "a real field has 23 characters");
  Require((field[0] == '-') == std::signbit(value), "the sign position shows the sign bit");
  // The reader's token starts after the blanks, so a positive value's sign position is no part of
  // it.
  const std::optional<float> read = ReadRealToken(field.substr(field[0] == ' ' ? 1 : 0));

  if (!std::isfinite(value)) {
    Require(!read, "a field written for infinity or NaN is refused by the reader");
    return;
  }
  Require(field == ReferenceField(value), "the field matches the reference field");
  Require(read.has_value(), "a finite value's field reads");
  if (std::isnormal(value) || value == 0.0f) {
    Require(std::bit_cast<std::uint32_t>(*read) == std::bit_cast<std::uint32_t>(value),
            "a normal value or zero reads back bit for bit");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t offset = 0; offset + sizeof(float) <= size; offset += sizeof(float)) {
    float value;
    std::memcpy(&value, data + offset, sizeof value);
    CheckOne(value);
  }
  return 0;
}
