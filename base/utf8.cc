#include "base/utf8.h"

#include <cstdint>
#include <cstring>

namespace base {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// What a lead byte allows: the length of its sequence and the range of the byte after it
// (the table of well-formed sequences in the Unicode Standard). Length 0 marks a byte that
// cannot start a sequence: a trail byte, C0, C1 or F5 and above.
struct LeadRule {
  std::size_t length;
  unsigned char secondLow;
  unsigned char secondHigh;
};

LeadRule ruleFor(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};  // no overlongs
  if (lead == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};  // no overlongs
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};  // nothing past U+10FFFF
  return {0, 0, 0};
}

// The offset of the first ill-formed sequence at or after `from`, or the size if there is none.
std::size_t nextIllFormed(std::string_view bytes, std::size_t from) {
  std::size_t at = from;
  while (true) {
    at += asciiPrefixLength(bytes.substr(at));
    if (at == bytes.size()) return at;
    Utf8Step step = readUtf8(bytes.substr(at));
    if (!step.valid) return at;
    at += step.length;
  }
}

}  // namespace

Utf8Step readUtf8(std::string_view bytes) {
  if (bytes.empty()) return {};
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {.scalar = lead, .length = 1, .valid = true};
  const LeadRule rule = ruleFor(lead);
  if (rule.length == 0) return {.length = 1};
  char32_t scalar = lead & (0x7F >> rule.length);
  for (std::size_t i = 1; i < rule.length; ++i) {
    if (i == bytes.size()) return {.length = i};
    const auto byte = static_cast<unsigned char>(bytes[i]);
    const unsigned char low = i == 1 ? rule.secondLow : 0x80;
    const unsigned char high = i == 1 ? rule.secondHigh : 0xBF;
    if (byte < low || byte > high) return {.length = i};
    scalar = (scalar << 6) | (byte & 0x3F);
  }
  return {.scalar = scalar, .length = rule.length, .valid = true};
}

std::size_t asciiPrefixLength(std::string_view bytes) {
  // Eight bytes at a time while no high bit is set, then byte by byte.
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  std::size_t at = 0;
  for (; at + sizeof(std::uint64_t) <= bytes.size(); at += sizeof(std::uint64_t)) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    if (word & kHighBits) break;
  }
  while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
  return at;
}

bool isValidUtf8(std::string_view bytes) { return nextIllFormed(bytes, 0) == bytes.size(); }

std::string repairUtf8(std::string_view bytes) {
  std::string repaired;
  std::size_t validFrom = 0;
  while (true) {
    const std::size_t bad = nextIllFormed(bytes, validFrom);
    repaired.append(bytes.substr(validFrom, bad - validFrom));
    if (bad == bytes.size()) return repaired;
    repaired.append(kReplacementUtf8);
    validFrom = bad + readUtf8(bytes.substr(bad)).length;
  }
}

std::size_t offsetBeforeRepair(std::string_view bytes, std::size_t repairedOffset) {
  std::size_t validFrom = 0;
  std::size_t repaired = 0;  // where bytes[validFrom] stands in the repaired text
  while (true) {
    const std::size_t bad = nextIllFormed(bytes, validFrom);
    if (repairedOffset < repaired + (bad - validFrom))
      return validFrom + (repairedOffset - repaired);
    repaired += bad - validFrom;
    if (bad == bytes.size()) return bytes.size();
    if (repairedOffset < repaired + kReplacementUtf8.size()) return bad;
    repaired += kReplacementUtf8.size();
    validFrom = bad + readUtf8(bytes.substr(bad)).length;
  }
}

std::size_t offsetBeforeRepair(const Bytes& bytes, std::size_t repairedOffset) {
  return offsetBeforeRepair(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), repairedOffset);
}

std::string repairUtf8(const Bytes& bytes) {
  return repairUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace base
