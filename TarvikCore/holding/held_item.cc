/*
 * Works out how long a held item has left, hashes it, and converts its record to and from JSON.
 * Extended attributes are wrapped in a local type on the way out and unwrapped on the way in, so
 * that their bytes travel as Base64 text. Decoding gives a whole item or fails; no partly filled
 * one is returned.
 */
#include "TarvikCore/holding/held_item.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/base64.h"
#include "base/hash.h"

using tarvik::HeldItem;

namespace {

constexpr double kSecondsPerDay = 86400;

// The whole days in `seconds`, truncated toward zero and saturated at the ends of the 64-bit
// range; no day at all when the count is not a number.
std::int64_t wholeDays(double seconds) {
  // The largest 64-bit value, 2^63 - 1, has no exact double, so the upper test is >= against 2^63.
  // The lower end, -2^63, is exact and fits, hence the strict < there.
  constexpr double kEnd = 9223372036854775808.0;  // 2^63
  const double days = std::trunc(seconds / kSecondsPerDay);
  // This test has to come before the cast: both range comparisons are false for NaN, and
  // converting NaN to an integer is undefined.
  if (std::isnan(days)) return 0;
  if (days >= kEnd) return std::numeric_limits<std::int64_t>::max();
  if (days < -kEnd) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(days);
}

// Extended attributes in their JSON form: an object of Base64 texts by name.
struct Attributes {
  // A type of its own lets the map have its own JsonCoding, which the field and required calls for
  // "xattrs" then pick up.
  std::map<std::string, base::Bytes> values;
};

}  // namespace

template <>
struct base::JsonCoding<Attributes> {
  static Json encode(const Attributes& attributes) {
    // Starting from an object writes an item without attributes as an empty object, which decode
    // accepts.
    Json json = Json::object();
    for (const auto& [name, value] : attributes.values) json[name] = base64(value);
    return json;
  }
  static Attributes decode(const Json& json) {
    if (!json.is_object()) throwTypeMismatch("object", json);
    Attributes attributes;
    for (const auto& [name, value] : json.items()) {
      // A value that is not a string ends as nullopt just like bad Base64, so both throw below
      // with the attribute's name.
      auto bytes =
          value.is_string() ? fromBase64(value.get_ref<const std::string&>()) : std::nullopt;
      if (!bytes) throw DecodeError("expected Base64 text", name);
      attributes.values.emplace(name, std::move(*bytes));
    }
    return attributes;
  }
};

std::int64_t HeldItem::daysLeft(base::Date now, std::int64_t keepDays) const {
  // Held 12.5 days ago with keepDays 30: 12 whole days are taken off and 18 remain. A held date
  // 2.5 days ahead of now counts as -2 and gives 32.
  const std::int64_t days = wholeDays(now.secondsSince(held));
  std::int64_t left = 0;
  if (__builtin_sub_overflow(keepDays, days, &left)) {
    // On overflow a negative day count means the true result lies above the range, a positive one
    // that it lies below, where the answer is 0 anyway.
    left = days < 0 ? std::numeric_limits<std::int64_t>::max() : 0;
  }
  return std::max<std::int64_t>(left, 0);
}

std::size_t std::hash<HeldItem>::operator()(const HeldItem& item) const {
  // The sizes of xattrs and why go in ahead of their elements, so the hash also reflects where
  // each list ends.
  std::size_t seed =
      base::hashAll(item.id, item.group, item.original, item.mode, item.xattrs.size());
  for (const auto& [name, value] : item.xattrs) {
    base::hashCombine(seed, name);
    base::hashCombine(seed, base::rawText(value));
  }
  base::hashCombine(seed, item.sha256);
  base::hashCombine(seed, item.bytes);
  base::hashCombine(seed, item.title);
  base::hashCombine(seed, item.why.size());
  for (const std::string& reason : item.why) base::hashCombine(seed, reason);
  base::hashCombine(seed, item.held);
  base::hashCombine(seed, item.stoppedLabel);
  base::hashCombine(seed, item.stoppedPlist);
  base::hashCombine(seed, item.owner);
  base::hashCombine(seed, item.helperHeld);
  return seed;
}

base::Json base::JsonCoding<HeldItem>::encode(const HeldItem& item) {
  return JsonObjectWriter()
      .field("id", item.id)
      .field("group", item.group)
      .field("original", item.original)
      .field("mode", item.mode)
      .field("xattrs", Attributes{item.xattrs})
      .field("sha256", item.sha256)
      .field("bytes", item.bytes)
      .field("title", item.title)
      .field("why", item.why)
      .field("held", item.held)
      .field("stoppedLabel", item.stoppedLabel)
      .field("stoppedPlist", item.stoppedPlist)
      .field("owner", item.owner)
      .field("helperHeld", item.helperHeld)
      .take();
}

HeldItem base::JsonCoding<HeldItem>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return HeldItem{.id = reader.required<UUID>("id"),
                  .group = reader.required<UUID>("group"),
                  .original = reader.required<rimvale::ItemPath>("original"),
                  .mode = reader.required<std::uint16_t>("mode"),
                  .xattrs = reader.required<Attributes>("xattrs").values,
                  .sha256 = reader.required<std::string>("sha256"),
                  .bytes = reader.required<std::int64_t>("bytes"),
                  .title = reader.required<std::string>("title"),
                  .why = reader.required<std::vector<std::string>>("why"),
                  .held = reader.required<Date>("held"),
                  .stoppedLabel = reader.optional<std::string>("stoppedLabel"),
                  .stoppedPlist = reader.optional<rimvale::ItemPath>("stoppedPlist"),
                  .owner = reader.required<std::uint32_t>("owner"),
                  .helperHeld = reader.optional<bool>("helperHeld")};
}
