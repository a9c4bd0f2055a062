#include "RimvaleCore/updates/version_order.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "base/text.h"

namespace rimvale {
namespace {

// A run of ASCII digits read as a number; 0 for anything else or for a value past 64 bits.
std::int64_t partValue(std::string_view run) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(run.data(), run.data() + run.size(), value);
  if (error != std::errc() || end != run.data() + run.size()) return 0;
  return value;
}

bool allAsciiDigits(std::string_view run) {
  return std::all_of(run.begin(), run.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The parts of an ASCII text, read byte by byte: in ASCII every character is one cluster ("\r\n"
// aside, which holds no number) and only the digits are numeric.
std::vector<std::int64_t> asciiVersionParts(std::string_view text) {
  std::vector<std::int64_t> parts;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_of("0123456789", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(text.find_first_not_of("0123456789", start), text.size());
    parts.push_back(partValue(text.substr(start, end - start)));
    at = end;
  }
  return parts;
}

}  // namespace

std::vector<std::int64_t> versionParts(std::string_view text) {
  if (base::isAscii(text)) return asciiVersionParts(text);
  std::vector<std::int64_t> parts;
  std::string run;
  bool inRun = false;
  const auto endRun = [&] {
    if (inRun) parts.push_back(allAsciiDigits(run) ? partValue(run) : 0);
    run.clear();
    inRun = false;
  };
  for (const std::string_view character : base::graphemes(text)) {
    if (base::isNumeric(base::firstScalar(character))) {
      run += character;
      inRun = true;
    } else {
      endRun();
    }
  }
  endRun();
  return parts;
}

namespace Updates {

std::weak_ordering order(std::string_view a, std::string_view b) {
  const std::vector<std::int64_t> left = versionParts(a);
  const std::vector<std::int64_t> right = versionParts(b);
  const std::size_t count = std::max(left.size(), right.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t x = i < left.size() ? left[i] : 0;
    const std::int64_t y = i < right.size() ? right[i] : 0;
    if (x != y) return x < y ? std::weak_ordering::less : std::weak_ordering::greater;
  }
  return std::weak_ordering::equivalent;
}

}  // namespace Updates
}  // namespace rimvale
