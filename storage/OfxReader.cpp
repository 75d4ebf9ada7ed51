// SPDX-License-Identifier: GPL-3.0-or-later
// One pass over the tags of an OFX body. Version 1 leaves elements unclosed and version 2
// closes them, so an element is a tag followed by text, and an aggregate a tag followed by
// another tag; a closing tag ends the innermost aggregate of its name and any left open
// inside it.
#include "storage/OfxReader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "storage/StatementText.h"

namespace storage {
namespace {

constexpr std::size_t MaxDepth = 64;

void ToUpperCase(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void AppendCodePoint(std::string& out, unsigned long c) {
  if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The text of an element with the entities of SGML and XML replaced; an unknown one stays.
std::string WithoutEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
    if (end == std::string_view::npos || end - i > 10) {
      out += text[i];
      continue;
    }
    const std::string_view name = text.substr(i + 1, end - i - 1);
    std::string replacement;
    if (name == "amp")
      replacement = "&";
    else if (name == "lt")
      replacement = "<";
    else if (name == "gt")
      replacement = ">";
    else if (name == "quot")
      replacement = "\"";
    else if (name == "apos")
      replacement = "'";
    else if (name == "nbsp")
      replacement = " ";
    else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      const bool valid =
          !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char c) {
            return (c >= '0' && c <= '9') ||
                   (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
          });
      if (valid)
        AppendCodePoint(replacement, std::stoul(std::string(digits), nullptr, hex ? 16 : 10));
    }
    if (replacement.empty()) {
      out += text[i];
      continue;
    }
    out += replacement;
    i = end;
  }
  return out;
}

// An OFX date "YYYYMMDD[HHMMSS[.XXX]][[-5:EST]]": its day.
std::optional<StatementDate> OfxDate(std::string_view text) {
  text = TrimSpaces(text);
  if (text.size() < 8 || !AllDigits(text.substr(0, 8))) return std::nullopt;
  const int year = DigitsValue(text.substr(0, 4));
  const int month = DigitsValue(text.substr(4, 2));
  const int day = DigitsValue(text.substr(6, 2));
  if (!IsCalendarDate(year, month, day)) return std::nullopt;
  return StatementDate{year, month, day};
}

// An OFX amount: a point or, in some banks' files, a comma before the decimals.
std::optional<ExactAmount> OfxAmount(std::string_view text) {
  if (auto amount = ParseBankNumber(text, '.', 0)) return amount;
  return ParseBankNumber(text, ',', 0);
}

struct Transaction {
  std::size_t offset = 0;  // of its tag, for the line of a message
  std::string amount, posted, name, payee, memo, fitId;
};

class OfxParser {
 public:
  explicit OfxParser(std::string_view text) : text_(text) {}

  Statement Read(StatementFormat format) {
    statement_.format = format;
    // Written in capitals by every bank seen; a file that writes it otherwise only grows its
    // lines as it goes.
    statement_.lines.reserve(Occurrences(text_, "<STMTTRN>"));
    std::size_t at = text_.find('<');
    while (at != std::string_view::npos) {
      const std::size_t close = text_.find('>', at);
      if (close == std::string_view::npos) Fail(at, "a tag that is not closed.");
      const std::string_view tag = TrimSpaces(text_.substr(at + 1, close - at - 1));
      std::size_t next = text_.find('<', close);
      // Only an opening tag has use for the text after it.
      const auto content = [&] {
        return TrimSpaces(
            text_.substr(close + 1, next == std::string_view::npos ? next : next - close - 1));
      };
      if (tag.starts_with('?') || tag.starts_with('!')) {
        // The XML declaration, processing instructions and comments.
        if (tag.starts_with("!--")) {
          const std::size_t end = text_.find("-->", at);
          next = end == std::string_view::npos ? end : text_.find('<', end);
        }
      } else if (tag.starts_with('/')) {
        CloseAggregate(UpperName(TrimSpaces(tag.substr(1))));
      } else {
        std::size_t nameEnd = 0;
        while (nameEnd < tag.size() && tag[nameEnd] != ' ' && tag[nameEnd] != '\t' &&
               tag[nameEnd] != '\r' && tag[nameEnd] != '\n' && tag[nameEnd] != '/')
          ++nameEnd;
        const std::string_view name = UpperName(tag.substr(0, nameEnd));
        if (name.empty()) Fail(at, "a tag without a name.");
        if (tag.ends_with('/')) {
          Element(name, "", at);
        } else if (const std::string_view text = content(); text.empty()) {
          OpenAggregate(std::string(name), at);
        } else {
          Element(name, text, at);
        }
      }
      at = next;
    }
    if (inTransaction_) EndTransaction();
    if (!sawStatement_)
      throw StatementError("", 0, "no bank or credit-card statement in the file.");
    return std::move(statement_);
  }

 private:
  // Lines are counted only for a message, so that a file that reads well never counts them.
  [[noreturn]] void Fail(std::size_t offset, const std::string& message) const {
    throw StatementError("", LineOfOffset(text_, offset), message);
  }

