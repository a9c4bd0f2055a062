#include "base/json.h"

namespace base {

namespace {

std::string describe(const std::string& problem, const std::string& path) {
  return path.empty() ? problem : path + ": " + problem;
}

}  // namespace

DecodeError::DecodeError(std::string problem, std::string path)
    : std::runtime_error(describe(problem, path)),
      problem_(std::move(problem)),
      path_(std::move(path)) {}

DecodeError DecodeError::behind(std::string_view key) const {
  std::string path(key);
  if (!path_.empty() && !path_.starts_with("[")) path += ".";
  return DecodeError(problem_, path + path_);
}

std::optional<Json> parseJson(std::string_view text) {
  Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

std::string compactJson(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string sortedCompactJson(const Json& json) {
  // nlohmann::json keeps object keys in a std::map, which orders them by their bytes.
  const nlohmann::json sorted = json;
  try {
    return sorted.dump();
  } catch (const nlohmann::json::type_error& error) {
    throw DecodeError(std::string("cannot be signed: ") + error.what());
  }
}

JsonObjectReader::JsonObjectReader(const Json& json) : object_(json) {
  if (!json.is_object()) throwTypeMismatch("object", json);
}

const Json* JsonObjectReader::find(std::string_view key) const {
  const auto found = object_.find(key);
  return found == object_.end() ? nullptr : &*found;
}

Json payloadCase(std::string_view name, Json payload) {
  Json json = Json::object();
  json[std::string(name)] = std::move(payload);
  return json;
}

PayloadCase readPayloadCase(const Json& json) {
  if (!json.is_object()) throwTypeMismatch("object", json);
  if (json.size() != 1) throw DecodeError("Invalid number of keys found, expected one.");
  const auto only = json.begin();
  if (!only.value().is_object()) throwTypeMismatch("object", only.value());
  return PayloadCase{only.key(), only.value()};
}

std::string_view jsonTypeName(const Json& json) {
  switch (json.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "bool";
    case Json::value_t::string:
      return "string";
    case Json::value_t::array:
      return "array";
    case Json::value_t::object:
      return "object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer";
    case Json::value_t::number_float:
      return "number";
    default:
      return "other";
  }
}

void throwTypeMismatch(std::string_view expected, const Json& found) {
  throw DecodeError("expected " + std::string(expected) + ", found " +
                    std::string(jsonTypeName(found)));
}

}  // namespace base
