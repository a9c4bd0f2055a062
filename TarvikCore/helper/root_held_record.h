#ifndef TARVIK_TARVIKCORE_HELPER_ROOT_HELD_RECORD_H_
#define TARVIK_TARVIKCORE_HELPER_ROOT_HELD_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/json.h"

namespace tarvik {

// What TarvikHelper keeps beside each file it holds, as "record.json" in the hold id's
// sub-folder of its holding folder (the file itself lies beside it as "item"). Written once,
// never overwritten.
struct RootHeldRecord {
  std::string original;  // the path the file was held from, exactly as the hold request gave it
  std::string sha256;    // of the file's bytes when it was held, 64 lower-case hex digits
  std::uint16_t mode;    // the low twelve bits of the file's status mode when it was held
  // The launchd label whose stop marker named this very path when the file was held; put back
  // starts that job again.
  std::optional<std::string> stoppedLabel{};

  // The mode a put-back file receives: `mode` masked with 0755, so set-user-id, set-group-id,
  // sticky and group and other write bits are dropped.
  static constexpr std::uint16_t safe(std::uint16_t mode) {
    return static_cast<std::uint16_t>(mode & 0755);
  }

  friend bool operator==(const RootHeldRecord&, const RootHeldRecord&) = default;
};

}  // namespace tarvik

// All four fields in order.
template <>
struct std::hash<tarvik::RootHeldRecord> {
  std::size_t operator()(const tarvik::RootHeldRecord& record) const;
};

// JSON form: every field under its own name. "original", "sha256" and "mode" are required
// (a mode that does not fit 16 bits fails); "stoppedLabel" is left out when absent and reads as
// absent when missing or null; unknown keys are ignored.
template <>
struct base::JsonCoding<tarvik::RootHeldRecord> {
  static Json encode(const tarvik::RootHeldRecord& record);
  static tarvik::RootHeldRecord decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_HELPER_ROOT_HELD_RECORD_H_
