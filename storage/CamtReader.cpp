// SPDX-License-Identifier: GPL-3.0-or-later
// CAMT through expat, which reads the XML; an element is known by the local names of its
// path, whatever prefix its namespace has and whichever version moved a name a level down
// (001.08 puts a party's name under Pty).
#include "storage/CamtReader.h"

#ifndef BRINDLOW_WITHOUT_EXPAT
#include <expat.h>
#endif

#include <climits>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "storage/StatementText.h"

namespace storage {
#ifndef BRINDLOW_WITHOUT_EXPAT
namespace {

constexpr std::size_t MaxDepth = 64;

struct Transaction {
  std::string amount, sign, accountServicerRef, txId, debtor, creditor, memo, info;
};

struct Entry {
  int line = 0;
  std::string amount, currency, sign, status, booked, valued, accountServicerRef, entryRef, info;
  std::vector<Transaction> transactions;
};

std::optional<StatementDate> IsoDate(std::string_view text) {
  text = TrimSpaces(text);
  if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !AllDigits(text.substr(0, 4)) ||
      !AllDigits(text.substr(5, 2)) || !AllDigits(text.substr(8, 2)))
    return std::nullopt;
  const StatementDate date{DigitsValue(text.substr(0, 4)), DigitsValue(text.substr(5, 2)),
                           DigitsValue(text.substr(8, 2))};
  if (!IsCalendarDate(date.year, date.month, date.day)) return std::nullopt;
  return date;
}

class CamtParser {
 public:
  CamtParser() : parser_(XML_ParserCreate(nullptr), XML_ParserFree) {
    if (!parser_) throw std::bad_alloc();
    XML_SetUserData(parser_.get(), this);
    XML_SetElementHandler(parser_.get(), &CamtParser::OnStart, &CamtParser::OnEnd);
    XML_SetCharacterDataHandler(parser_.get(), &CamtParser::OnText);
    XML_SetStartDoctypeDeclHandler(parser_.get(), &CamtParser::OnDoctype);
  }

