/*
 * Parsing feeds the library's events to a builder that keeps an explicit stack of open containers,
 * so nesting is bounded and members stay in the order they were written. The other functions write
 * JSON out in field order or sorted, and read objects strictly. Decoding problems travel as
 * DecodeError, which gains one path step at each level it passes on its way out.
 */
#include "base/json.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace base {

namespace {

std::string describe(const std::string& problem, const std::string& path) {
  return path.empty() ? problem : path + ": " + problem;
}

// Builds the key-ordered form from parser events without recursion. Objects that keep their
// keys in order find a key by looking at every key before it, so members are appended here
// and a key seen before is found through an index of the object's keys instead.
class OrderedBuilder final : public nlohmann::json_sax<Json> {
 public:
  Json take() { return std::move(root_); }

  bool null() override { return put(Json(nullptr)); }
  bool boolean(bool value) override { return put(Json(value)); }
  bool number_integer(number_integer_t value) override { return put(Json(value)); }
  bool number_unsigned(number_unsigned_t value) override { return put(Json(value)); }
  bool number_float(number_float_t value, const string_t&) override { return put(Json(value)); }
  bool string(string_t& value) override { return put(Json(std::move(value))); }
  bool binary(binary_t& value) override { return put(Json::binary(std::move(value))); }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  // Kept until the next value event, which files its value under this name.
  bool key(string_t& name) override {
    key_ = std::move(name);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  struct Open {
    // Points into the parent's storage. It stays valid because the parent gains no members until
    // this container is closed and popped.
    Json* container;
    // Positions rather than pointers, since appending can move the members.
    std::unordered_map<std::string, std::size_t> places;  // of an object's keys
  };

  // Puts `value` where the parser is and gives where it went.
  Json* place(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Open& top = open_.back();
    if (top.container->is_array()) {
      top.container->get_ref<Json::array_t&>().push_back(std::move(value));
      return &top.container->back();
    }
    // Works on the vector beneath the ordered map, because the map's own insertion would scan all
    // earlier keys for each new one.
    auto& members = static_cast<std::vector<std::pair<const std::string, Json>>&>(
        top.container->get_ref<Json::object_t&>());
    // The index copies `key_`, leaving it intact for the append below. For {"a":1,"b":2,"a":3} the
    // index holds a at 0 and b at 1; the second "a" finds 0 and overwrites there, giving
    // {"a":3,"b":2}.
    const auto [found, added] = top.places.try_emplace(key_, members.size());
    if (!added) return &(members[found->second].second = std::move(value));
    members.emplace_back(std::move(key_), std::move(value));
    return &members.back().second;
  }

  bool put(Json value) {
    place(std::move(value));
    return true;
  }

  bool open(Json container) {
    // With 512 containers open, the next one is refused; returning false stops the parser and
    // parseJson gives nothing.
    if (open_.size() >= kJsonDepth) return false;
    // place() runs before the push, so the new container is put into its parent and not into
    // itself.
    open_.push_back(Open{.container = place(std::move(container)), .places = {}});
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  Json root_;
  std::string key_;
  std::vector<Open> open_;
};

}  // namespace

// The base class is initialised first, so describe() reads both strings before they are moved into
// the fields.
DecodeError::DecodeError(std::string problem, std::string path)
    : std::runtime_error(describe(problem, path)),
      problem_(std::move(problem)),
      path_(std::move(path)) {}

// A dot is added only before a field name: "kind" behind "[2]" gives "[2].kind", and that behind
// "items" gives "items[2].kind". With an empty path the result is just `key`.
DecodeError DecodeError::behind(std::string_view key) const {
  std::string path(key);
  if (!path_.empty() && !path_.starts_with("[")) path += ".";
  return DecodeError(problem_, path + path_);
}

std::optional<Json> parseJson(std::string_view text) {
  OrderedBuilder builder;
  if (!Json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
  return builder.take();
}

std::string compactJson(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string sortedCompactJson(const Json& json) {
  // nlohmann::json keeps object keys in a std::map, which orders them by their bytes.
  const nlohmann::json sorted = json;
  try {
    // Unlike compactJson, this keeps the default strict handling of invalid UTF-8, which throws
    // instead of replacing bytes.
    return sorted.dump();
  } catch (const nlohmann::json::type_error& error) {
    throw DecodeError(std::string("cannot be signed: ") + error.what());
  }
}

// Only a reference is kept, so `json` must outlive the reader and pointers returned by find().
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

// The name is copied but the payload refers into `json`, which must outlive the result. An empty
// object fails the count check too.
PayloadCase readPayloadCase(const Json& json) {
  if (!json.is_object()) throwTypeMismatch("object", json);
  if (json.size() != 1) throw DecodeError("Invalid number of keys found, expected one.");
  const auto only = json.begin();
  if (!only.value().is_object()) throwTypeMismatch("object", only.value());
  return PayloadCase{only.key(), only.value()};
}

PayloadCase readPayloadCase(const Json& json, const std::function<bool(std::string_view)>& isCase) {
  if (!json.is_object()) throwTypeMismatch("object", json);
  // Empty until a case key is met; a second match throws rather than letting member order decide.
  std::optional<Json::const_iterator> only;
  for (auto member = json.begin(); member != json.end(); ++member) {
    if (!isCase(member.key())) continue;
    if (only) throw DecodeError("Invalid number of keys found, expected one.");
    only = member;
  }
  if (!only) throw DecodeError("Invalid number of keys found, expected one.");
  if (!(*only)->is_object()) throwTypeMismatch("object", **only);
  return PayloadCase{(*only).key(), **only};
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
    // The parser stores non-negative and negative whole numbers as different types; messages call
    // both "integer".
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
