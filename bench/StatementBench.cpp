// SPDX-License-Identifier: GPL-3.0-or-later
// Both sides write their CSV to /dev/null. The floor knows the file's layout in advance: it
// neither finds the format nor guesses the mapping, and splits at every delimiter without
// quotes.
#include "bench/StatementBench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/PlainFiles.h"
#include "ui/StatementCommand.h"

namespace {

std::string Payee(int i) { return "Payee " + std::to_string(i % 997); }

// A year of a bank's lines, about 300 a day, money mostly going out.
std::string BankCsv(int lines) {
  std::string csv = "Date,Amount,Payee,Memo\n";
  char line[128];
  for (int i = 0; i < lines; ++i) {
    const int cents = i % 7 == 0 ? 10000 + i % 50000 : -(100 + i % 9000);
    std::snprintf(line, sizeof line, "2024-%02d-%02d,%s%d.%02d,%s,Card purchase %d\n", 1 + i % 12,
                  1 + i % 28, cents < 0 ? "-" : "", std::abs(cents) / 100, std::abs(cents) % 100,
                  Payee(i).c_str(), i);
    csv += line;
  }
  return csv;
}

std::string BankOfx(int lines) {
  std::string ofx =
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nENCODING:USASCII\r\n\r\n<OFX>\r\n"
      "<BANKMSGSRSV1><STMTTRNRS><STMTRS>\r\n<CURDEF>USD\r\n<BANKACCTFROM>\r\n<BANKID>021000021"
      "\r\n<ACCTID>000123456789\r\n<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n";
  char line[256];
  for (int i = 0; i < lines; ++i) {
    const int cents = i % 7 == 0 ? 10000 + i % 50000 : -(100 + i % 9000);
    std::snprintf(line, sizeof line,
                  "<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n<DTPOSTED>2024%02d%02d120000\r\n<TRNAMT>%s%d.%02d"
                  "\r\n<FITID>%d\r\n<NAME>%s\r\n<MEMO>Card purchase %d\r\n</STMTTRN>\r\n",
                  1 + i % 12, 1 + i % 28, cents < 0 ? "-" : "", std::abs(cents) / 100,
                  std::abs(cents) % 100, 1000000 + i, Payee(i).c_str(), i);
    ofx += line;
  }
  ofx +=
      "</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT>100.00\r\n<DTASOF>20241231\r\n</LEDGERBAL>"
      "\r\n</STMTRS></STMTTRNRS></BANKMSGSRSV1>\r\n</OFX>\r\n";
  return ofx;
}

// A line's fields as the floor has them: the date's numbers, the amount in cents, the texts.
struct PlainLine {
  int year, month, day;
  long long cents;
  std::string_view payee, memo, id, account, currency;
};

int Digits(std::string_view text) {
  int n = 0;
  for (const char c : text) n = n * 10 + (c - '0');
  return n;
}

long long Cents(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  long long value = Digits(text.substr(0, point)) * 100LL;
  if (point != std::string_view::npos) value += Digits(text.substr(point + 1));
  return negative ? -value : value;
}

void WriteLine(std::string& out, const PlainLine& l) {
  char head[64];
  const long long magnitude = l.cents < 0 ? -l.cents : l.cents;
  std::snprintf(head, sizeof head, "%04d-%02d-%02d,%s%lld.%02lld,", l.year, l.month, l.day,
                l.cents < 0 ? "-" : "", magnitude / 100, magnitude % 100);
  out += head;
  out += l.payee;
  out += ',';
  out += l.memo;
  out += ',';
  out += l.id;
  out += ',';
  out += l.account;
  out += ',';
  out += l.currency;
  out += '\n';
}

void WriteOut(const std::string& out) {
  std::FILE* null = std::fopen("/dev/null", "w");
  if (null == nullptr) throw std::runtime_error("cannot open /dev/null");
  std::fwrite(out.data(), 1, out.size(), null);
  std::fclose(null);
}

void FloorOfCsv(const std::filesystem::path& file) {
  const std::string bytes = ReadPlainly(file);
  std::string_view rest = bytes;
  rest.remove_prefix(rest.find('\n') + 1);
  std::string out;
  std::vector<std::string_view> fields(4);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    for (std::string_view& field : fields) {
      const std::size_t comma = std::min(line.find(','), line.size());
      field = line.substr(0, comma);
      line.remove_prefix(std::min(comma + 1, line.size()));
    }
    const std::string_view date = fields[0];
    WriteLine(out, {Digits(date.substr(0, 4)),
                    Digits(date.substr(5, 2)),
                    Digits(date.substr(8, 2)),
                    Cents(fields[1]),
                    fields[2],
                    fields[3],
                    {},
                    {},
                    {}});
  }
  WriteOut(out);
}

void FloorOfOfx(const std::filesystem::path& file) {
  const std::string bytes = ReadPlainly(file);
  std::string_view text = bytes;
  std::string out;
  PlainLine line{};
  for (std::size_t at = text.find('<'); at != std::string_view::npos;) {
    const std::size_t close = text.find('>', at);
    const std::string_view tag = text.substr(at + 1, close - at - 1);
    const std::size_t next = text.find('<', close);
    std::string_view value = text.substr(close + 1, next - close - 1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
    if (tag == "DTPOSTED") {
      line.year = Digits(value.substr(0, 4));
      line.month = Digits(value.substr(4, 2));
      line.day = Digits(value.substr(6, 2));
    } else if (tag == "TRNAMT") {
      line.cents = Cents(value);
    } else if (tag == "FITID") {
      line.id = value;
    } else if (tag == "NAME") {
      line.payee = value;
    } else if (tag == "MEMO") {
      line.memo = value;
    } else if (tag == "ACCTID") {
      line.account = value;
    } else if (tag == "CURDEF") {
      line.currency = value;
    } else if (tag == "/STMTTRN") {
      WriteLine(out, line);
    }
    at = next;
  }
  WriteOut(out);
}

void Ours(benchmark::State& run, const std::filesystem::path& file) {
  std::FILE* null = std::fopen("/dev/null", "w");
  for (auto _ : run)
    if (ui::PrintStatement(file.string(), file.parent_path(), null, stderr) != 0)
      run.SkipWithError("not read");
  std::fclose(null);
}

}  // namespace

StatementBench::StatementBench(const std::filesystem::path& parent)
    : root_(NewFolder(parent, "bench-statement")),
      csv_(root_ / "Statement.csv"),
      ofx_(root_ / "Statement.ofx") {
  WriteFilePlainly(csv_, BankCsv(Lines));
  WriteFilePlainly(ofx_, BankOfx(Lines));
}

StatementBench::~StatementBench() { std::filesystem::remove_all(root_); }

void StatementBench::OursCsv(benchmark::State& run) { Ours(run, csv_); }
void StatementBench::OursOfx(benchmark::State& run) { Ours(run, ofx_); }

void StatementBench::FloorCsv(benchmark::State& run) {
  for (auto _ : run) FloorOfCsv(csv_);
}

void StatementBench::FloorOfx(benchmark::State& run) {
  for (auto _ : run) FloorOfOfx(ofx_);
}
