#ifndef TARVIK_RIMVALECORE_UPDATES_APPCAST_H_
#define TARVIK_RIMVALECORE_UPDATES_APPCAST_H_

// Appcast feeds: RSS 2.0 documents whose `item` elements describe one release each, with the
// elements and attributes of the appcast format's extension namespace. Reading, the
// pre-release test and the choice of the item that suits a Mac.

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "RimvaleCore/updates/appcast_item.h"
#include "RimvaleCore/updates/system_facts.h"
#include "base/bytes.h"

namespace rimvale::Appcast {

// Why a feed could not be read.
enum class Failure {
  malformed,  // not a well-formed XML document, or one that declares an entity
};

// The items of a feed in document order, or `malformed` (and nothing of what was read).
// Names are matched as written: `item`, `enclosure`, `pubDate`, `url` and `length` without a
// prefix, the extension's names behind its prefix. An item that states no version is left out;
// an unreadable `length` or `pubDate` leaves only that field absent.
std::variant<std::vector<AppcastItem>, Failure> parse(const base::Bytes& feed);

// Whether a version text names a pre-release: a case-insensitive search for alpha, beta,
// preview, the word dev, or rc after "-", ".", white space or the start, or before a digit,
// or a digit, "a" or "b" and a digit ("2.0b3", "1.0-rc", "Alphabet 1"; not "device 3").
bool isPreRelease(std::string_view version);

// The item to offer on a Mac with `facts`: of the items of no named channel, not
// informational, not a pre-release (unless `installed` is one itself), whose lowest and highest
// macOS admit the Mac's and whose hardware asks for no "arm64" on a Mac without Arm, the one
// with the greatest `version` by the version order, the first of equals. Nothing when none
// suits.
std::optional<AppcastItem> best(const std::vector<AppcastItem>& items, const SystemFacts& facts,
                                const std::optional<std::string>& installed);

}  // namespace rimvale::Appcast

#endif  // TARVIK_RIMVALECORE_UPDATES_APPCAST_H_
