/*
 * Makes UUIDs from random bytes or from text, and writes, hashes and JSON-decodes them. Parsing
 * takes either letter case and text() writes upper case, so text that passes through both comes
 * out in one form. The JSON decoder relies on parse and turns its empty result into a DecodeError.
 */
#include "base/uuid.h"

#include <stdexcept>
#include <string_view>

#include "base/secrets.h"

namespace base {
namespace {

// 32 digits and four dashes.
constexpr std::size_t kTextLength = 36;

bool isDashPlace(std::size_t index) {
  return index == 8 || index == 13 || index == 18 || index == 23;
}

// The value of a hexadecimal digit, or -1.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool isUUID(std::string_view text) { return UUID::parse(text).has_value(); }

UUID UUID::random() {
  const auto random = secureRandomBytes(16);
  if (!random) throw std::runtime_error("no secure random bytes for a UUID");
  Bytes bytes;
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = (*random)[i];
  // The masks here and on byte 8 overwrite six bits and leave 122 random ones; 0xAB in this byte
  // becomes 0x4B.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // the standard variant
  return UUID(bytes);
}

std::optional<UUID> UUID::parse(std::string_view text) {
  if (text.size() != kTextLength) return std::nullopt;
  Bytes bytes{};
  std::size_t digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isDashPlace(i)) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    const int value = digitValue(text[i]);
    if (value < 0) return std::nullopt;
    // Two digits fill a byte, the high one first: "7F" makes 0x07, then 0x7F. The fixed length
    // less the four dash places leaves 32 digits, so the index stays below 16.
    bytes[digits / 2] = static_cast<std::uint8_t>((bytes[digits / 2] << 4) | value);
    ++digits;
  }
  return UUID(bytes);
}

std::string UUID::text() const {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  text.reserve(kTextLength);
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    // Counted in bytes, these are the places isDashPlace counts in characters: four bytes make
    // eight digits, so the first dash stands at index 8.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kDigits[bytes_[i] >> 4];
    text += kDigits[bytes_[i] & 0xF];
  }
  return text;
}

}  // namespace base

std::size_t std::hash<base::UUID>::operator()(const base::UUID& uuid) const {
  return std::hash<std::string_view>()(
      std::string_view(reinterpret_cast<const char*>(uuid.bytes().data()), uuid.bytes().size()));
}

base::UUID base::JsonCoding<base::UUID>::decode(const Json& json) {
  const std::string text = JsonCoding<std::string>::decode(json);
  if (auto uuid = UUID::parse(text)) return *uuid;
  throw DecodeError("not a UUID: \"" + text + "\"");
}
