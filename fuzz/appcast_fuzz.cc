// Feeds arbitrary bytes to both appcast readers: the sibling tool's reader of other apps'
// feeds, with the choice of an item for a Mac, and the application's own update feed reader.
// Every feed must be answered without a crash, a hang or a sanitizer report.

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "CrandleKit/updates/appcast_feed.h"
#include "RimvaleCore/updates/appcast.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::Bytes feed(data, data + size);
  const auto items = rimvale::Appcast::parse(feed);
  if (const auto* read = std::get_if<std::vector<rimvale::AppcastItem>>(&items)) {
    for (const rimvale::AppcastItem& item : *read) rimvale::Appcast::isPreRelease(item.version);
    const rimvale::SystemFacts facts{.macOS = "15.2.0", .arm = false};
    rimvale::Appcast::best(*read, facts, std::nullopt);
    rimvale::Appcast::best(*read, facts, "1.0b1");
  }
  crandle::readAppcast(feed);
  return 0;
}
