#ifndef TARVIK_BASE_JSON_H_
#define TARVIK_BASE_JSON_H_

// The project's checked JSON layer over nlohmann-json.
//
// Records are coded by specializing `JsonCoding<T>` with `encode` and `decode`. Decoding is
// strict: a missing key, a wrong type, an integer out of range or an unknown case throws
// `DecodeError` (the library itself would convert a mistyped number silently). Output keeps the
// order in which fields are written; absent optionals are left out.

#include <cmath>
#include <concepts>
#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "base/enum_table.h"

namespace base {

using Json = nlohmann::ordered_json;

// Why a value could not be decoded: the problem, behind the key path where it was found
// ("items[2].kind: unknown case \"x\"").
class DecodeError : public std::runtime_error {
 public:
  explicit DecodeError(std::string problem, std::string path = "");

  const std::string& problem() const { return problem_; }
  const std::string& path() const { return path_; }

  // The same error seen from one level up, behind `key` (a field name or "[index]").
  DecodeError behind(std::string_view key) const;

 private:
  std::string problem_;
  std::string path_;
};

// Coding of one type; specialize for each record.
//   static Json encode(const T&);
//   static T decode(const Json&);   // throws DecodeError
template <class T>
struct JsonCoding;

template <class T>
Json toJson(const T& value) {
  return JsonCoding<T>::encode(value);
}

template <class T>
T fromJson(const Json& json) {
  return JsonCoding<T>::decode(json);
}

// How deeply parsed JSON may nest; no record of this project comes near it.
inline constexpr std::size_t kJsonDepth = 512;

// Parses any JSON text; nothing when it is not JSON or nests deeper than kJsonDepth. A key that
// appears twice in one object keeps its first place and its last value. The time taken grows
// in proportion to the text, however many keys an object holds. Never throws.
std::optional<Json> parseJson(std::string_view text);

// `text` parsed and decoded as a T; nothing when it is not JSON or does not decode as one.
template <class T>
std::optional<T> parseJsonAs(std::string_view text) {
  const auto json = parseJson(text);
  if (!json) return std::nullopt;
  try {
    return fromJson<T>(*json);
  } catch (const DecodeError&) {
    return std::nullopt;
  }
}

// Compact text in field order. Invalid UTF-8 inside strings is replaced by U+FFFD.
std::string compactJson(const Json& json);

// The form of signed or sealed content: compact, every object's keys sorted by their UTF-8
// bytes, "/" unescaped, non-ASCII written as UTF-8. Throws DecodeError when a string is not
// valid UTF-8, so that nothing unfaithful is ever signed.
std::string sortedCompactJson(const Json& json);

// Reads the fields of one JSON object strictly. Throws DecodeError unless `json` is an object.
class JsonObjectReader {
 public:
  explicit JsonObjectReader(const Json& json);

  // The value under `key`; a missing key or a value of the wrong form throws.
  template <class T>
  T required(std::string_view key) const {
    const Json* value = find(key);
    if (value == nullptr) throw DecodeError("missing", std::string(key));
    return decodeBehind<T>(key, *value);
  }

  // The value under `key`; missing or null reads as nothing, a value of the wrong form throws.
  template <class T>
  std::optional<T> optional(std::string_view key) const {
    const Json* value = find(key);
    if (value == nullptr || value->is_null()) return std::nullopt;
    return decodeBehind<T>(key, *value);
  }

  // The value under `key`, or nothing when missing; not decoded.
  const Json* find(std::string_view key) const;

 private:
  template <class T>
  static T decodeBehind(std::string_view key, const Json& value) {
    try {
      return JsonCoding<T>::decode(value);
    } catch (const DecodeError& error) {
      throw error.behind(key);
    }
  }

  const Json& object_;
};

// Writes the fields of one JSON object in the order they are given.
class JsonObjectWriter {
 public:
  template <class T>
  JsonObjectWriter& field(std::string_view key, const T& value) {
    json_[std::string(key)] = JsonCoding<T>::encode(value);
    return *this;
  }

  // An absent optional is left out.
  template <class T>
  JsonObjectWriter& field(std::string_view key, const std::optional<T>& value) {
    if (value) field(key, *value);
    return *this;
  }

  Json take() { return std::move(json_); }

