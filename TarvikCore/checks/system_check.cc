/*
 * Turns the text that describes a Mac protection or service into a SystemCheck: a kind, a state
 * and sometimes a detail. The factories for protections look for known phrases through
 * firstPhrase, malwareList extracts a version and a date with patterns, and `service` takes a
 * ready yes or no. Input that none of them recognizes becomes `unknown` instead of a guess, and
 * needsLook then judges the state by its kind. The end of the file gives the type its hash and
 * JSON form.
 */
#include "TarvikCore/checks/system_check.h"

#include <vector>

#include "base/date_text.h"
#include "base/hash.h"
#include "base/regex.h"
#include "base/text.h"

namespace tarvik {
namespace {

using CheckKind = SystemCheck::Kind;
using CheckState = SystemCheck::State;

// The state of the first phrase of `rows` that `text` holds; `unknown` when it holds none.
CheckState firstPhrase(std::string_view text,
                       std::initializer_list<std::pair<std::string_view, CheckState>> rows) {
  // The order of the rows decides, not the position in the text: when two phrases occur, the
  // earlier row wins.
  for (const auto& [phrase, state] : rows)
    if (text.find(phrase) != std::string_view::npos) return state;
  return CheckState::unknown;
}

// The last `count` scalars of a UTF-8 text (all of it when shorter).
std::string lastScalars(const std::string& text, std::size_t count) {
  std::size_t start = text.size();
  for (std::size_t taken = 0; start > 0 && taken < count; ++taken) {
    // Steps back over continuation bytes (10xxxxxx) to the lead byte, so a character is never cut.
    // For "aé" and a count of 1, `start` goes from 3 to 2 to 1, and the result is "é".
    --start;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  }
  return text.substr(start);
}

// The last of the pieces between ":" of `text`, empty pieces dropped.
std::string lastColonPiece(std::string_view text) {
  std::string_view last;
  while (!text.empty()) {
    const std::size_t end = text.find(':');
    // Only a non-empty piece replaces `last`, so "a:b:" still gives "b"; a text of colons alone
    // gives an empty string.
    if (const std::string_view piece = text.substr(0, end); !piece.empty()) last = piece;
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return std::string(last);
}

}  // namespace

std::string_view SystemCheck::id() const { return base::rawText(kind); }

bool SystemCheck::needsLook() const {
  // Protections need a look when off, services that let others in when on. An `unknown` state
  // never does, so a failed reading raises no alarm. A new kind needs its own case here, or it
  // falls through to false.
  switch (kind) {
    case CheckKind::gatekeeper:
    case CheckKind::systemProtection:
    case CheckKind::fileVault:
    case CheckKind::firewall:
      return state == CheckState::off;
    case CheckKind::remoteLogin:
    case CheckKind::screenSharing:
      return state == CheckState::on;
    case CheckKind::malwareList:
    case CheckKind::macOS:
      return false;
  }
  return false;
}

SystemCheck SystemCheck::gatekeeper(std::string_view text) {
  const std::string lower = base::lowercased(text);
  return {CheckKind::gatekeeper, firstPhrase(lower, {{"assessments enabled", CheckState::on},
                                                     {"assessments disabled", CheckState::off}})};
}

SystemCheck SystemCheck::systemProtection(std::string_view text) {
  const std::string lower = base::lowercased(text);
  // Requires the name of the protection first, because "status: enabled." alone could come from
  // any other report.
  if (lower.find("system integrity protection status") == std::string::npos)
    return {CheckKind::systemProtection, CheckState::unknown};
  // The full stop is part of the first phrase: "status: enabled (custom configuration)." does not
  // match it and stays `unknown`, so a partly enabled protection does not pass as on.
  return {CheckKind::systemProtection, firstPhrase(lower, {{"status: enabled.", CheckState::on},
                                                           {"status: disabled", CheckState::off}})};
}

SystemCheck SystemCheck::fileVault(std::string_view text) {
  // Searched without lowercasing, so the phrases must match in exactly this case.
  return {CheckKind::fileVault, firstPhrase(text, {{"FileVault is On", CheckState::on},
                                                   {"FileVault is Off", CheckState::off}})};
}

SystemCheck SystemCheck::firewall(std::string_view text) {
  const std::string lower = base::lowercased(text);
  // Either the sentence or the state number is enough; states 1 and 2 both count as on.
  return {CheckKind::firewall, firstPhrase(lower, {{"firewall is enabled", CheckState::on},
                                                   {"state = 1", CheckState::on},
                                                   {"state = 2", CheckState::on},
                                                   {"firewall is disabled", CheckState::off},
                                                   {"state = 0", CheckState::off}})};
}

SystemCheck SystemCheck::macOS(std::string_view text) {
  if (text.empty()) return {CheckKind::macOS, CheckState::unknown};
  // Here `on` only means that the version is known; the version itself is the detail.
  return {CheckKind::macOS, CheckState::on, std::string(text)};
}

SystemCheck SystemCheck::malwareList(std::string_view text, std::optional<base::Date> updated) {
  // Static, so each pattern is compiled once, on the first call.
  static const base::Regex versionPattern(R"(Version:\s*(\d+))");
  static const base::Regex installedPattern(R"(Installed:\s*\d{4}-\d{2}-\d{2})");
  const auto version = versionPattern.firstMatch(text);
  if (!version) return {CheckKind::malwareList, CheckState::unknown};
  // Group 0 is the whole match: "Version: 2166" leaves " 2166" after the colon, trimmed to "2166".
  std::vector<std::string> detail{
      base::trimmingWhitespace(lastColonPiece(version->group(0).value_or("")))};
  if (const auto installed = installedPattern.firstMatch(text)) {
    // The match ends in a date of exactly ten characters, so the last ten are the date. With the
    // version above, the detail becomes "2166, 2024-05-01". `updated` serves only when the text
    // has no such date.
    detail.push_back(lastScalars(installed->group(0).value_or(""), 10));
  } else if (updated) {
    detail.push_back(base::posixDateText(*updated, "yyyy-MM-dd"));
  }
  return {CheckKind::malwareList, CheckState::on, base::joined(detail, ", ")};
}

SystemCheck SystemCheck::service(Kind kind, std::optional<bool> loaded) {
  // No answer is kept apart from "not loaded": it gives `unknown`, not `off`.
  if (!loaded) return {kind, CheckState::unknown};
  return {kind, *loaded ? CheckState::on : CheckState::off};
}

}  // namespace tarvik

std::size_t std::hash<tarvik::SystemCheck>::operator()(const tarvik::SystemCheck& check) const {
  std::size_t seed = 0;
  // Kind and state enter as their raw texts, so reordering the enumerators does not change the
  // hash.
  base::hashCombine(seed, base::rawText(check.kind));
  base::hashCombine(seed, base::rawText(check.state));
  base::hashOptional(seed, check.detail);
  return seed;
}

base::Json base::JsonCoding<tarvik::SystemCheck>::encode(const tarvik::SystemCheck& check) {
  return JsonObjectWriter()
      .field("kind", check.kind)
      .field("state", check.state)
      .field("detail", check.detail)
      .take();
}

tarvik::SystemCheck base::JsonCoding<tarvik::SystemCheck>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return {.kind = reader.required<tarvik::SystemCheck::Kind>("kind"),
          .state = reader.required<tarvik::SystemCheck::State>("state"),
          .detail = reader.optional<std::string>("detail")};
}
