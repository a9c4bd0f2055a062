/*
 * Turns numbers, sizes, name lists and dates into text for one process-wide locale, and does
 * colour contrast arithmetic that doesn't depend on it. The locale name sits behind a lock; each
 * formatter takes a copy of it when it runs, so `setLocale` affects later calls and not texts
 * already made. The number and list formatters check ICU's status at the end and fall back to
 * plain text, so callers get a string and not an error.
 */
#include "CrandleKit/text/formatting.h"

#include <unicode/datefmt.h>
#include <unicode/listformatter.h>
#include <unicode/numberformatter.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "CrandleKit/text/kit_bundle.h"
#include "base/mutex.h"

namespace crandle {
namespace {

base::Mutex localeLock;
// The caller must hold localeLock for as long as it uses the reference. en_US applies until
// `setLocale` is called.
std::string& localeName() TARVIK_REQUIRES(localeLock) {
  static std::string name = "en_US";
  return name;
}

// Goes through `Formatting::locale`, which takes localeLock itself, so call it without holding
// that lock.
icu::Locale currentLocale() { return icu::Locale(Formatting::locale().c_str()); }

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// `value` with exactly `digits` fraction digits in the current locale.
std::string decimal(double value, int digits) {
  // ICU carries an earlier failure in `status` through later calls, so one check after toString
  // covers both steps.
  UErrorCode status = U_ZERO_ERROR;
  const auto formatted = icu::number::NumberFormatter::withLocale(currentLocale())
                             .precision(icu::number::Precision::fixedFraction(digits))
                             .roundingMode(UNUM_ROUND_HALFUP)
                             .formatDouble(value, status);
  const auto text = formatted.toString(status);
  if (U_FAILURE(status)) return std::to_string(value);
  return utf8(text);
}

__extension__ using Wide = __int128;

// The search goes on after the inserted text, so a `to` that contains `from` can't loop. `from`
// must not be empty, as an empty string is found at every position.
std::string replacingAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

// Returns a copy, made before the guard releases the lock.
std::string Formatting::locale() {
  const base::MutexLock guard(localeLock);
  return localeName();
}

void Formatting::setLocale(std::string locale) {
  const base::MutexLock guard(localeLock);
  localeName() = std::move(locale);
}

// Keeps the language part alone and adds the separately given region: "pt-BR" with region "PT"
// gives "pt_PT", and without a region "pt". A script or region inside `language` is dropped, and
// an empty language becomes "en".
std::string Formatting::launchLocale(std::string_view language,
                                     const std::optional<std::string>& region) {
  std::string name(language.substr(0, language.find_first_of("-_")));
  if (name.empty()) name = "en";
  if (region && !region->empty()) name += "_" + *region;
  return name;
}

std::string Formatting::bytes(std::int64_t count) {
  if (count == 0) return kitText("unit.zeroKB", "0 KB");
  // Converted to double before abs, because the smallest std::int64_t has no positive counterpart.
  const double magnitude = std::abs(static_cast<double>(count));
  if (magnitude < 1000) {
    return decimal(static_cast<double>(count), 0) + (magnitude == 1 ? " byte" : " bytes");
  }
  static constexpr std::array<std::string_view, 6> kUnits{"kB", "MB", "GB", "TB", "PB", "EB"};
  std::size_t unit = 0;
  double scaled = static_cast<double>(count) / 1000;
  // Decimal steps of 1000. 1,234,567 becomes 1234.567, then 1.234567 with unit MB, shown as "1.2
  // MB" in en_US. The largest 64-bit count is about 9.22 EB, so the six units are enough.
  while (unit + 1 < kUnits.size() && std::abs(scaled) >= 1000) {
    scaled /= 1000;
    ++unit;
  }
  const int digits = unit == 0 ? 0 : unit == 1 ? 1 : 2;
  return replacingAll(decimal(scaled, digits) + " " + std::string(kUnits[unit]), " kB", " KB");
}

// Formats the integer directly, since going through `decimal` would lose digits above 2^53.
std::string Formatting::wholeNumber(std::int64_t value) {
  UErrorCode status = U_ZERO_ERROR;
  const auto formatted = icu::number::NumberFormatter::withLocale(currentLocale())
                             .precision(icu::number::Precision::integer())
                             .formatInt(value, status);
  const auto text = formatted.toString(status);
  if (U_FAILURE(status)) return std::to_string(value);
  return utf8(text);
}

// Takes whole percents, not a fraction: 45 gives "45%" in en_US.
std::string Formatting::percent(std::int64_t value) {
  UErrorCode status = U_ZERO_ERROR;
  const auto formatted = icu::number::NumberFormatter::withLocale(currentLocale())
                             .unit(icu::MeasureUnit::getPercent())
                             .precision(icu::number::Precision::integer())
                             .formatInt(value, status);
  const auto text = formatted.toString(status);
  if (U_FAILURE(status)) return std::to_string(value) + "%";
  return utf8(text);
}

// Without a positive starting size there's no ratio, so nothing is returned. The sums use 128 bits
// because the difference times 100 can overflow 64.
std::optional<std::string> Formatting::sizeChange(std::int64_t before, std::int64_t after) {
  if (before < 1) return std::nullopt;
  const Wide scaled = (static_cast<Wide>(after) - before) * 100;
  const Wide magnitude = scaled < 0 ? -scaled : scaled;
  // Rounds half up in integers. 200 to 150 gives (2 * 5000 + 200) / 400 = 25, so "25% smaller";
  // 1000 to 1004 gives 1800 / 2000 = 0, so "About the same size".
  const Wide rounded = (2 * magnitude + before) / (2 * static_cast<Wide>(before));
  if (rounded == 0) return kitText("size.same", "About the same size");
  const auto largest = std::numeric_limits<std::int64_t>::max();
  const std::string amount =
      percent(rounded > largest ? largest : static_cast<std::int64_t>(rounded));
  if (scaled < 0) return kitText("size.smaller", "%@ smaller", {amount});
  return kitText("size.larger", "%@ larger", {amount});
}

std::string Formatting::list(const std::vector<std::string>& names) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::ListFormatter> formatter(icu::ListFormatter::createInstance(
      currentLocale(), ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
  std::vector<icu::UnicodeString> items;
  items.reserve(names.size());
  for (const auto& name : names) items.push_back(icu::UnicodeString::fromUTF8(name));
  icu::UnicodeString text;
  // The formatter is used only after a successful creation, since it may be null otherwise.
  if (U_SUCCESS(status)) {
    formatter->format(items.data(), static_cast<int32_t>(items.size()), text, status);
  }
  if (U_FAILURE(status)) {
    std::string joined;
    for (const auto& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
  }
  return utf8(text);
}

std::string Formatting::longDate(std::int64_t daysSince1970) {
  const std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateInstance(icu::DateFormat::kLong, currentLocale()));
  if (!format) return std::to_string(daysSince1970);
  // Midnight UTC must be shown in UTC; in a zone west of it the date would be a day early. The
  // format takes ownership of the zone.
  format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
  icu::UnicodeString text;
  format->format(static_cast<UDate>(daysSince1970) * 86400.0 * 1000.0, text);
  return utf8(text);
}

namespace {

// Relative luminance of a 0xRRGGBB colour, from 0 for black to 1 for white. The mask in `linear`
// drops the higher channels left by the shift.
double luminance(std::uint32_t colour) {
  const auto linear = [](std::uint32_t channel) {
    const double s = static_cast<double>(channel & 0xFF) / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour >> 16) + 0.7152 * linear(colour >> 8) + 0.0722 * linear(colour);
}

}  // namespace

// The lighter colour goes on top, so argument order doesn't matter. Results run from 1 for equal
// colours to 1.05 / 0.05 = 21 for black and white.
double Contrast::ratio(std::uint32_t first, std::uint32_t second) {
  const double a = luminance(first);
  const double b = luminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::uint32_t Contrast::blend(std::uint32_t foreground, double alpha, std::uint32_t background) {
  // NaN needs its own test because clamp would let it through. With opacity in 0 to 1, each mixed
  // channel stays within 0 to 255 and can't spill into its neighbour: white at 0.5 over black
  // gives 127.5, rounded to 128, so 0x808080.
  const double opacity = std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0);
  std::uint32_t result = 0;
  for (const int shift : {16, 8, 0}) {
    const double mixed = opacity * static_cast<double>((foreground >> shift) & 0xFF) +
                         (1 - opacity) * static_cast<double>((background >> shift) & 0xFF);
    result |= static_cast<std::uint32_t>(std::round(mixed)) << shift;
  }
  return result;
}

}  // namespace crandle
