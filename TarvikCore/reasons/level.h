#ifndef TARVIK_TARVIKCORE_REASONS_LEVEL_H_
#define TARVIK_TARVIKCORE_REASONS_LEVEL_H_

#include <array>
#include <optional>

#include "base/json.h"

namespace tarvik {

// How a startup item is judged, from the least to the most worrying. The raw values are stored,
// and levels compare by them (`suspicious` > `unusual`).
enum class Level : int {
  normal = 0,       // Apple or a known developer signed it, or it came with an installed app
  yours = 1,        // the user trusted it and none of its pinned files changed since
  plainScript = 2,  // a script without an owner, read whole, with nothing risky in it
  unusual = 3,      // something worth knowing that on its own does not point to malware
  suspicious = 4,   // something risky was found
  known = 5,        // a rule for known Mac malware matches one of its files
};

inline constexpr std::array<Level, 6> kAllLevels{Level::normal,      Level::yours,
                                                 Level::plainScript, Level::unusual,
                                                 Level::suspicious,  Level::known};

// The level of a raw value 0 to 5; nothing for any other.
std::optional<Level> levelWithRawValue(int rawValue);

}  // namespace tarvik

// JSON form: the raw value as a number; a number outside 0 to 5 fails.
template <>
struct base::JsonCoding<tarvik::Level> {
  static Json encode(tarvik::Level level) { return static_cast<int>(level); }
  static tarvik::Level decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_REASONS_LEVEL_H_
