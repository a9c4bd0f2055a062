#ifndef TARVIK_CRANDLEKIT_TEXT_FORMATTING_H_
#define TARVIK_CRANDLEKIT_TEXT_FORMATTING_H_

// The short texts of sizes, percentages and size changes that family apps show, all in one
// locale the application picks at launch; and the contrast and blending of colours. Safe on any
// thread: the locale is guarded.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crandle {

class Formatting {
 public:
  Formatting() = delete;

  // The locale of every formatter here, an ICU locale name; "en_US" until it is set.
  static std::string locale();
  static void setLocale(std::string locale);

  // The locale the application sets at launch: the region of the user's locale settings with
  // `language` (the application's first preferred localization), e.g. "de" and "CH" give
  // "de_CH"; without a region, the language alone.
  static std::string launchLocale(std::string_view language,
                                  const std::optional<std::string>& region);

  // A byte count in the file style (multiples of 1,000): 0 gives the catalog's "unit.zeroKB"
  // ("0 KB"); below 1,000 "1 byte" or "N bytes"; KB with no fraction digit, MB with one, GB and
  // above with two; the unit kilobyte is written "KB".
  static std::string bytes(std::int64_t count);

  // A whole number with the locale's digit grouping: 1234 gives "1,234" in en_US.
  static std::string wholeNumber(std::int64_t value);

  // A whole number of percent with no fraction digits: 42 gives "42%".
  static std::string percent(std::int64_t value);

  // How `after` compares with `before`, as a whole percentage rounded half away from zero:
  // "size.same" at 0, else "size.larger" or "size.smaller" with the percentage. Nothing when
  // `before` is below 1. Exact for every pair of 64-bit sizes; a percentage beyond the 64-bit
  // range is written as the largest one.
  static std::optional<std::string> sizeChange(std::int64_t before, std::int64_t after);

  // The names as the locale writes a list that ends in its word for "and".
  static std::string list(const std::vector<std::string>& names);

  // The day `daysSince1970` in the long date style, in UTC.
  static std::string longDate(std::int64_t daysSince1970);
};

class Contrast {
 public:
  Contrast() = delete;

  // The contrast ratio of two 0xRRGGBB colours (bits above 23 ignored), from 1 to 21; the
  // order of the arguments does not matter.
  static double ratio(std::uint32_t first, std::uint32_t second);

  // `foreground` at opacity `alpha` over `background`, each channel rounded half away from
  // zero. `alpha` is held within 0 to 1; the result has no bits above 23.
  static std::uint32_t blend(std::uint32_t foreground, double alpha, std::uint32_t background);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_TEXT_FORMATTING_H_
