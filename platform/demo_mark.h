#ifndef TARVIK_PLATFORM_DEMO_MARK_H_
#define TARVIK_PLATFORM_DEMO_MARK_H_

// The mark that tells a demo Mac laid out by this installation from every other Mac folder: the
// file kDemoMarkFile in the root of the Mac folder, holding a random id and its seal, an
// HMAC-SHA256 under the installation's demo key. The key is a file of the Linux user's own kept
// outside every Mac folder, so a Mac volume cannot bring a mark that reads as valid here,
// whatever it holds. The mark does not name its folder: a demo Mac moved or copied whole stays
// a demo Mac.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rooted_folder.h"

namespace platform {

inline constexpr std::string_view kDemoMarkFile = ".tarvik-demo-mark";
inline constexpr std::size_t kDemoKeySize = 32;

// Whether the Mac folder `mac` holds a mark sealed with the key in the host file `keyFile`.
// False when the key file is missing or unfit (see readOwnKeyFile), and when the mark is
// missing, no regular file (a link is never followed), of another size or another form, or
// sealed with another key.
bool holdsDemoMark(const RootedFolder& mac, const std::string& keyFile);

// Marks the Mac in the host folder `folder` as a demo Mac, unless it holds a valid mark already.
// The key is read from `keyFile`, or made there (random bytes, mode 0600, its folders 0700)
// when nothing is there; a key another process made meanwhile is used, never replaced, and an
// unfit key file (a link, another user's, of another size, unreadable) is neither used nor
// replaced. The mark is written atomically. Nothing on success, else a message that names what
// failed.
std::optional<std::string> markDemoMac(const std::string& folder, const std::string& keyFile);

}  // namespace platform

#endif  // TARVIK_PLATFORM_DEMO_MARK_H_
