// SPDX-License-Identifier: GPL-3.0-or-later
// Which reader a statement file needs, told from its first bytes, and the file read whole.
#include <algorithm>
#include <filesystem>

#include "storage/CamtReader.h"
#include "storage/EInOutError.h"
#include "storage/Mt940Reader.h"
#include "storage/OfxReader.h"
#include "storage/QifReader.h"
#include "storage/Statement.h"
#include "storage/StatementText.h"
#include "storage/WholeFile.h"

namespace storage {
namespace {

enum class Kind { Ofx, Camt, Qif, Mt940, Csv, Unknown };

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool StartsWithNoCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != start[i]) return false;
  }
  return true;
}

// Whether some line of head begins with tag.
bool HasLineStarting(std::string_view head, std::string_view tag) {
  LineReader lines(head);
  std::string_view line;
  while (lines.Next(line)) {
    const std::size_t body = line.find("{4:");
    if (body != std::string_view::npos) line.remove_prefix(body + 3);
    if (TrimSpaces(line).starts_with(tag)) return true;
  }
  return false;
}

Kind KindOf(std::string_view bytes) {
  const std::string_view head = bytes.substr(0, 4096);
  const std::string_view start = TrimSpaces(head);
  if (StartsWithNoCase(start, "ofxheader") || Contains(head, "<OFX>") || Contains(head, "<ofx>") ||
      Contains(head, "<?OFX"))
    return Kind::Ofx;
  if (start.starts_with('<')) return Kind::Camt;
  if (start.starts_with('!') && (StartsWithNoCase(TrimSpaces(start.substr(1)), "type") ||
                                 StartsWithNoCase(TrimSpaces(start.substr(1)), "account") ||
                                 StartsWithNoCase(TrimSpaces(start.substr(1)), "option")))
    return Kind::Qif;
  if (HasLineStarting(head, ":20:") &&
      (HasLineStarting(head, ":25:") || HasLineStarting(head, ":61:")))
    return Kind::Mt940;
  // Text, not the bytes of another kind of file: no NUL and no other C0 control but the
  // whitespace ones.
  const bool text = std::none_of(head.begin(), head.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 && c != '\t' && c != '\n' && c != '\r';
  });
  return text ? Kind::Csv : Kind::Unknown;
}

Statement ReadBytes(std::string_view bytes, const ReadOptions& options) {
  bytes = WithoutByteOrderMark(bytes);
  if (TrimSpaces(bytes).empty()) throw StatementError("", 0, "the file is empty.");
  switch (KindOf(bytes)) {
    case Kind::Ofx:
      return ReadOfx(bytes);
    case Kind::Camt:
      return ReadCamt(bytes);
    case Kind::Qif:
      return ReadQif(bytes, options.dayMonthOrder);
    case Kind::Mt940:
      return ReadMt940(bytes);
    case Kind::Csv:
      if (options.csvMapping) return ReadCsvStatement(bytes, *options.csvMapping);
      return ReadCsvStatement(
          bytes,
          FindRememberedCsvMapping(bytes, options.remembered).value_or(GuessCsvMapping(bytes)));
    case Kind::Unknown:
      break;
  }
  throw StatementError("", 0,
                       "not a bank statement of a kind this program reads (OFX, QFX, QIF, "
                       "CAMT.053, CAMT.052, MT940 or CSV).");
}

}  // namespace

bool IsCsvStatement(std::string_view bytes) {
  bytes = WithoutByteOrderMark(bytes);
  return !TrimSpaces(bytes).empty() && KindOf(bytes) == Kind::Csv;
}

Statement ReadStatement(std::string_view bytes, const std::string& fileName,
                        const ReadOptions& options) {
  if (bytes.size() > MaxStatementBytes)
    throw StatementError(fileName, 0, "the file is larger than 64 MiB, too large for a statement.");
  try {
    return ReadBytes(bytes, options);
  } catch (const UndecidedDayMonthOrder& undecided) {
    throw UndecidedDayMonthOrder(fileName, undecided.Line(), undecided.Message());
  } catch (const StatementError& error) {
    throw error.NamingFile(fileName);
  }
}

Statement ReadStatementFile(const std::filesystem::path& path, const ReadOptions& options) {
  const std::string fileName = path.filename().string();
  std::optional<std::string> bytes;
  try {
    bytes = ReadWholeFileUpTo(path, MaxStatementBytes);
  } catch (const EInOutError& error) {
    // The failure names the file already when the system's own words describe it.
    std::string_view message = error.what();
    if (message.starts_with(fileName + ": ")) message.remove_prefix(fileName.size() + 2);
    throw StatementError(fileName, 0, std::string(message) + ".");
  }
  if (!bytes)
    throw StatementError(fileName, 0, "the file is larger than 64 MiB, too large for a statement.");
  return ReadStatement(*bytes, fileName, options);
}

}  // namespace storage
