/*
 * Walks a JSON value through all its nesting and writes it as text only if each key and string is
 * valid UTF-8.
 */
#include "Tarvik/model/json_file_text.h"

#include "base/utf8.h"

namespace tarvik {

namespace {

bool textsAreUtf8(const base::Json& json) {
  if (json.is_string()) return base::isValidUtf8(json.get_ref<const std::string&>());
  if (json.is_array()) {
    for (const base::Json& element : json) {
      if (!textsAreUtf8(element)) return false;
    }
  }
  if (json.is_object()) {
    for (const auto& [key, value] : json.items()) {
      if (!base::isValidUtf8(key) || !textsAreUtf8(value)) return false;
    }
  }
  // Numbers, booleans, null and empty containers hold no text and pass.
  return true;
}

}  // namespace

std::optional<std::string> jsonFileText(const base::Json& json) {
  if (!textsAreUtf8(json)) return std::nullopt;
  return base::compactJson(json);
}

}  // namespace tarvik
