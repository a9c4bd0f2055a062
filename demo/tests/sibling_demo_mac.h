#ifndef TARVIK_DEMO_TESTS_SIBLING_DEMO_MAC_H_
#define TARVIK_DEMO_TESTS_SIBLING_DEMO_MAC_H_

// The demo Mac laid out and opened as the sibling tool opens a Mac: its disk, roots and user,
// its installed apps and the receipts the package tool's stand-in gives, and the leftover
// finder over them.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RimvaleCore/apps/installed_apps.h"
#include "RimvaleCore/bundles/bundle_reader.h"
#include "RimvaleCore/bundles/sidecar_signatures.h"
#include "RimvaleCore/leftovers/matcher.h"
#include "demo/demo_mac.h"
#include "mac-adapters/checks/mac_tools.h"
#include "mac-adapters/testing/package_receipts.h"
#include "platform/mac_choice.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/mac_disk.h"

namespace tarvik::demo {

class SiblingDemoMac : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(layOutDemoMac(mac, Layout::update), std::nullopt);
    const platform::MacChoice choice{.kind = platform::MacChoice::Kind::demo,
                                     .folder = mac,
                                     .user = std::string(platform::kDemoUser)};
    auto opened = rimvale::openMacDisk(choice);
    ASSERT_TRUE(opened);
    disk = opened->fileSystem;
    user = opened->user;
    ASSERT_EQ(opened->roots, roots);
    installed = std::make_shared<const rimvale::InstalledApps>(
        rimvale::InstalledApps::scan(roots, *disk, reader(), {}));
    receipts = macReceipts(*standInTools(choice, TARVIK_TOOL_FOLDER), roots);
  }

  rimvale::BundleReader reader() const {
    return rimvale::BundleReader{.fs = disk,
                                 .signatures = std::make_shared<rimvale::SidecarSignatures>(disk),
                                 .roots = roots};
  }
  // The one installed app of this identifier.
  const rimvale::AppIdentity& app(const std::string& id) const {
    const auto& apps = installed->appsWithID(id);
    EXPECT_EQ(apps.size(), 1u) << id;
    return apps.front();
  }
  rimvale::Matcher matcher() const {
    return rimvale::Matcher(disk, roots, installed, base::Date(0), user, receipts,
                            rimvale::KnownApps::empty(), true);
  }
  // One walk for the app of this identifier.
  rimvale::Findings walk(const std::string& id) const {
    return matcher().related(app(id), {}, [] { return false; });
  }

  // Mac paths without their leading "/".
  std::vector<std::string> belowBase(const std::vector<rimvale::ItemPath>& paths) const {
    std::vector<std::string> texts;
    for (const rimvale::ItemPath& path : paths) texts.push_back(belowBase(path));
    return texts;
  }
  std::string belowBase(const rimvale::ItemPath& path) const {
    const auto below = path.relative(base);
    EXPECT_TRUE(below) << path;
    std::string text;
    for (const std::string& part : below.value_or(std::vector<std::string>{}))
      text += (text.empty() ? "" : "/") + part;
    return text;
  }

  platform::testing::TemporaryFolder host;
  const std::string mac = host.at("demo-mac");
  const rimvale::ItemPath base;  // the Mac's "/"
  const rimvale::Roots roots = demoMacRoots();
  std::shared_ptr<rimvale::FileSystem> disk;
  std::uint32_t user = 0;
  std::shared_ptr<const rimvale::InstalledApps> installed;
  std::vector<rimvale::Receipt> receipts;
};

}  // namespace tarvik::demo

#endif  // TARVIK_DEMO_TESTS_SIBLING_DEMO_MAC_H_
