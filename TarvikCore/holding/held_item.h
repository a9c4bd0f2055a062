#ifndef TARVIK_TARVIKCORE_HOLDING_HELD_ITEM_H_
#define TARVIK_TARVIKCORE_HOLDING_HELD_ITEM_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "base/bytes.h"
#include "base/date.h"
#include "base/json.h"
#include "base/uuid.h"

namespace tarvik {

// One file in the holding folder, with everything needed to put it back or delete it for good.
// Stored as the "record.json" of its sub-folder, named by `id`. Made with the first twelve
// fields alone, it has owner 0 and `helperHeld` absent; the holding folder fills all fourteen.
struct HeldItem {
  base::UUID id;               // fresh for each held file; its text names the file's sub-folder
  base::UUID group;            // shared by every file of one hold operation
  rimvale::ItemPath original;  // where the file was, and where put back returns it
  std::uint16_t mode;          // its permission bits at hold time (masked with 07777)
  std::map<std::string, base::Bytes> xattrs;  // the extended attributes kept, by name
  // SHA-256 of the held bytes, 64 lower-case hex digits; empty while the helper is still at
  // work, or when the second save of a helper's record failed.
  std::string sha256;
  std::int64_t bytes;            // its size at hold time
  std::string title;             // the name it is shown and logged under
  std::vector<std::string> why;  // the reasons shown beside it
  base::Date held;               // when the hold operation ran
  // The launchd job the hold stopped, on the one item whose original is that job's plist.
  std::optional<std::string> stoppedLabel{};
  std::optional<rimvale::ItemPath> stoppedPlist{};
  std::uint32_t owner = 0;              // the file owner's user id at hold time
  std::optional<bool> helperHeld = {};  // true when the privileged helper holds the file

  // The whole days left before the item is due for deletion: `keepDays` less the whole days
  // (truncated toward zero) from `held` to `now`, never below 0. A day count beyond the 64-bit
  // range (only a damaged record holds such a date) saturates.
  std::int64_t daysLeft(base::Date now, std::int64_t keepDays) const;

  friend bool operator==(const HeldItem&, const HeldItem&) = default;
};

}  // namespace tarvik

// All fourteen fields in order; xattrs by name, `why` in order.
template <>
struct std::hash<tarvik::HeldItem> {
  std::size_t operator()(const tarvik::HeldItem& item) const;
};

// JSON form: every field under its own name; ids as upper-case UUID texts (either case reads),
// xattrs as an object of Base64 texts. Every field
// but "stoppedLabel", "stoppedPlist" and "helperHeld" is required, with no default: a missing
// key, a null, a wrong type, a number out of its field's range or a value that is not strict
// Base64 fails the whole record. Those three are left out when absent and read as absent when
// missing or null. "original" and "stoppedPlist" are standardized; unknown keys are ignored.
template <>
struct base::JsonCoding<tarvik::HeldItem> {
  static Json encode(const tarvik::HeldItem& item);
  static tarvik::HeldItem decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_HOLDING_HELD_ITEM_H_
