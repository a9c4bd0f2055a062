#ifndef TARVIK_TARVIK_MODEL_JSON_FILE_TEXT_H_
#define TARVIK_TARVIK_MODEL_JSON_FILE_TEXT_H_

// The text the model stores for a JSON value.

#include <optional>
#include <string>

#include "base/json.h"

namespace tarvik {

// Compact JSON in field order; nothing when a key or string is not UTF-8 (names on Linux are
// bytes), so that a save never stores a text other than the one it holds.
std::optional<std::string> jsonFileText(const base::Json& json);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_JSON_FILE_TEXT_H_
