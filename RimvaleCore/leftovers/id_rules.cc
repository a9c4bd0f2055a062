#include "RimvaleCore/leftovers/id_rules.h"

#include "base/text.h"

namespace rimvale::IDRules {
namespace {

bool isIdentifierCharacter(std::string_view character) {
  if (character == "-" || character == "_") return true;
  const char32_t scalar = base::firstScalar(character);
  return base::isAlphabetic(scalar) || base::isNumeric(scalar);
}

bool isIdentifierPart(std::string_view part) {
  if (part.empty()) return false;
  for (const std::string_view character : base::graphemes(part)) {
    if (!isIdentifierCharacter(character)) return false;
  }
  return true;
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
    start = dot + 1;
  }
  return parts >= 3;
}

}  // namespace rimvale::IDRules
