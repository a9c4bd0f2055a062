#ifndef TARVIK_RIMVALECORE_LEFTOVERS_JSON_MEMBERS_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_JSON_MEMBERS_H_

// Loose reading of other programs' JSON files: a member that is missing or of another type
// reads as absent, never as an error.

#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"

namespace rimvale {

// The member `key` of `json` when `json` is an object that has it; else null.
const base::Json* member(const base::Json& json, std::string_view key);
// The member when it is an object; else null.
const base::Json* objectMember(const base::Json& json, std::string_view key);
// The member's text when it is a string.
std::optional<std::string> stringMember(const base::Json& json, std::string_view key);
// Whether `json` is an array whose every element is an object.
bool isArrayOfObjects(const base::Json& json);

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_JSON_MEMBERS_H_
