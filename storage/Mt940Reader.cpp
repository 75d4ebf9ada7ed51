// SPDX-License-Identifier: GPL-3.0-or-later
// MT940 is a sequence of tagged fields, each a line ":tag:" and the lines after it up to the
// next tag; a statement begins at :20:.
#include "storage/Mt940Reader.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "storage/StatementText.h"

namespace storage {
namespace {

struct Field {
  std::string tag;
  std::string value;  // the lines of the field joined by "\n"
  int line = 0;
};

std::vector<Field> FieldsOf(std::string_view text) {
  std::vector<Field> fields;
  LineReader lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    // The envelope of a message: "{1:...}{2:...}{4:" before its fields, "-}" after them.
    if (line.starts_with('{')) {
      const std::size_t body = line.find("{4:");
      if (body == std::string_view::npos) continue;
      line.remove_prefix(body + 3);
    }
    if (line == "-" || line.starts_with("-}")) continue;
    const std::size_t close =
        line.size() > 2 && line[0] == ':' ? line.find(':', 1) : std::string_view::npos;
    if (close != std::string_view::npos && close <= 4) {
      fields.push_back({std::string(line.substr(1, close - 1)), std::string(line.substr(close + 1)),
                        lines.Number()});
    } else if (!fields.empty()) {
      if (fields.back().value.size() > 8 * MaxStatementFieldBytes)
        throw StatementError(
            "", lines.Number(),
            "a field longer than " + std::to_string(8 * MaxStatementFieldBytes) + " characters.");
      fields.back().value += '\n';
      fields.back().value += line;
    }
  }
  return fields;
}

int Number(std::string_view digits) { return DigitsValue(digits); }

// "C240131EUR1234,56": the sign, the day, the currency and the amount of a balance.
struct Balance {
  ExactAmount amount;
  StatementDate date;
  std::string currency;
};

std::optional<ExactAmount> SwiftAmount(std::string_view text) {
  // SWIFT amounts always have a comma, even with no decimals after it ("100,").
  if (text.ends_with(',')) text.remove_suffix(1);
  return ParseBankNumber(text, ',', 0);
}

std::optional<Balance> BalanceOf(std::string_view text) {
  text = TrimSpaces(text);
  if (text.size() < 11 || (text[0] != 'C' && text[0] != 'D') || !AllDigits(text.substr(1, 6)))
    return std::nullopt;
  Balance balance;
  balance.date = {FullYear(Number(text.substr(1, 2)), 2), Number(text.substr(3, 2)),
                  Number(text.substr(5, 2))};
  if (!IsCalendarDate(balance.date.year, balance.date.month, balance.date.day)) return std::nullopt;
  balance.currency = std::string(text.substr(7, 3));
  if (!std::all_of(balance.currency.begin(), balance.currency.end(),
                   [](char c) { return c >= 'A' && c <= 'Z'; }))
    return std::nullopt;
  const std::optional<ExactAmount> amount = SwiftAmount(text.substr(10));
  if (!amount) return std::nullopt;
  balance.amount = *amount;
  if (text[0] == 'D') balance.amount.scaled = -balance.amount.scaled;
  return balance;
}

struct Entry {
  StatementDate date;
  ExactAmount amount;
  std::string bankReference;
  std::string supplementary;
};

// "2401310131D12,50NTRFNONREF//B4A31XYZ": value date, booking day, mark, optional funds code,
// amount, type, customer reference, then the bank's reference after "//".
std::optional<Entry> EntryOf(std::string_view text) {
  const std::size_t lineEnd = text.find('\n');
  std::string_view rest = text.substr(0, lineEnd);
  Entry entry;
  if (lineEnd != std::string_view::npos)
    entry.supplementary = std::string(text.substr(lineEnd + 1));
  if (rest.size() < 6 || !AllDigits(rest.substr(0, 6))) return std::nullopt;
  StatementDate value{FullYear(Number(rest.substr(0, 2)), 2), Number(rest.substr(2, 2)),
                      Number(rest.substr(4, 2))};
  rest.remove_prefix(6);
  entry.date = value;
  if (rest.size() >= 4 && AllDigits(rest.substr(0, 4))) {
    // The booking day has no year: that of the value date, or the one next to it across
    // the turn of a year.
    entry.date = {value.year, Number(rest.substr(0, 2)), Number(rest.substr(2, 2))};
    if (entry.date.month == 12 && value.month == 1) --entry.date.year;
    if (entry.date.month == 1 && value.month == 12) ++entry.date.year;
    rest.remove_prefix(4);
  }
  if (!IsCalendarDate(entry.date.year, entry.date.month, entry.date.day)) return std::nullopt;
  bool negative = false;
  if (rest.starts_with("RC") || rest.starts_with("RD")) {
    negative = rest[1] == 'C';  // the reversal of a credit takes money out
    rest.remove_prefix(2);
  } else if (rest.starts_with('C') || rest.starts_with('D')) {
    negative = rest[0] == 'D';
    rest.remove_prefix(1);
  } else {
    return std::nullopt;
  }
  if (!rest.empty() && rest[0] >= 'A' && rest[0] <= 'Z') rest.remove_prefix(1);
  std::size_t amountEnd = 0;
  while (amountEnd < rest.size() &&
         ((rest[amountEnd] >= '0' && rest[amountEnd] <= '9') || rest[amountEnd] == ','))
    ++amountEnd;
  std::optional<ExactAmount> amount = SwiftAmount(rest.substr(0, amountEnd));
  if (!amount) return std::nullopt;
  if (negative) amount->scaled = -amount->scaled;
  entry.amount = *amount;
  rest.remove_prefix(amountEnd);
  const std::size_t bank = rest.find("//");
  if (bank != std::string_view::npos)
    entry.bankReference = std::string(TrimSpaces(rest.substr(bank + 2)));
  return entry;
}

std::string Joined(std::string_view text, std::string_view separator) {
  std::string joined;
  LineReader lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    if (!joined.empty()) joined += separator;
    joined += line;
  }
  return joined;
}