  Statement Read(std::string_view bytes) {
    const bool parsed =
        XML_Parse(parser_.get(), bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
    if (error_) throw *error_;
    if (!parsed)
      throw StatementError("", static_cast<int>(XML_GetCurrentLineNumber(parser_.get())),
                           std::string("not well-formed XML (") +
                               XML_ErrorString(XML_GetErrorCode(parser_.get())) + ").");
    if (!sawStatement_)
      throw StatementError("", 0, "no CAMT.053 statement or CAMT.052 report in the file.");
    return std::move(statement_);
  }

 private:
  static std::string_view LocalName(const XML_Char* name) {
    std::string_view local(name);
    const std::size_t colon = local.rfind(':');
    return colon == std::string_view::npos ? local : local.substr(colon + 1);
  }

  static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* self = static_cast<CamtParser*>(data);
    self->Guarded([&] { self->Start(LocalName(name), attributes); });
  }
  static void XMLCALL OnEnd(void* data, const XML_Char*) {
    auto* self = static_cast<CamtParser*>(data);
    self->Guarded([&] { self->End(); });
  }
  static void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    auto* self = static_cast<CamtParser*>(data);
    self->Guarded([&] { self->Text(std::string_view(text, static_cast<std::size_t>(length))); });
  }
  static void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                int) {
    // A statement has no use for a DTD, and entities declared there are how XML files attack.
    auto* self = static_cast<CamtParser*>(data);
    self->Guarded([&] { self->Fail("a document type declaration, which a statement never has."); });
  }

  // No exception may pass through expat's C frames: the first is kept and the parse stopped.
  template <typename Step>
  void Guarded(Step step) {
    if (error_) return;
    try {
      step();
    } catch (const StatementError& error) {
      error_ = error;
      XML_StopParser(parser_.get(), XML_FALSE);
    }
  }

  [[noreturn]] void Fail(const std::string& message) {
    throw StatementError("", static_cast<int>(XML_GetCurrentLineNumber(parser_.get())), message);
  }

  // Whether the path ends in names, the last the element now open.
  bool At(std::initializer_list<std::string_view> names) const {
    if (names.size() > path_.size()) return false;
    auto it = path_.end() - static_cast<std::ptrdiff_t>(names.size());
    for (const std::string_view name : names)
      if (*it++ != name) return false;
    return true;
  }
  bool Inside(std::string_view name) const {
    for (const std::string& open : path_)
      if (open == name) return true;
    return false;
  }

  void Start(std::string_view name, const XML_Char** attributes) {
    if (path_.size() >= MaxDepth) Fail("elements nested too deep.");
    path_.emplace_back(name);
    text_.clear();
    if (At({"BkToCstmrStmt", "Stmt"}) || At({"BkToCstmrAcctRpt", "Rpt"})) {
      sawStatement_ = true;
      statement_.format = At({"Stmt"}) ? StatementFormat::Camt053 : StatementFormat::Camt052;
      account_.clear();
      currency_.clear();
      closing_.reset();
      interim_.reset();
    } else if (name == "Ntry" && path_.size() >= 2 &&
               (At({"Stmt", "Ntry"}) || At({"Rpt", "Ntry"}))) {
      inEntry_ = true;
      entry_ = Entry{};
      entry_.line = static_cast<int>(XML_GetCurrentLineNumber(parser_.get()));
    } else if (name == "TxDtls" && inEntry_) {
      entry_.transactions.emplace_back();
    } else if (name == "Bal" && !inEntry_) {
      balanceCode_.clear();
      balanceAmount_.clear();
      balanceSign_.clear();
      balanceDate_.clear();
    } else if (name == "Amt") {
      for (const XML_Char** a = attributes; a[0] != nullptr; a += 2)
        if (std::string_view(a[0]) == "Ccy") amountCurrency_ = FieldText(a[1], Line());
    }
  }

  int Line() const { return static_cast<int>(XML_GetCurrentLineNumber(parser_.get())); }

  void Text(std::string_view text) {
    if (text_.size() + text.size() > MaxStatementFieldBytes)
      Fail("a field longer than " + std::to_string(MaxStatementFieldBytes) + " characters.");
    text_ += text;
  }

  void End() {
    const std::string value = FieldText(text_, Line());
    text_.clear();
    if (inEntry_ && At({"Ntry"})) {
      EndEntry();
    } else if (inEntry_ && Inside("TxDtls") && !entry_.transactions.empty()) {
      EndTransactionField(entry_.transactions.back(), value);
    } else if (inEntry_) {
      EndEntryField(value);
    } else if (Inside("Bal")) {
      EndBalanceField(value);
    } else if (At({"Acct", "Id", "IBAN"}) || At({"Acct", "Id", "Othr", "Id"})) {
      account_ = value;
    } else if (At({"Acct", "Ccy"})) {
      currency_ = value;
    } else if (At({"Stmt"}) || At({"Rpt"})) {
      if (!closing_) closing_ = interim_;
      if (closing_) statement_.closingBalances.push_back(*closing_);
    }
    path_.pop_back();
  }

  void EndEntryField(const std::string& value) {
    if (At({"Ntry", "Amt"})) {
      entry_.amount = value;
      entry_.currency = amountCurrency_;
    } else if (At({"Ntry", "CdtDbtInd"})) {
      entry_.sign = value;
    } else if ((At({"Ntry", "Sts"}) || At({"Ntry", "Sts", "Cd"})) && !value.empty()) {
      // 001.08 puts the code one level down, in Sts/Cd.
      entry_.status = value;
    } else if (At({"BookgDt", "Dt"}) || At({"BookgDt", "DtTm"})) {
      entry_.booked = value;
    } else if (At({"ValDt", "Dt"}) || At({"ValDt", "DtTm"})) {
      entry_.valued = value;
    } else if (At({"Ntry", "AcctSvcrRef"})) {
      entry_.accountServicerRef = value;
    } else if (At({"Ntry", "NtryRef"})) {
      entry_.entryRef = value;
    } else if (At({"Ntry", "AddtlNtryInf"})) {
      entry_.info = value;
    }
  }

  void EndTransactionField(Transaction& t, const std::string& value) {
    if (At({"TxDtls", "Amt"}) || At({"AmtDtls", "TxAmt", "Amt"})) {
      t.amount = value;
    } else if (At({"TxDtls", "CdtDbtInd"})) {
      t.sign = value;
    } else if (At({"Refs", "AcctSvcrRef"})) {
      t.accountServicerRef = value;
    } else if (At({"Refs", "TxId"})) {
      t.txId = value;
    } else if (At({"RltdPties", "Dbtr", "Nm"}) || At({"RltdPties", "Dbtr", "Pty", "Nm"})) {
      t.debtor = value;
    } else if (At({"RltdPties", "Cdtr", "Nm"}) || At({"RltdPties", "Cdtr", "Pty", "Nm"})) {
      t.creditor = value;
    } else if (At({"RmtInf", "Ustrd"})) {
      if (!t.memo.empty()) t.memo += ' ';
      t.memo += value;
    } else if (At({"TxDtls", "AddtlTxInf"})) {
      t.info = value;
    }
  }

  void EndBalanceField(const std::string& value) {
    if (At({"Tp", "CdOrPrtry", "Cd"})) {
      balanceCode_ = value;
    } else if (At({"Bal", "Amt"})) {
      balanceAmount_ = value;
    } else if (At({"Bal", "CdtDbtInd"})) {
      balanceSign_ = value;
    } else if (At({"Bal", "Dt", "Dt"}) || At({"Bal", "Dt", "DtTm"})) {
      balanceDate_ = value;
    } else if (At({"Bal"})) {
      if (balanceCode_ != "CLBD" && balanceCode_ != "ITBD") return;
      const std::optional<ExactAmount> amount = Signed(balanceAmount_, balanceSign_);
      if (!amount) Fail("a balance \"" + balanceAmount_ + "\" that is not a number.");
      (balanceCode_ == "CLBD" ? closing_ : interim_) =
          ClosingBalance{account_, *amount, IsoDate(balanceDate_)};
    }
  }

  static std::optional<ExactAmount> Signed(const std::string& amount, const std::string& sign) {
    std::optional<ExactAmount> value = ParseExactAmount(TrimSpaces(amount));
    if (value && value->scaled < 0) return std::nullopt;
    if (value && sign == "DBIT") value->scaled = -value->scaled;
    return value;
  }

  [[noreturn]] void FailEntry(const std::string& message) const {
    throw StatementError("", entry_.line, message);
  }

  void EndEntry() {
    inEntry_ = false;
    // Pending and informative entries are not yet on the account; only booked ones count.
    if (!entry_.status.empty() && entry_.status != "BOOK") return;
    if (entry_.amount.empty()) FailEntry("an entry without an amount.");
    if (entry_.sign != "CRDT" && entry_.sign != "DBIT")
      FailEntry("an entry that is neither credit nor debit.");
    const std::optional<ExactAmount> amount = Signed(entry_.amount, entry_.sign);
    if (!amount) FailEntry("the amount \"" + entry_.amount + "\" is not a number.");
    const std::string& dateText = entry_.booked.empty() ? entry_.valued : entry_.booked;
    if (dateText.empty()) FailEntry("an entry without a date.");
    const std::optional<StatementDate> date = IsoDate(dateText);
    if (!date) FailEntry("the date \"" + dateText + "\" is not a date.");

    StatementLine line;
    line.date = *date;
    line.account = account_;
    line.currency = entry_.currency.empty() ? currency_ : entry_.currency;
    const std::string entryId =
        !entry_.accountServicerRef.empty() ? entry_.accountServicerRef : entry_.entryRef;
    const std::vector<ExactAmount> parts = BatchAmounts(*amount);
    if (parts.empty()) {
      line.amount = *amount;
      const Transaction only =
          entry_.transactions.size() == 1 ? entry_.transactions[0] : Transaction{};
      Describe(line, only);
      line.bankId = !entryId.empty() ? entryId : TransactionId(only);
      if (line.memo.empty()) line.memo = entry_.info;
      statement_.lines.push_back(std::move(line));
      return;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
      StatementLine part = line;
      part.amount = parts[i];
      Describe(part, entry_.transactions[i]);
      part.bankId = TransactionId(entry_.transactions[i]);
      if (part.bankId.empty() && !entryId.empty())
        part.bankId = entryId + "/" + std::to_string(i + 1);
      statement_.lines.push_back(std::move(part));
    }
  }

  // The signed amounts of a batch's transactions when there are several and they add up to
  // the entry's; none otherwise, and the entry is one line.
  std::vector<ExactAmount> BatchAmounts(const ExactAmount& total) const {
    if (entry_.transactions.size() < 2) return {};
    std::vector<ExactAmount> amounts;
    ExactAmount sum;
    for (const Transaction& t : entry_.transactions) {
      const std::optional<ExactAmount> amount =
          Signed(t.amount, t.sign.empty() ? entry_.sign : t.sign);
      if (!amount) return {};
      const std::optional<ExactAmount> added = AddAmounts(sum, *amount);
      if (!added) return {};
      sum = *added;
      amounts.push_back(*amount);
    }
    if (CompareAmounts(sum, total) != std::strong_ordering::equal) return {};
    return amounts;
  }

  static std::string TransactionId(const Transaction& t) {
    return !t.accountServicerRef.empty() ? t.accountServicerRef : t.txId;
  }

  // The other party of money going out is its creditor, of money coming in its debtor.
  static void Describe(StatementLine& line, const Transaction& t) {
    const bool out = line.amount.scaled < 0;
    line.payee = out ? (t.creditor.empty() ? t.debtor : t.creditor)
                     : (t.debtor.empty() ? t.creditor : t.debtor);
    line.memo = !t.memo.empty() ? t.memo : t.info;
  }

  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser_;
  std::optional<StatementError> error_;
  std::vector<std::string> path_;
  std::string text_;
  Statement statement_;
  bool sawStatement_ = false;
  std::string account_, currency_, amountCurrency_;
  bool inEntry_ = false;
  Entry entry_;
  std::string balanceCode_, balanceAmount_, balanceSign_, balanceDate_;
  std::optional<ClosingBalance> closing_, interim_;
};

}  // namespace

Statement ReadCamt(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX))
    throw StatementError("", 0, "the file is too large.");
  return CamtParser().Read(bytes);
}
#else
Statement ReadCamt(std::string_view) {
  throw StatementError("", 0, "CAMT files cannot be read in this build.");
}
#endif

}  // namespace storage
