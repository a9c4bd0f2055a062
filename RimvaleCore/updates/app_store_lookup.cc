/*
 * Builds the address of a store lookup, reads the JSON that comes back and makes the link that
 * opens the store. Nothing here touches the network: the caller fetches what url gives and hands
 * the bytes to parse, which turns each element into a Result through resultOf and the small typed
 * readers. Those readers answer bad or missing members with nothing, so one odd field does not
 * cost the whole result. The functions keep no state between calls.
 */
#include "RimvaleCore/updates/app_store_lookup.h"

#include <cmath>

#include "base/date_reading.h"
#include "base/hash.h"
#include "base/json.h"
#include "base/number_text.h"
#include "base/percent_coding.h"

namespace rimvale::AppStoreLookup {
namespace {

// Returns a pointer into `object`, so it is valid only while that JSON lives unchanged. A member
// that is present but JSON null gives a non-null pointer, which is why callers still test the
// type.
const base::Json* member(const base::Json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> stringMember(const base::Json& object, const char* key) {
  const base::Json* value = member(object, key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// A JSON number whose value is a whole number within 64 bits.
std::optional<std::int64_t> integerMember(const base::Json& object, const char* key) {
  const base::Json* value = member(object, key);
  if (value == nullptr) return std::nullopt;
  // Unsigned numbers are tested first because they also count as integers. One above INT64_MAX is
  // refused here, where a plain conversion would turn it negative.
  if (value->is_number_integer() && value->is_number_unsigned())
    return value->get<std::uint64_t>() <= std::uint64_t{INT64_MAX}
               ? std::optional(static_cast<std::int64_t>(value->get<std::uint64_t>()))
               : std::nullopt;
  if (value->is_number_integer()) return value->get<std::int64_t>();
  if (!value->is_number_float()) return std::nullopt;
  const double number = value->get<double>();
  // Takes 12.0 as 12 and refuses 12.5. The upper bound is 2^63 itself, excluded, since INT64_MAX
  // has no exact double. NaN fails the first test, as it equals nothing, and the infinities fail
  // the range tests, so the cast below is always defined.
  if (number != std::trunc(number) || number < -0x1p63 || number >= 0x1p63) return std::nullopt;
  return static_cast<std::int64_t>(number);
}

std::optional<Result> resultOf(const base::Json& object) {
  std::optional<std::string> bundleID = stringMember(object, "bundleId");
  std::optional<std::string> version = stringMember(object, "version");
  // Only these two are required; they are tested for presence, so an empty text passes.
  if (!bundleID || !version) return std::nullopt;
  const std::optional<std::string> date = stringMember(object, "currentVersionReleaseDate");
  const std::optional<std::string> size = stringMember(object, "fileSizeBytes");
  return Result{.bundleID = std::move(*bundleID),
                .version = std::move(*version),
                .date = date ? base::parseInternetDate(*date) : std::nullopt,
                .notes = stringMember(object, "releaseNotes"),
                .size = size ? base::strictDecimal(*size) : std::nullopt,
                .trackID = integerMember(object, "trackId"),
                .minimumOS = stringMember(object, "minimumOsVersion")};
}

}  // namespace

std::string url(const std::vector<std::string>& bundleIDs, const Hosts& hosts) {
  std::string address = "https://" + hosts.lookup + "/lookup?bundleId=";
  for (std::size_t i = 0; i < bundleIDs.size(); ++i) {
    if (i > 0) address += ",";
    // The separating comma is added outside the encoding, so it stays a bare "," while a comma
    // within an identifier would be encoded.
    address += base::percentEncoded(bundleIDs[i], "-._~");
  }
  return address + "&entity=desktopSoftware";
}

std::vector<Result> parse(const base::Bytes& answer) {
  const std::optional<base::Json> json = base::parseJson(base::rawText(answer));
  if (!json || !json->is_object()) return {};
  const base::Json* results = member(*json, "results");
  if (results == nullptr || !results->is_array()) return {};
  std::vector<Result> parsed;
  for (const base::Json& element : *results) {
    // An element that is not an object voids the whole answer, including results already gathered,
    // while an object that lacks a required member is merely skipped below.
    if (!element.is_object()) return {};
    if (std::optional<Result> result = resultOf(element)) parsed.push_back(std::move(*result));
  }
  return parsed;
}

std::string link(const std::vector<std::optional<std::int64_t>>& trackIDs, const Hosts& hosts) {
  // The size is tested first, so front() is never called on an empty list.
  if (trackIDs.size() == 1 && trackIDs.front())
    return "macappstore://" + hosts.pages + "/app/id" + std::to_string(*trackIDs.front());
  return "macappstore://showUpdatesPage";
}

}  // namespace rimvale::AppStoreLookup

// Covers the same fields as the defaulted equality. A field added to Result joins the equality by
// itself but has to be added here by hand, or results that differ only there will share a hash.
std::size_t std::hash<rimvale::AppStoreLookup::Result>::operator()(
    const rimvale::AppStoreLookup::Result& result) const {
  std::size_t seed = base::hashAll(result.bundleID, result.version);
  base::hashOptional(seed, result.date);
  base::hashOptional(seed, result.notes);
  base::hashOptional(seed, result.size);
  base::hashOptional(seed, result.trackID);
  base::hashOptional(seed, result.minimumOS);
  return seed;
}
