// Mac check texts: the checks card's heading, each check's name, the line under its row and the
// short value at its end.

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "CrandleKit/text/formatting.h"
#include "TarvikCore/text/word_lookup.h"
#include "TarvikCore/text/words.h"
#include "base/date_text.h"
#include "base/text.h"

namespace tarvik {
namespace {

using CheckKind = SystemCheck::Kind;
using CheckState = SystemCheck::State;
using words::kept;
using words::say;

// The fixed lines of the kinds that have them; the malware list and macOS show their detail.
const std::string& onLine(CheckKind kind) {
  switch (kind) {
    case CheckKind::gatekeeper:
      return kept<"checks.gatekeeper.on">();
    case CheckKind::systemProtection:
      return kept<"checks.sip.on">();
    case CheckKind::fileVault:
      return kept<"checks.filevault.on">();
    case CheckKind::firewall:
      return kept<"checks.firewall.on">();
    case CheckKind::remoteLogin:
      return kept<"checks.remoteLogin.on">();
    case CheckKind::screenSharing:
      return kept<"checks.screenSharing.on">();
    // checkLine answers these two kinds before it comes to onLine, so the unknown text below
    // serves only as a fallback for other callers.
    case CheckKind::malwareList:
    case CheckKind::macOS:
      break;
  }
  return kept<"checks.unknown">();
}

// Mirrors onLine kind by kind. checkLine comes here for any state that is neither unknown nor on,
// so a new state would read as off unless it is handled earlier.
const std::string& offLine(CheckKind kind) {
  switch (kind) {
    case CheckKind::gatekeeper:
      return kept<"checks.gatekeeper.off">();
    case CheckKind::systemProtection:
      return kept<"checks.sip.off">();
    case CheckKind::fileVault:
      return kept<"checks.filevault.off">();
    case CheckKind::firewall:
      return kept<"checks.firewall.off">();
    case CheckKind::remoteLogin:
      return kept<"checks.remoteLogin.off">();
    case CheckKind::screenSharing:
      return kept<"checks.screenSharing.off">();
    case CheckKind::malwareList:
    case CheckKind::macOS:
      break;
  }
  return kept<"checks.unknown">();
}

// The malware list's "version, yyyy-MM-dd" with each day-shaped piece written by `day`.
std::string rewrittenListDetail(std::string_view detail,
                                const std::function<std::string(std::string_view)>& day) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // The `<=` allows one pass with `start` at the very end, where substr is still valid and yields
  // an empty piece. After the last piece `start` is size + 1 and the loop ends; an empty detail
  // takes one pass and gives an empty result.
  while (start <= detail.size()) {
    // Without a further comma, find returns npos. Clamping it to the size matters: npos + 1 wraps
    // to 0, which would start the loop again from the beginning.
    const std::size_t comma = std::min(detail.find(',', start), detail.size());
    const std::string_view raw = detail.substr(start, comma - start);
    start = comma + 1;
    // Drops the gap between two adjoining commas, so "a,,b" comes out as "a, b".
    if (raw.empty()) continue;
    std::string piece = base::trimmingWhitespace(raw);
    // Tests only the shape: ten characters with a hyphen among them. In "123, 2026-02-01" the
    // first piece stays as it is and the second goes to `day`. Ten characters that are no date can
    // pass too, so `day` has to cope with them.
    if (base::graphemeCount(piece) == 10 && piece.find('-') != std::string::npos) {
      piece = day(piece);
    }
    pieces.push_back(std::move(piece));
  }
  return base::joined(pieces, ", ");
}

}  // namespace

const std::string& Words::macOSItself() { return kept<"checks.title">(); }
const std::string& Words::openSettings() { return kept<"checks.openSettings">(); }

// The break for macOS leads to the final return, so the switch needs no default and can still draw
// a warning for an unhandled kind.
const std::string& Words::check(CheckKind kind) {
  switch (kind) {
    case CheckKind::malwareList:
      return kept<"checks.xprotect">();
    case CheckKind::gatekeeper:
      return kept<"checks.gatekeeper">();
    case CheckKind::systemProtection:
      return kept<"checks.sip">();
    case CheckKind::fileVault:
      return kept<"checks.filevault">();
    case CheckKind::firewall:
      return kept<"checks.firewall">();
    case CheckKind::remoteLogin:
      return kept<"checks.remoteLogin">();
    case CheckKind::screenSharing:
      return kept<"checks.screenSharing">();
    case CheckKind::macOS:
      break;
  }
  return kept<"checks.macos">();
}

// The order of the tests matters. An unknown state wins over any detail, and the two kinds that
// show their detail must be taken out before the on and off lines, which have no text for them. A
// missing detail counts as empty.
std::string Words::checkLine(const SystemCheck& check) {
  if (check.state == CheckState::unknown) return kept<"checks.unknown">();
  const std::string detail = check.detail.value_or("");
  // The detail goes in as it was stored; only checkShort rewrites its dates, as it has a `day`
  // function to do so.
  if (check.kind == CheckKind::malwareList) return say<"checks.xprotect.line">(detail);
  if (check.kind == CheckKind::macOS) return detail;
  return check.state == CheckState::on ? onLine(check.kind) : offLine(check.kind);
}

// Tests in the same order as checkLine. `day` is used for the malware list alone, so it is not
// called for other kinds.
std::string Words::checkShort(const SystemCheck& check,
                              const std::function<std::string(std::string_view)>& day) {
  if (check.state == CheckState::unknown) return kept<"checks.short.unknown">();
  const std::string detail = check.detail.value_or("");
  if (check.kind == CheckKind::macOS) return detail;
  if (check.kind == CheckKind::malwareList) return rewrittenListDetail(detail, day);
  return check.state == CheckState::on ? kept<"checks.short.on">() : kept<"checks.short.off">();
}

// Fits the `day` parameter of checkShort. A piece that cannot be read as a day comes back
// unchanged instead of vanishing from the line.
std::string Words::mediumDay(std::string_view piece) {
  return base::mediumDayText(piece, crandle::Formatting::locale()).value_or(std::string(piece));
}

}  // namespace tarvik
