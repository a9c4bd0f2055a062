#include "RimvaleCore/applist/maker.h"

#include <array>

#include "base/regex.h"
#include "base/text.h"

namespace rimvale::maker {
namespace {

constexpr std::string_view kDeveloperID = "Developer ID Application: ";

std::optional<std::string> fromDeveloperID(const std::optional<std::string>& signer) {
  if (!signer) return std::nullopt;
  const std::size_t at = signer->find(kDeveloperID);
  if (at == std::string::npos) return std::nullopt;
  std::string rest = signer->substr(at + kDeveloperID.size());
  // Cuts at the last bracket, so "Foo (UK) (AB12)" leaves "Foo (UK)".
  const std::size_t team = rest.rfind(" (");
  if (team != std::string::npos) rest.resize(team);
  return rest;
}

bool isTrimmed(char32_t scalar) {
  return base::isWhiteSpace(scalar) || scalar == U'.' || scalar == U',' || scalar == U';' ||
         scalar == U'-';
}

// In UTF-8 the bytes after a scalar's first have the form 10xxxxxx; `trimmed` uses this to step
// over whole scalars.
bool isContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// `text` without the trimmed scalars at either end.
std::string trimmed(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && isTrimmed(base::firstScalar(text.substr(begin)))) {
    ++begin;
    while (begin < text.size() && isContinuation(text[begin])) ++begin;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && isContinuation(text[start])) --start;
    if (!isTrimmed(base::firstScalar(text.substr(start, end - start)))) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace

std::optional<std::string> name(const AppIdentity& app) {
  if (auto holder = fromDeveloperID(app.signature.signer)) return holder;
  if (app.isApple()) return "Apple";
  if (app.copyright) {
    // A text with nothing usable left falls through to the team id.
    if (auto left = fromCopyright(*app.copyright)) return left;
  }
  return app.teamID();
}

std::optional<std::string> fromCopyright(std::string_view copyright) {
  static constexpr std::array<std::string_view, 7> kWords{"All rights reserved.",
                                                          "All Rights Reserved.",
                                                          "All rights reserved",
                                                          "Copyright",
                                                          "(c)",
                                                          "(C)",
                                                          "©"};
  std::string text(copyright);
  // The words with a full stop go first; otherwise the stop would stay behind.
  for (const std::string_view word : kWords) text = base::replacingEvery(text, word, " ");
  static const base::Regex kYears(R"(\b(19|20)\d\d(\s*[-–,]\s*(19|20)\d\d)?\b)");
  static const base::Regex kSpaces(R"(\s+)");
  text = kSpaces.replacingAll(trimmed(kYears.replacingAll(text, " ")), " ");
  // What is left must have at least two characters as a reader counts them, so a stray sign does
  // not pass for a name.
  if (base::graphemeCount(text) < 2) return std::nullopt;
  return text;
}

}  // namespace rimvale::maker
