/*
 * Checks the answers that finderMac builds from a list of installed apps, a source of extended
 * attributes and a callback that tests a requirement. The test hands it three made-up apps, two of
 * them with the same identifier, and last-used dates held in a map. It then asks the resulting
 * AccessFinder::Mac for apps, requirements and dates, and counts how often the callback ran.
 */
#include "mac-adapters/access/finder_mac.h"

#include <gtest/gtest.h>

#include <map>

namespace tarvik {
namespace {

using rimvale::ItemPath;

// Varies the path and the identifier alone; the name comes from the path and the rest is fixed
// filler.
rimvale::AppIdentity indexedApp(const std::string& path, const std::string& id) {
  return rimvale::AppIdentity{.path = ItemPath(path),
                              .bundleID = id,
                              .name = ItemPath(path).name(),
                              .displayName = std::nullopt,
                              .signature = rimvale::SignatureFacts::unsigned_,
                              .nestedIDs = {},
                              .helperTools = {},
                              .systemExtensions = {},
                              .source = {},
                              .architectures = {},
                              .ownedByRoot = false,
                              .modified = base::Date(0)};
}

// Last-used dates by path, as the bytes a Mac stores.
class DatedAttributes final : public MacAttributes {
 public:
  std::map<std::string, base::Bytes> dates;

  std::optional<base::Bytes> attribute(const ItemPath& path, std::string_view name,
                                       std::size_t) const override {
    const auto found = dates.find(path.string());
    // Answers for one attribute name and for paths in the map, and gives nullopt for the rest, as
    // for a file without that attribute. The size limit is ignored.
    if (name != kLastUsedDateAttribute || found == dates.end()) return std::nullopt;
    return found->second;
  }
};

TEST(FinderMacTest, LaunchServicesIsTheFirstIndexedAppOfTheIdentifier) {
  // The order matters: both A.app copies share an identifier, and the one listed first has to win.
  const auto apps = std::make_shared<rimvale::InstalledApps>(
      rimvale::InstalledApps::Apps{indexedApp("/Applications/B.app", "com.example.b"),
                                   indexedApp("/Applications/A.app", "com.example.a"),
                                   indexedApp("/Users/ann/Applications/A.app", "com.example.a")},
      std::set<std::string>{});
  const auto attributes = std::make_shared<DatedAttributes>();
  attributes->dates["/Applications/A.app"] = *lastUsedDateBytes(1700000000);
  int tested = 0;
  const AccessFinder::Mac mac =
      finderMac(apps, attributes, [&](const base::Bytes&, const ItemPath&) -> std::optional<bool> {
        ++tested;
        return true;
      });

  EXPECT_EQ(mac.appWithID("com.example.a"), ItemPath("/Applications/A.app"));
  // Identifiers are matched without regard to case.
  EXPECT_EQ(mac.appWithID("COM.Example.A"), ItemPath("/Applications/A.app"));
  EXPECT_EQ(mac.appWithID("com.example.gone"), std::nullopt);
  EXPECT_EQ(mac.apps().size(), 3u);
  EXPECT_EQ(mac.holds({}, ItemPath("/Applications/A.app")), true);
  // One call of holds runs the callback once, and the lookups before it ran it not at all.
  EXPECT_EQ(tested, 1);
  // The date goes in as stored bytes and has to come out as the same moment, 1700000000 seconds
  // after the epoch.
  EXPECT_EQ(mac.lastUsed(ItemPath("/Applications/A.app")), base::Date::fromUnix(1700000000));
  EXPECT_EQ(mac.lastUsed(ItemPath("/Applications/B.app")), std::nullopt);
}

}  // namespace
}  // namespace tarvik
