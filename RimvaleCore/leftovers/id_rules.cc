/*
 * Decides from text alone whether a name found on disk belongs to an app. `classify` first asks
 * `trusted` whether the app's identifier may be used, then cuts the name down with `stem` and
 * tries the exact, the nested and the longer identifier in that order, the first hit winning.
 * `looksLikeID` serves twice: on the app's own identifier and on a longer one found on disk.
 * Comparisons run on lower-cased copies, while the reasons keep the spelling of their origin.
 */
#include "RimvaleCore/leftovers/id_rules.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "base/utf8.h"

namespace rimvale::IDRules {
namespace {

// Judged by the first scalar of the character, so a letter followed by combining accents still
// counts as one letter.
bool isIdentifierCharacter(std::string_view character) {
  if (character == "-" || character == "_") return true;
  const char32_t scalar = base::firstScalar(character);
  return base::isAlphabetic(scalar) || base::isNumeric(scalar);
}

bool isIdentifierPart(std::string_view part) {
  // Needed because the loop below finds nothing to reject in an empty part; without it "a..b.c"
  // would count as four good parts.
  if (part.empty()) return false;
  for (const std::string_view character : base::graphemes(part)) {
    if (!isIdentifierCharacter(character)) return false;
  }
  return true;
}

constexpr std::array<std::string_view, 8> kSuffixes{
    ".plist", ".savedstate", ".binarycookies", ".log", ".help", ".sfl2", ".sfl3", ".sfl4"};

// A hexadecimal digit, ASCII or full-width, standing alone as one character.
bool isHexDigit(std::string_view character) {
  const base::Utf8Step step = base::readUtf8(character);
  // The scalar must fill the whole character: a digit with a combining mark after it is one
  // character but more bytes, and is refused.
  if (!step.valid || step.length != character.size()) return false;
  const char32_t c = step.scalar;
  const auto within = [c](char32_t low, char32_t high) { return c >= low && c <= high; };
  return within(U'0', U'9') || within(U'a', U'f') || within(U'A', U'F') ||
         within(U'\uFF10', U'\uFF19') || within(U'\uFF21', U'\uFF26') ||
         within(U'\uFF41', U'\uFF46');
}

// Twelve hexadecimal digits.
bool isHardwareID(std::string_view text) {
  // Counts characters, not bytes, so twelve full-width digits pass although they take more than
  // twelve bytes.
  const auto characters = base::graphemes(text);
  return characters.size() == 12 && std::all_of(characters.begin(), characters.end(), isHexDigit);
}

// A UUID: 8, 4, 4, 4 and 12 ASCII hexadecimal digits of either case, joined by "-".
bool isUUID(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The dashes follow from the group lengths: 8, then 8+1+4 = 13, 18 and 23; 32 digits and 4
    // dashes make the 36 bytes checked above.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (dash ? c != '-' : !hex) return false;
  }
  return true;
}

// The ending is matched on the lower-cased copy but cut from the original by character count,
// since lower-casing can change the byte length. "com.maker.app.PLIST" has 19 characters, less 6
// leaves the 13 of "com.maker.app". The strict "less than" keeps a name that is just ".plist"
// whole.
std::string withoutSuffix(std::string_view name) {
  const std::string lower = base::lowercased(name);
  const std::size_t length = base::graphemeCount(name);
  for (const std::string_view suffix : kSuffixes) {
    if (lower.ends_with(suffix) && suffix.size() < length) {
      return base::prefixGraphemes(name, length - suffix.size());
    }
  }
  return std::string(name);
}

}  // namespace

bool looksLikeID(std::string_view text) {
  std::size_t parts = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!isIdentifierPart(part)) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    // A text that ends in "." starts one more, empty part here, which the next round rejects.
    start = dot + 1;
  }
  return parts >= 3;
}

std::string stem(std::string_view name, bool byHost) {
  std::string stem = withoutSuffix(name);
  if (!byHost) return stem;
  const std::size_t dot = stem.rfind('.');
  if (dot == std::string::npos) return stem;
  const std::string_view last = std::string_view(stem).substr(dot + 1);
  // The suffix is already gone at this point, so in "com.maker.app.0123456789AB.plist" the last
  // part is the twelve digits and "com.maker.app" remains.
  if (isUUID(last) || isHardwareID(last)) stem.resize(dot);
  return stem;
}

bool r1(std::string_view name, std::string_view id, bool byHost) {
  return base::lowercased(stem(name, byHost)) == base::lowercased(id);
}

bool trusted(const AppIdentity& app) {
  if (!looksLikeID(app.bundleID)) return false;
  // The closing dot matters: "com.applepie.tool" is not in Apple's namespace and needs no further
  // proof.
  if (!base::lowercased(app.bundleID).starts_with("com.apple.")) return true;
  return app.signature.isApple || app.source == AppSource::apple || app.webApp.has_value();
}

std::optional<std::pair<Rule, Reason>> classify(std::string_view name, const AppIdentity& app,
                                                const InstalledApps& installed, bool byHost) {
  // An app that is not trusted gets no match at all, not even for its exact identifier.
  if (!trusted(app)) return std::nullopt;
  const std::string found = stem(name, byHost);
  const std::string low = base::lowercased(found);
  const std::string id = base::lowercased(app.bundleID);
  if (low == id) return std::pair{Rule::r1, Reason::exactID(app.bundleID)};
  // Tried before the longer-identifier rule, so an identifier the app declares itself does not
  // have to pass the check for another owner.
  for (const std::string& nested : app.nestedIDs) {
    if (base::lowercased(nested) == low) return std::pair{Rule::r2, Reason::declaredInside(nested)};
  }
  // The added "." keeps "com.maker.app2" from counting as below "com.maker.app". The stem must
  // also be an identifier in full, so "com.maker.app.my file" fails on its space.
  if (low.starts_with(id + ".") && looksLikeID(found) && !installed.otherOwner(found, app)) {
    return std::pair{Rule::r2, Reason::longerID(found)};
  }
  return std::nullopt;
}

}  // namespace rimvale::IDRules
