/*
 * Gives MacAttributes its one-by-one default for reading several attributes, and converts the
 * last-used date between its stored bytes and a time. lastUsedDate and lastUsedDateBytes mirror
 * each other, so a change to the layout in one needs the same change in the other.
 */
#include "TarvikCore/attributes/mac_attributes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tarvik {
namespace {

constexpr std::size_t kLastUsedDateSize = 16;

// Does not check the length: the caller makes sure that 8 bytes follow `offset`.
std::uint64_t littleEndianAt(const base::Bytes& bytes, std::size_t offset) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    value |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
  }
  return value;
}

void appendLittleEndian(base::Bytes& bytes, std::uint64_t value) {
  for (std::size_t i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::optional<base::Bytes>> MacAttributes::attributes(
    const rimvale::ItemPath& path, std::span<const AskedAttribute> asked) const {
  std::vector<std::optional<base::Bytes>> found;
  found.reserve(asked.size());
  for (const AskedAttribute& one : asked) found.push_back(attribute(path, one.name, one.limit));
  return found;
}

std::optional<base::Date> lastUsedDate(const MacAttributes& attributes,
                                       const rimvale::ItemPath& path) {
  const std::optional<base::Bytes> bytes =
      attributes.attribute(path, kLastUsedDateAttribute, kLastUsedDateSize);
  // The limit passed above already turns larger values away; this catches shorter ones before the
  // reads at 0 and 8.
  if (!bytes || bytes->size() != kLastUsedDateSize) return std::nullopt;
  // The cast to a signed number brings seconds before 1970 back as negative.
  const auto seconds = static_cast<std::int64_t>(littleEndianAt(*bytes, 0));
  const auto nanoseconds = static_cast<std::int64_t>(littleEndianAt(*bytes, 8));
  return base::Date::fromUnix(static_cast<double>(seconds) +
                              static_cast<double>(nanoseconds) / 1e9);
}

std::optional<base::Bytes> lastUsedDateBytes(double unixSeconds) {
  // The range test also keeps the conversions to integers below well defined.
  if (!std::isfinite(unixSeconds) || unixSeconds < base::Date::distantPast().unixSeconds() ||
      unixSeconds > base::Date::distantFuture().unixSeconds()) {
    return std::nullopt;
  }
  // Rounding down keeps the fraction from going negative before 1970: -1.25 becomes -2 seconds and
  // 750,000,000 nanoseconds.
  const double whole = std::floor(unixSeconds);
  // A fraction just below 1 can round up to 1,000,000,000, a full second, hence the cap.
  const long long nanoseconds = std::min(std::llround((unixSeconds - whole) * 1e9), 999'999'999LL);
  base::Bytes bytes;
  appendLittleEndian(bytes, static_cast<std::uint64_t>(static_cast<std::int64_t>(whole)));
  appendLittleEndian(bytes, static_cast<std::uint64_t>(nanoseconds));
  return bytes;
}

}  // namespace tarvik
