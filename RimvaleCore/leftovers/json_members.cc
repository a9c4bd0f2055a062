/*
 * Looks up members of JSON values without failing on a wrong type; the typed lookups build on
 * `member`, so a missing key and a wrong type look the same to callers.
 */
#include "RimvaleCore/leftovers/json_members.h"

#include <algorithm>

namespace rimvale {

// The pointer leads into `json` and is good just while that value lives unchanged.
const base::Json* member(const base::Json& json, std::string_view key) {
  if (!json.is_object()) return nullptr;
  const auto found = json.find(key);
  return found == json.end() ? nullptr : &*found;
}

const base::Json* objectMember(const base::Json& json, std::string_view key) {
  const base::Json* value = member(json, key);
  return value != nullptr && value->is_object() ? value : nullptr;
}

std::optional<std::string> stringMember(const base::Json& json, std::string_view key) {
  const base::Json* value = member(json, key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// An empty array counts as one, since no element fails the test.
bool isArrayOfObjects(const base::Json& json) {
  return json.is_array() && std::all_of(json.begin(), json.end(), [](const base::Json& element) {
           return element.is_object();
         });
}

}  // namespace rimvale
