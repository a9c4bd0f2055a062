/*
 * Turns stored numbers back into levels, with one range check behind both ways in.
 */
#include "TarvikCore/reasons/level.h"

#include <string>

namespace tarvik {

std::optional<Level> levelWithRawValue(int rawValue) {
  // The size of kAllLevels bounds the range only while the raw values run from 0 without gaps.
  if (rawValue < 0 || rawValue >= static_cast<int>(kAllLevels.size())) return std::nullopt;
  return static_cast<Level>(rawValue);
}

}  // namespace tarvik

tarvik::Level base::JsonCoding<tarvik::Level>::decode(const Json& json) {
  const int raw = JsonCoding<int>::decode(json);
  if (auto level = tarvik::levelWithRawValue(raw)) return *level;
  throw DecodeError("no level " + std::to_string(raw));
}
