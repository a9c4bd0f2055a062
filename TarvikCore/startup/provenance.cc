/*
 * Turns the receipt tool's output and quarantine texts into small records of where a file came
 * from, and gives those records comparison, hashing and a JSON form. The parsers cut their input
 * into views and pass its numbers through finiteDecimal or hexadecimal. A number that cannot be
 * read becomes an absent date or zero flags, so it does not discard the text beside it. Equality
 * and hashing of a record cover the same fields and must be changed together.
 */
#include "TarvikCore/startup/provenance.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

#include "base/canonical_text.h"
#include "base/hash.h"
#include "base/text.h"

namespace tarvik {
namespace {

// Compares with ASCII directly, so the answer depends on neither the locale nor the signedness of
// char.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The pieces of `text` between ";", empty ones kept.
std::vector<std::string_view> fields(std::string_view text) {
  std::vector<std::string_view> pieces;
  // "a;;b" gives "a", "" and "b", and an empty text gives one empty piece, so the result holds at
  // least one. For the last piece `end` is npos, and substr cuts the overlong count to what is
  // left.
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(';', start);
    pieces.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// A whole text of the form [+-]digits[.digits][(e|E)[+-]digits], with at least one digit
// before the exponent, as a finite number. Infinities, NaN and hexadecimal forms are refused.
std::optional<double> finiteDecimal(std::string_view text) {
  // The form is checked by hand first because from_chars alone would take "inf" and "nan". The
  // lambda shares `i`: it moves it past a row of digits and returns how many there were.
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Digits on both sides of the point are added up, so "5." and ".5" pass while "." and "+" do
  // not.
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // from_chars takes no leading "+".
  const std::string_view number = text.starts_with('+') ? text.substr(1) : text;
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A well-formed text can still fail here: "1e999" is out of range for a double.
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// A whole text of hexadecimal digits that fits in `Unsigned`, after one optional "+"; "-" is
// taken only before a value of zero. No blanks and no "0x".
template <class Unsigned>
std::optional<Unsigned> hexadecimal(std::string_view text) {
  bool negative = false;
  // The sign is removed here because from_chars takes no "+" and, for an unsigned type, no "-". A
  // second sign therefore fails below. "-0" gives 0 and "-1" gives nothing.
  if (text.starts_with('+') || text.starts_with('-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  Unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (negative && value != 0) return std::nullopt;
  return value;
}

std::optional<std::string> nonEmpty(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

}  // namespace

// The package and its date are taken from one side together. A package without a date here stays
// without one even when `other` has a date, since that date would belong to another package.
Provenance Provenance::merged(const std::optional<Provenance>& other) const {
  if (!other) return *this;
  const Provenance& packageSource = package ? *this : *other;
  return Provenance{.package = packageSource.package,
                    .installed = packageSource.installed,
                    .app = app ? app : other->app,
                    .downloaded = downloaded ? downloaded : other->downloaded};
}

bool Provenance::isEmpty() const { return !package && !app && !downloaded; }

std::optional<Provenance::Receipt> Provenance::receipt(std::string_view pkgutil) {
  std::optional<std::string> packageID;
  std::optional<std::string> installTime;
  // `end` falls back to the size of the text, so a last line without a newline is read too, and
  // the step to `end + 1` then ends the loop.
  for (std::size_t start = 0; start < pkgutil.size();) {
    const std::size_t end = std::min(pkgutil.find('\n', start), pkgutil.size());
    const std::string_view line = pkgutil.substr(start, end - start);
    start = end + 1;
    // Only the first colon divides key from value, so a value may hold colons of its own.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string key = base::trimmingWhitespace(line.substr(0, colon));
    if (key == "pkgid") packageID = base::trimmingWhitespace(line.substr(colon + 1));
    if (key == "install-time") installTime = base::trimmingWhitespace(line.substr(colon + 1));
  }
  // An empty last "pkgid" drops the receipt even when an earlier one had a name. A missing or
  // unreadable time only leaves `installed` unset.
  if (!packageID || packageID->empty()) return std::nullopt;
  const auto seconds = installTime ? finiteDecimal(*installTime) : std::nullopt;
  return Receipt{
      .package = std::move(*packageID),
      .installed = seconds ? std::optional(base::Date::fromUnix(*seconds)) : std::nullopt};
}

// In "0083;5f5e1000;App;" the second piece is hexadecimal for 1600000000 seconds and the third is
// the app. The first piece is not looked at here; DownloadMark::read uses it.
std::optional<Provenance::Download> Provenance::download(std::string_view quarantine) {
  const auto pieces = fields(quarantine);
  if (pieces.size() < 3) return std::nullopt;
  const auto seconds = hexadecimal<std::uint64_t>(pieces[1]);
  Download result{.app = nonEmpty(pieces[2]),
                  .date = seconds
                              ? std::optional(base::Date::fromUnix(static_cast<double>(*seconds)))
                              : std::nullopt};
  if (!result.app && !result.date) return std::nullopt;
  return result;
}

std::optional<DownloadMark> DownloadMark::read(std::optional<std::string_view> quarantine,
                                               std::optional<std::string_view> whereFrom) {
  if (!quarantine && !whereFrom) return std::nullopt;
  // Only an absent quarantine text gives no pieces, as `fields` returns at least one. Unlike
  // Provenance::download, a text with too few fields still gives a mark, with `app` unset.
  const auto pieces = quarantine ? fields(*quarantine) : std::vector<std::string_view>();
  // Flags that are unreadable or wider than 32 bits count as 0. "0083" has bit 0 set and marks a
  // download; "0082" does so only when `whereFrom` is present, be it empty or not.
  const std::uint32_t flags =
      pieces.empty() ? 0 : hexadecimal<std::uint32_t>(pieces[0]).value_or(0);
  return DownloadMark{
      .app = pieces.size() >= 3 ? nonEmpty(pieces[2]) : std::nullopt,
      .download = whereFrom.has_value() || (flags & 1) != 0,
      .whereFrom = whereFrom ? std::optional<std::string>(*whereFrom) : std::nullopt};
}

bool operator==(const Provenance& a, const Provenance& b) {
  return base::sameText(a.package, b.package) && a.installed == b.installed &&
         base::sameText(a.app, b.app) && a.downloaded == b.downloaded;
}

bool operator==(const DownloadMark& a, const DownloadMark& b) {
  return base::sameText(a.app, b.app) && a.download == b.download &&
         base::sameText(a.whereFrom, b.whereFrom);
}

}  // namespace tarvik

using tarvik::DownloadMark;
using tarvik::Provenance;

// Follows the equality field by field. Texts go through hashText because values that are equal by
// canonical equivalence must also hash alike.
std::size_t std::hash<Provenance>::operator()(const Provenance& provenance) const {
  std::size_t seed = 0;
  base::hashText(seed, provenance.package);
  base::hashCombine(seed, provenance.installed);
  base::hashText(seed, provenance.app);
  base::hashCombine(seed, provenance.downloaded);
  return seed;
}

std::size_t std::hash<DownloadMark>::operator()(const DownloadMark& mark) const {
  std::size_t seed = 0;
  base::hashText(seed, mark.app);
  base::hashCombine(seed, mark.download);
  base::hashText(seed, mark.whereFrom);
  return seed;
}

base::Json base::JsonCoding<Provenance>::encode(const Provenance& provenance) {
  return JsonObjectWriter()
      .field("package", provenance.package)
      .field("installed", provenance.installed)
      .field("app", provenance.app)
      .field("downloaded", provenance.downloaded)
      .take();
}

// The fields are taken as they stand: an install date stored without a package is kept, not
// refused.
Provenance base::JsonCoding<Provenance>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return Provenance{.package = reader.optional<std::string>("package"),
                    .installed = reader.optional<Date>("installed"),
                    .app = reader.optional<std::string>("app"),
                    .downloaded = reader.optional<Date>("downloaded")};
}
