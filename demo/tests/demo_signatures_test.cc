// What the demo Mac's programs and bundles read as, by the road the application takes: one
// look's signature reading over the laid-out demo Mac. Each program's facts are those the
// demo's story gives it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/bundles/signature_facts.h"
#include "demo/demo_inventory.h"
#include "demo/demo_mac.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik::demo {
namespace {

using rimvale::ItemPath;
using rimvale::SignatureFacts;
using State = SignatureFacts::State;

// The team appears twice, as the identifier and inside the signer: team "T1" and maker "Maker"
// give "Developer ID Application: Maker (T1)". It is copied into teamID, since moving it would
// leave the signer, built after it, without a team.
SignatureFacts developer(std::string team, std::string maker, bool notarized) {
  return SignatureFacts{.state = State::signed_,
                        .teamID = team,
                        .signer = "Developer ID Application: " + maker + " (" + team + ")",
                        .notarized = notarized};
}

// Apple's own code, with the signer its signature names.
SignatureFacts apple(std::optional<std::string> signer, bool notarized) {
  // The team stays unset. Notarization is passed in separately because isApple doesn't settle it:
  // the system's apps are expected without it, its command line tools with it.
  return SignatureFacts{.state = State::signed_,
                        .signer = std::move(signer),
                        .isApple = true,
                        .notarized = notarized};
}

// Signed with no identity: team, signer and the other facts keep their defaults.
const SignatureFacts kAdHoc{.state = State::adHoc};

struct Expected {
  std::string path;
  SignatureFacts facts;
};

// A row of the table before it is expanded; withExecutables() makes two Expected rows of it.
struct Bundle {
  std::string path;
  SignatureFacts facts;
  std::string executable = {};  // in Contents/MacOS; the bundle's name without its extension
};

// Each bundle, and its main executable, which the bundle's signature covers.
std::vector<Expected> withExecutables(const std::vector<Bundle>& bundles) {
  std::vector<Expected> rows;
  for (const Bundle& bundle : bundles) {
    rows.push_back({bundle.path, bundle.facts});
    const std::string own = ItemPath(bundle.path).name();
    // Cuts at the last dot, since a bundle's name can hold several: "a.b.tunnel.systemextension"
    // gives "a.b.tunnel", where the first dot would leave "a". A name without a dot is kept whole,
    // because rfind then returns npos.
    const std::string name =
        bundle.executable.empty() ? own.substr(0, own.rfind('.')) : bundle.executable;
    rows.push_back({bundle.path + "/Contents/MacOS/" + name, bundle.facts});
  }
  return rows;
}

std::vector<Expected> expectedFacts() {
  // Shared by the app, the bundles nested in it and its privileged tool, so all of them must read
  // with one team and one signer.
  const SignatureFacts lantern = developer("LW8X3N5P2R", "Lantern Works", true);
  const SignatureFacts driftwood = developer("DW5K8P3N7Q", "Driftwood Audio", false);
  const std::string inLantern = "/Applications/Lantern VPN.app/Contents/";
  std::vector<Expected> rows = withExecutables({
      {"/Applications/Harbor Notes.app", developer("HB7Q2K9M4X", "Harbor Soft", true)},
      {"/Applications/Pixel Parrot.app", developer("PP3N8R2T6Y", "Pixel Parrot Ltd", false)},
      {"/System/Applications/Atlas.app", apple(std::nullopt, false)},
      {"/System/Applications/Utilities/Disk Compass.app", apple(std::nullopt, false)},
      {"/Applications/Tide Tables.app",
       SignatureFacts{.state = State::signed_,
                      .teamID = "TW4M7C2Q9L",
                      .signer = "Apple Mac OS Application Signing",
                      .groups = {"TW4M7C2Q9L.com.tidewise.shared", "group.com.tidewise.widgets"}}},
      {"/Applications/Lantern VPN.app", lantern},
      {inLantern + "Library/LoginItems/Lantern Helper.app", lantern},
      {inLantern + "Library/SystemExtensions/com.lanternworks.LanternVPN.tunnel.systemextension",
       lantern},
      {inLantern + "XPCServices/LanternUpdater.xpc", lantern},
      {"/Users/fixture/Applications/Chrome Apps.localized/Tide Chart.app", kAdHoc},
      {"/Library/Extensions/PixelParrotAudio.kext",
       developer("PP3N8R2T6Y", "Pixel Parrot Ltd", true), "PixelParrotAudio"},
  });
  // These are checked at exactly the path given, with no executable added. That includes the
  // preference pane and the audio component, which are bundles by their names. The privileged tool
  // is listed twice, inside its app and where it is installed, and both copies must read alike.
  const std::vector<Expected> programs = {
      {inLantern + "Library/LaunchServices/com.lanternworks.LanternVPN.privileged", lantern},
      {"/Library/PrivilegedHelperTools/com.lanternworks.LanternVPN.privileged", lantern},
      {"/bin/sh", apple("Software Signing", true)},
      {"/bin/bash", apple("Software Signing", true)},
      {"/bin/echo", apple("Software Signing", true)},
      {"/usr/bin/curl", apple("Software Signing", true)},
      {"/opt/homebrew/opt/redis/bin/redis-server", kAdHoc},
      {"/Users/fixture/Library/PreferencePanes/Tide Clock.prefPane", driftwood},
      {"/Library/Audio/Plug-Ins/Components/Surf.component", driftwood},
      // Neither the downloaded helper nor any script is signed, nor what the Trash holds.
      {"/Users/fixture/Downloads/FreeConvert/FreeConvert Helper", SignatureFacts::unsigned_},
      {"/Users/fixture/Backup/run.sh", SignatureFacts::unsigned_},
      {"/Users/fixture/.local/share/.swiftupdate/update.sh", SignatureFacts::unsigned_},
      {"/Users/Shared/PrinterShare/status.sh", SignatureFacts::unsigned_},
      {"/Library/Scripts/mount-shares.sh", SignatureFacts::unsigned_},
      {"/Users/fixture/bin/tidy-downloads.sh", SignatureFacts::unsigned_},
      {"/Users/fixture/.Trash/Driftwood.app", SignatureFacts::unsigned_},
  };
  // Eleven bundles give 22 rows, and the 16 programs bring them to 38.
  rows.insert(rows.end(), programs.begin(), programs.end());
  return rows;
}

TEST(DemoSignaturesTest, EveryProgramReadsAsTheDemoSays) {
  platform::testing::TemporaryFolder host;
  const std::string mac = host.at("demo-mac");
  ASSERT_EQ(layOutDemoMac(mac, Layout::fresh), std::nullopt);
  // The inventory takes the Mac's folder on the host, but its signature reader is asked with paths
  // from the Mac's own root, as the table writes them.
  const Inventory look = demoMacInventory(ItemPath(mac), rimvale::DiskFileSystem::mountedMac(mac));
  // Stops the test before the loop would dereference a null reader.
  ASSERT_NE(look.signatures, nullptr);
  for (const Expected& row : expectedFacts()) {
    // Comparing the JSON texts makes a failure print both sets of facts in full, with the path
    // beside them. A mismatch doesn't end the loop, so one run reports every row that differs.
    EXPECT_EQ(
        base::JsonCoding<SignatureFacts>::encode(look.signatures->signature(ItemPath(row.path))),
        base::JsonCoding<SignatureFacts>::encode(row.facts))
        << row.path;
  }
}

}  // namespace
}  // namespace tarvik::demo