 private:
  Json json_ = Json::object();
};

// Cases with payloads are written as {"caseName":{"_0":value,...}}; a case without payload
// inside such an enumeration is {"caseName":{}}.
Json payloadCase(std::string_view name, Json payload = Json::object());

// One decoded payload case: its name and its payload object.
struct PayloadCase {
  std::string name;
  const Json& payload;
};

// Reads a payload case; throws unless `json` is an object with exactly one key whose value is
// an object.
PayloadCase readPayloadCase(const Json& json);

// Reads a payload case among members of other keys, which are ignored: throws unless `json` is
// an object with exactly one key for which `isCase` holds, and that key's value is an object.
PayloadCase readPayloadCase(const Json& json, const std::function<bool(std::string_view)>& isCase);

// A short name of a JSON value's type, for error messages.
std::string_view jsonTypeName(const Json& json);

// Throws the DecodeError for a value that is not of the form `expected`.
[[noreturn]] void throwTypeMismatch(std::string_view expected, const Json& found);

// ---- Codings of the standard types. ----

template <>
struct JsonCoding<bool> {
  static Json encode(bool value) { return value; }
  static bool decode(const Json& json) {
    if (!json.is_boolean()) throwTypeMismatch("bool", json);
    return json.get<bool>();
  }
};

template <>
struct JsonCoding<std::string> {
  static Json encode(const std::string& value) { return value; }
  static std::string decode(const Json& json) {
    if (!json.is_string()) throwTypeMismatch("string", json);
    return json.get<std::string>();
  }
};

template <>
struct JsonCoding<double> {
  static Json encode(double value) { return value; }
  static double decode(const Json& json) {
    if (!json.is_number()) throwTypeMismatch("number", json);
    return json.get<double>();
  }
};

// Integers: a JSON number that is a whole number within the range of the type. A number written
// with a fraction part of zero (5.0) is accepted as the whole number it is.
template <class T>
requires std::integral<T> &&(!std::same_as<T, bool>)struct JsonCoding<T> {
  static Json encode(T value) { return value; }
  static T decode(const Json& json) {
    if (json.is_number_unsigned()) return checked(json.get<std::uint64_t>(), json);
    if (json.is_number_integer()) return checked(json.get<std::int64_t>(), json);
    if (json.is_number_float()) {
      const double value = json.get<double>();
      if (std::trunc(value) == value && value >= -9223372036854775808.0 &&
          value < 9223372036854775808.0) {
        return checked(static_cast<std::int64_t>(value), json);
      }
      if (std::trunc(value) == value && value >= 0 && value < 18446744073709551616.0) {
        return checked(static_cast<std::uint64_t>(value), json);
      }
    }
    throwTypeMismatch("integer", json);
  }

 private:
  template <class Wide>
  static T checked(Wide value, const Json& json) {
    if (!std::in_range<T>(value)) {
      throw DecodeError("integer " + json.dump() + " does not fit");
    }
    return static_cast<T>(value);
  }
};

template <>
struct JsonCoding<Date> {
  static Json encode(Date value) { return value.secondsSinceReference(); }
  static Date decode(const Json& json) { return Date(JsonCoding<double>::decode(json)); }
};

template <RawTextEnum E>
struct JsonCoding<E> {
  static Json encode(E value) { return std::string(rawText(value)); }
  static E decode(const Json& json) {
    const std::string text = JsonCoding<std::string>::decode(json);
    if (auto value = caseNamed<E>(text)) return *value;
    throw DecodeError("unknown case \"" + text + "\"");
  }
};

// Inside arrays an absent optional is null.
template <class T>
struct JsonCoding<std::optional<T>> {
  static Json encode(const std::optional<T>& value) {
    return value ? JsonCoding<T>::encode(*value) : Json(nullptr);
  }
  static std::optional<T> decode(const Json& json) {
    if (json.is_null()) return std::nullopt;
    return JsonCoding<T>::decode(json);
  }
};

template <class T>
struct JsonCoding<std::vector<T>> {
  static Json encode(const std::vector<T>& values) {
    Json json = Json::array();
    for (const auto& value : values) json.push_back(JsonCoding<T>::encode(value));
    return json;
  }
  static std::vector<T> decode(const Json& json) {
    if (!json.is_array()) throwTypeMismatch("array", json);
    std::vector<T> values;
    values.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
      try {
        values.push_back(JsonCoding<T>::decode(json[i]));
      } catch (const DecodeError& error) {
        throw error.behind("[" + std::to_string(i) + "]");
      }
    }
    return values;
  }
};

template <class T, class Less>
struct JsonCoding<std::set<T, Less>> {
  static Json encode(const std::set<T, Less>& values) {
    Json json = Json::array();
    for (const auto& value : values) json.push_back(JsonCoding<T>::encode(value));
    return json;
  }
  static std::set<T, Less> decode(const Json& json) {
    const auto values = JsonCoding<std::vector<T>>::decode(json);
    return std::set<T, Less>(values.begin(), values.end());
  }
};

template <class T>
struct JsonCoding<std::map<std::string, T>> {
  static Json encode(const std::map<std::string, T>& values) {
    Json json = Json::object();
    for (const auto& [key, value] : values) json[key] = JsonCoding<T>::encode(value);
    return json;
  }
  static std::map<std::string, T> decode(const Json& json) {
    if (!json.is_object()) throwTypeMismatch("object", json);
    std::map<std::string, T> values;
    for (const auto& [key, value] : json.items()) {
      try {
        values.emplace(key, JsonCoding<T>::decode(value));
      } catch (const DecodeError& error) {
        throw error.behind(key);
      }
    }
    return values;
  }
};

}  // namespace base

#endif  // TARVIK_BASE_JSON_H_