// The purpose of a SEPA text with keywords ("EREF+x SVWZ+Rent"): what follows "SVWZ+" up to
// the next keyword, or the whole text when it has none.
std::string SepaPurpose(const std::string& text) {
  const std::size_t start = text.find("SVWZ+");
  if (start == std::string::npos) return text;
  std::string purpose = text.substr(start + 5);
  for (const char* keyword :
       {"EREF+", "KREF+", "MREF+", "CRED+", "DEBT+", "ABWA+", "ABWE+", "IBAN+", "BIC+"}) {
    const std::size_t at = purpose.find(keyword);
    if (at != std::string::npos) purpose.erase(at);
  }
  return purpose;
}

// "?" subfields (German banks): ?20 to ?29 and ?60 to ?63 the purpose, ?32 and ?33 the name,
// ?00 the kind of booking.
void ReadSubfields(std::string_view text, std::string& payee, std::string& memo) {
  std::array<std::string, 100> subfields;
  std::size_t at = text.find('?');
  while (at != std::string_view::npos && at + 2 < text.size()) {
    const std::size_t next = text.find('?', at + 3);
    if (AllDigits(text.substr(at + 1, 2))) {
      const std::size_t end = next == std::string_view::npos ? text.size() : next;
      subfields[Number(text.substr(at + 1, 2))] += text.substr(at + 3, end - at - 3);
    }
    at = next;
  }
  payee = subfields[32] + subfields[33];
  for (int i : {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 60, 61, 62, 63}) memo += subfields[i];
  memo = SepaPurpose(memo);
  if (memo.empty()) memo = subfields[0];
}

// "/" codes (Dutch and other banks): /NAME/ the name, /REMI/ the purpose.
std::string SlashCode(std::string_view text, std::string_view code) {
  static constexpr std::string_view Codes[] = {
      "TRTP", "IBAN", "BIC",  "NAME", "REMI", "EREF", "ORDP", "BENM", "ID",   "ADDR",   "CSID",
      "MARF", "SVCL", "ISDT", "RTRN", "PREF", "BUSP", "ULTC", "ULTD", "PURP", "CDTRREF"};
  const std::string key = "/" + std::string(code) + "/";
  const std::size_t found = text.find(key);
  if (found == std::string_view::npos) return {};
  std::string_view value = text.substr(found + key.size());
  std::size_t end = value.size();
  for (const std::string_view other : Codes) {
    const std::size_t at = value.find("/" + std::string(other) + "/");
    if (at < end) end = at;
  }
  value = value.substr(0, end);
  if (value.starts_with("USTD//")) value.remove_prefix(6);
  return std::string(value);
}

void ReadDetails(std::string_view text, std::string& payee, std::string& memo) {
  const std::string joined = Joined(text, "");
  if (joined.size() > 3 && AllDigits(joined.substr(0, 3)) && joined[3] == '?') {
    ReadSubfields(joined, payee, memo);
  } else if (joined.starts_with('/')) {
    payee = SlashCode(joined, "NAME");
    memo = SlashCode(joined, "REMI");
  } else {
    memo = Joined(text, " ");
  }
}

}  // namespace

Statement ReadMt940(std::string_view bytes) {
  const std::string text = DecodeGuessingEncoding(WithoutByteOrderMark(bytes));
  Statement statement;
  statement.format = StatementFormat::Mt940;
  std::string account, currency;
  std::optional<ClosingBalance> closing;
  bool pendingLine = false;
  const auto endStatement = [&] {
    if (closing) statement.closingBalances.push_back(std::move(*closing));
    closing.reset();
  };
  for (const Field& field : FieldsOf(text)) {
    if (field.tag == "20") {
      endStatement();
      account.clear();
      currency.clear();
    } else if (field.tag == "25") {
      account = FieldText(field.value, field.line);
    } else if (field.tag == "60F" || field.tag == "60M") {
      const std::optional<Balance> opening = BalanceOf(field.value);
      if (!opening) throw StatementError("", field.line, "an opening balance that cannot be read.");
      currency = opening->currency;
    } else if (field.tag == "61") {
      const std::optional<Entry> entry = EntryOf(field.value);
      if (!entry) throw StatementError("", field.line, "a statement line that cannot be read.");
      StatementLine line;
      line.date = entry->date;
      line.amount = entry->amount;
      line.bankId = FieldText(entry->bankReference, field.line);
      line.memo = FieldText(entry->supplementary, field.line);
      line.account = account;
      line.currency = currency;
      statement.lines.push_back(std::move(line));
      pendingLine = true;
    } else if (field.tag == "86" && pendingLine) {
      std::string payee, memo;
      ReadDetails(field.value, payee, memo);
      StatementLine& line = statement.lines.back();
      line.payee = FieldText(payee, field.line);
      if (!memo.empty()) line.memo = FieldText(memo, field.line);
      pendingLine = false;
    } else if (field.tag == "62F" || field.tag == "62M") {
      const std::optional<Balance> balance = BalanceOf(field.value);
      if (!balance) throw StatementError("", field.line, "a closing balance that cannot be read.");
      if (field.tag == "62F" || !closing)
        closing = ClosingBalance{account, balance->amount, balance->date};
    }
    if (field.tag != "61") pendingLine = pendingLine && field.tag == "86";
  }
  endStatement();
  return statement;
}

}  // namespace storage
