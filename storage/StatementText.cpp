// SPDX-License-Identifier: GPL-3.0-or-later
// Text of statements: decoding, line ends, fields and bank numbers.
#include "storage/StatementText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "storage/Windows1252.h"

namespace storage {
namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The length of the well-formed UTF-8 sequence at the start of bytes, 0 when none starts there.
std::size_t Utf8SequenceAt(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  char32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[k]);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  if (length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) return 0;
  if (length == 4 && (c < 0x10000 || c > 0x10FFFF)) return 0;
  return length;
}

}  // namespace

std::string_view WithoutByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return bytes;
}

bool IsAscii(std::string_view bytes) {
  // Eight bytes at a time: a statement is read whole, and most are ASCII throughout.
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if ((word & 0x8080808080808080u) != 0) return false;
  }
  for (; i < bytes.size(); ++i)
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
  return true;
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (i + 8 <= bytes.size() && IsAscii(bytes.substr(i, 8))) {
      i += 8;
      continue;
    }
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceAt(bytes.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Windows1252:
      return Utf8FromWindows1252(bytes);
    case TextEncoding::Iso8859_1: {
      std::string text;
      text.reserve(bytes.size());
      for (const char b : bytes) AppendUtf8(text, static_cast<unsigned char>(b));
      return text;
    }
    case TextEncoding::Utf8:
      break;
  }
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = Utf8SequenceAt(bytes.substr(i));
    if (length == 0) {
      text += "\xEF\xBF\xBD";
      ++i;
    } else {
      text.append(bytes.substr(i, length));
      i += length;
    }
  }
  return text;
}

std::string DecodeGuessingEncoding(std::string_view bytes) {
  return IsValidUtf8(bytes) ? std::string(bytes) : Utf8FromWindows1252(bytes);
}

std::string_view TrimSpaces(std::string_view text) {
  // By hand: find_first_not_of with a set looks each character up with a call of its own.
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t first = 0;
  std::size_t end = text.size();
  while (first < end && space(text[first])) ++first;
  while (end > first && space(text[end - 1])) --end;
  return text.substr(first, end - first);
}

std::string FieldText(std::string_view text, int line) {
  std::string field;
  AssignFieldText(field, text, line);
  return field;
}

void AssignFieldText(std::string& field, std::string_view text, int line) {
  text = TrimSpaces(text);
  if (text.size() > MaxStatementFieldBytes)
    throw StatementError(
        "", line, "a field longer than " + std::to_string(MaxStatementFieldBytes) + " characters.");
  field.assign(text);
  std::replace_if(
      field.begin(), field.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
}

std::size_t Occurrences(std::string_view text, std::string_view needle) {
  if (needle.empty()) return 0;
  std::size_t count = 0;
  // memmem, not string_view::find: that tries each place the first byte stands.
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  while (const void* found =
             memmem(at, static_cast<std::size_t>(end - at), needle.data(), needle.size())) {
    ++count;
    at = static_cast<const char*>(found) + needle.size();
  }
  return count;
}

bool LineReader::Next(std::string_view& line) {
  if (at_ >= text_.size()) return false;
  std::size_t end = at_;
  while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
  ++number_;
  if (end == text_.size()) {
    line = text_.substr(at_);
    at_ = text_.size();
    return true;
  }
  line = text_.substr(at_, end - at_);
  at_ = end + (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1);
  return true;
}

int LineOfOffset(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  int line = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') ++line;
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) ++line;
  }
  return line;
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int DigitsValue(std::string_view digits) {
  int value = 0;
  for (const char c : digits.substr(0, 9)) value = value * 10 + (c - '0');
  return value;
}

int FullYear(int year, std::size_t digits) {
  if (digits > 2) return year;
  return year >= 70 ? 1900 + year : 2000 + year;
}

namespace {

// A number in the form most amounts take, a sign, digits and perhaps decimals ("-1234.56"),
// read at once; nothing for any other form, which the reader below takes apart.
std::optional<ExactAmount> PlainNumber(std::string_view text, char decimal) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
  std::int64_t scaled = 0;
  int digits = 0;
  int decimals = -1;  // none before the separator
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      // Eighteen digits fit in the range; more are left to the reader below.
      if (++digits > 18) return std::nullopt;
      scaled = scaled * 10 + (c - '0');
      if (decimals >= 0) ++decimals;
    } else if (c == decimal && decimals < 0) {
      decimals = 0;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || decimals == 0) return std::nullopt;
  return ExactAmount{negative ? -scaled : scaled, decimals < 0 ? 0 : decimals};
}

}  // namespace

std::optional<ExactAmount> ParseBankNumber(std::string_view text, char decimal, char thousands) {
  text = TrimSpaces(text);
  if (const std::optional<ExactAmount> plain = PlainNumber(text, decimal)) return plain;
  bool negative = false;
  if (text.starts_with('-') || text.starts_with('+')) {
    negative = text[0] == '-';
    text = TrimSpaces(text.substr(1));
  } else if (text.ends_with('-')) {
    negative = true;
    text = TrimSpaces(text.substr(0, text.size() - 1));
  }
  const std::size_t point = text.find(decimal);
  std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (!AllDigits(fraction) && !fraction.empty()) return std::nullopt;
  std::string digits;
  if (thousands != 0 && whole.find(thousands) != std::string_view::npos) {
    // Groups of three after a first group of one to three.
    std::size_t group = whole.find(thousands);
    if (group == 0 || group > 3) return std::nullopt;
    digits.append(whole.substr(0, group));
    whole.remove_prefix(group);
    while (!whole.empty()) {
      if (whole.size() < 4 || whole[0] != thousands) return std::nullopt;
      digits.append(whole.substr(1, 3));
      whole.remove_prefix(4);
    }
  } else {
    digits.append(whole);
  }
  if (!digits.empty() && !AllDigits(digits)) return std::nullopt;
  if (digits.empty() && fraction.empty()) return std::nullopt;
  std::string canonical = negative ? "-" : "";
  canonical += digits.empty() ? "0" : digits;
  if (!fraction.empty()) {
    canonical += '.';
    canonical += fraction;
  } else if (point != std::string_view::npos) {
    return std::nullopt;
  }
  return ParseExactAmount(canonical);
}

}  // namespace storage
