#ifndef TARVIK_BASE_UUID_H_
#define TARVIK_BASE_UUID_H_

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"

namespace base {

// Whether `text` is a UUID written as 8-4-4-4-12 hexadecimal digits, in either letter case.
bool isUUID(std::string_view text);

// A universally unique identifier: sixteen bytes, written as 8-4-4-4-12 upper-case hexadecimal
// digits.
class UUID {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  constexpr explicit UUID(const Bytes& bytes) : bytes_(bytes) {}

  // A fresh random UUID of version 4 from the system's secure random source. Throws
  // std::runtime_error when that source fails.
  static UUID random();
  // The UUID a text names in its 36-character form (either letter case); nothing for any other
  // text.
  static std::optional<UUID> parse(std::string_view text);

  const Bytes& bytes() const { return bytes_; }
  // The 36-character form in upper case.
  std::string text() const;

  friend auto operator<=>(const UUID&, const UUID&) = default;

 private:
  Bytes bytes_;
};

}  // namespace base

template <>
struct std::hash<base::UUID> {
  std::size_t operator()(const base::UUID& uuid) const;
};

// JSON form: the text in upper case; reading takes either letter case.
template <>
struct base::JsonCoding<base::UUID> {
  static Json encode(const base::UUID& uuid) { return uuid.text(); }
  static base::UUID decode(const Json& json);
};

#endif  // TARVIK_BASE_UUID_H_