  // The name in capitals, as OFX writes its tags; a copy is made only for one that is not.
  std::string_view UpperName(std::string_view name) {
    if (std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
      return name;
    upper_.assign(name);
    ToUpperCase(upper_);
    return upper_;
  }

  bool Inside(std::string_view name) const {
    return std::find(open_.begin(), open_.end(), name) != open_.end();
  }

  void OpenAggregate(std::string name, std::size_t at) {
    if (open_.size() >= MaxDepth) Fail(at, "aggregates nested too deep.");
    if (name == "STMTRS" || name == "CCSTMTRS") {
      sawStatement_ = true;
      account_.clear();
      currency_.clear();
    } else if (name == "STMTTRN") {
      if (inTransaction_) EndTransaction();
      inTransaction_ = true;
      transaction_ = Transaction{};
      transaction_.offset = at;
    } else if (name == "LEDGERBAL") {
      balance_.clear();
      balanceDate_.clear();
      balanceOffset_ = at;
    }
    open_.push_back(std::move(name));
  }

  void CloseAggregate(std::string_view name) {
    const auto found = std::find(open_.rbegin(), open_.rend(), name);
    if (found == open_.rend()) return;  // the closing tag of an element, or a stray one
    const auto depth = static_cast<std::size_t>(open_.rend() - found) - 1;
    while (open_.size() > depth) {
      const std::string closing = std::move(open_.back());
      open_.pop_back();
      if (closing == "STMTTRN" && inTransaction_) EndTransaction();
      if (closing == "LEDGERBAL") EndBalance();
    }
  }

  // The field an element fills, or none for the many the statement has no use for.
  std::string* Target(std::string_view name) {
    // A transaction is open only while its STMTTRN is: closing an outer aggregate ends it.
    if (inTransaction_) {
      // An account a transfer goes to has an ACCTID of its own, which is not the statement's.
      if (name == "TRNAMT") return &transaction_.amount;
      if (name == "DTPOSTED") return &transaction_.posted;
      if (name == "NAME") return Inside("PAYEE") ? &transaction_.payee : &transaction_.name;
      if (name == "MEMO") return &transaction_.memo;
      if (name == "FITID") return &transaction_.fitId;
      return nullptr;
    }
    if (name == "ACCTID" && (Inside("BANKACCTFROM") || Inside("CCACCTFROM"))) return &account_;
    if (name == "CURDEF") return &currency_;
    if (name == "BALAMT" && Inside("LEDGERBAL")) return &balance_;
    if (name == "DTASOF" && Inside("LEDGERBAL")) return &balanceDate_;
    return nullptr;
  }

  void Element(std::string_view name, std::string_view content, std::size_t at) {
    std::string* target = Target(name);
    if (target == nullptr) return;
    // Entities only shorten a text, so the bound holds before they are replaced.
    if (content.size() > MaxStatementFieldBytes)
      Fail(at, "a field longer than " + std::to_string(MaxStatementFieldBytes) + " characters.");
    if (content.find('&') == std::string_view::npos)
      AssignFieldText(*target, content, 0);
    else
      AssignFieldText(*target, WithoutEntities(content), 0);
    if (target == &currency_) ToUpperCase(currency_);
  }

  void EndTransaction() {
    inTransaction_ = false;
    const Transaction& t = transaction_;
    if (t.amount.empty()) Fail(t.offset, "a transaction without an amount.");
    if (t.posted.empty()) Fail(t.offset, "a transaction without a date.");
    const std::optional<ExactAmount> amount = OfxAmount(t.amount);
    if (!amount) Fail(t.offset, "the amount \"" + t.amount + "\" is not a number.");
    const std::optional<StatementDate> date = OfxDate(t.posted);
    if (!date) Fail(t.offset, "the date \"" + t.posted + "\" is not a date.");
    StatementLine line;
    line.date = *date;
    line.amount = *amount;
    line.payee = std::move(!transaction_.payee.empty() ? transaction_.payee : transaction_.name);
    line.memo = std::move(transaction_.memo);
    line.bankId = std::move(transaction_.fitId);
    line.account = account_;
    line.currency = currency_;
    statement_.lines.push_back(std::move(line));
  }

  void EndBalance() {
    if (balance_.empty()) return;
    const std::optional<ExactAmount> amount = OfxAmount(balance_);
    if (!amount) Fail(balanceOffset_, "the balance \"" + balance_ + "\" is not a number.");
    statement_.closingBalances.push_back({account_, *amount, OfxDate(balanceDate_)});
    balance_.clear();
  }

  std::string_view text_;
  Statement statement_;
  std::vector<std::string> open_;
  std::string upper_;
  bool sawStatement_ = false;
  bool inTransaction_ = false;
  Transaction transaction_;
  std::string account_, currency_, balance_, balanceDate_;
  std::size_t balanceOffset_ = 0;
};

}  // namespace

Statement ReadOfx(std::string_view bytes) {
  bytes = WithoutByteOrderMark(bytes);
  const std::size_t body = bytes.find('<');
  const std::string_view header = bytes.substr(0, body);
  const bool xml = bytes.substr(0, 512).find("<?xml") != std::string_view::npos;
  // Version 1 names its character set in the header; version 2 is UTF-8 unless it says not.
  const bool windows1252 = header.find("CHARSET:1252") != std::string_view::npos ||
                           header.find("CHARSET:ISO-8859-1") != std::string_view::npos;
  // Most files are UTF-8 or plain ASCII and are read where they lie.
  std::string decoded;
  std::string_view text = bytes;
  if (!IsAscii(bytes) && (windows1252 || !IsValidUtf8(bytes))) {
    decoded =
        DecodeText(bytes, windows1252 || !xml ? TextEncoding::Windows1252 : TextEncoding::Utf8);
    text = decoded;
  }
  return OfxParser(text).Read(xml ? StatementFormat::Ofx2 : StatementFormat::Ofx1);
}

}  // namespace storage
