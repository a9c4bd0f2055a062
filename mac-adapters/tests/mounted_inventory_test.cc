// A look over a mounted Mac on the disk: the Mac's own user ids, programs that are no files,
// and universal programs judged as the Mac judges them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/verdicts/judge.h"
#include "base/plist.h"
#include "platform/code_signature/signer/signer.h"
#include "platform/code_signature/signer_check.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/mac_disk.h"
#include "rimvale-adapters/signatures/code_signatures.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using Kind = Reason::Kind;
namespace signing = platform::signing;

// The two ids only have to differ from each other: one becomes the owner of the home folder, the
// other a stranger to it.
constexpr std::uint32_t kMacUser = 501;
constexpr std::uint32_t kOtherUser = 502;

// Keeps order and repeats, so a test can match on the kinds of reason without spelling out the
// rest of each one.
std::vector<Kind> kinds(const std::vector<Reason>& reasons) {
  std::vector<Kind> found;
  for (const Reason& reason : reasons) found.push_back(reason.kind);
  return found;
}

class MountedInventoryTest : public ::testing::Test {
 protected:
  // A job property list at `relative` that runs `program`.
  void job(const std::string& relative, const std::string& program) {
    // The label is built from the file's name, so "own.plist" gets "com.example.own.plist" and
    // jobs in one folder do not share a label. The mode is then fixed at 0644, because a loose
    // umask could leave the list writable by others, the very thing the ownership test looks for.
    mac.file(relative, *base::xmlPlist(base::PlistDictionary{
                           {"Label", "com.example." + ItemPath(relative).name()},
                           {"ProgramArguments", base::PlistArray{program}}}));
    ::chmod(mac.at(relative).c_str(), 0644);
  }

  // Gives `relative` to `owner`; false when this process may not.
  bool give(const std::string& relative, std::uint32_t owner) {
    // The id serves as both user and group. Changing an owner normally takes privileges, so a
    // failure is reported to the caller rather than failing the test.
    return ::chown(mac.at(relative).c_str(), owner, owner) == 0;
  }

  // The inventory of the mounted Mac of the user "ann".
  Inventory inventory(const platform::SigningAnchors& anchors = {}) {
    const auto disk = rimvale::openMacDisk(platform::MacChoice{
        .kind = platform::MacChoice::Kind::mounted, .folder = mac.path(), .user = "ann"});
    EXPECT_TRUE(disk.has_value());
    // The inventory and the signature reader share the disk's file system, so both see the same
    // tree. The user comes from the opened disk and not from the running process. With the default
    // anchors no certificate is named as Apple's.
    return Inventory{
        .roots = disk->roots,
        .fs = disk->fileSystem,
        .signatures = std::make_shared<rimvale::CodeSignatures>(disk->fileSystem, anchors),
        .apps = {},
        .crontab = {},
        .downloadedBy = {},
        .provenance = {},
        .user = disk->user};
  }

  // Returns a reference into `items`, so the list must be kept in a variable for as long as the
  // item is used. A missing item throws, since gtest's fatal assertions cannot be used in a
  // function that returns a value.
  static const StartupItem& itemAt(const std::vector<StartupItem>& items, const std::string& path) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const StartupItem& item) {
      return item.path == ItemPath(path);
    });
    if (found == items.end()) throw std::runtime_error("no item at " + path);
    return *found;
  }

  platform::testing::TemporaryFolder mac;
};

// The Mac's files carry the Mac's user ids: the user's own agent is the user's, whoever reads.
TEST_F(MountedInventoryTest, TheMacsUserIsTheOwnerOfItsHomeFolder) {
  mac.file("usr/local/bin/job", "#!/bin/sh\n");
  job("Users/ann/Library/LaunchAgents/own.plist", "/usr/local/bin/job");
  job("Users/ann/Library/LaunchAgents/foreign.plist", "/usr/local/bin/job");
  // The home folder and each folder down to the agents change owner as well, so the two lists
  // differ in their own owner alone. The first refusal ends the chain and skips the test.
  if (!give("Users/ann", kMacUser) || !give("Users/ann/Library", kMacUser) ||
      !give("Users/ann/Library/LaunchAgents", kMacUser) ||
      !give("Users/ann/Library/LaunchAgents/own.plist", kMacUser) ||
      !give("Users/ann/Library/LaunchAgents/foreign.plist", kOtherUser)) {
    GTEST_SKIP() << "files cannot be given to other users here";
  }
  // Taken after the owners are set, because the Mac's user id is expected to be that of the home
  // folder: 501, whatever id this process runs under.
  const Inventory look = inventory();
  EXPECT_EQ(look.user, kMacUser);
  const std::vector<StartupItem> items = look.items();
  const auto own = itemAt(items, "/Users/ann/Library/LaunchAgents/own.plist");
  const auto foreign = itemAt(items, "/Users/ann/Library/LaunchAgents/foreign.plist");
  EXPECT_THAT(kinds(own.facts), ::testing::Not(::testing::Contains(Kind::othersCanChange)));
  EXPECT_THAT(kinds(foreign.facts), ::testing::Contains(Kind::othersCanChange));
}

// A pipe or a device named as a program is never opened, and not taken for unsigned code.
TEST_F(MountedInventoryTest, AProgramThatIsNoFileIsNotUnsignedCode) {
  mac.folder("usr/local/bin");
  // Opening a pipe for reading blocks until something writes to it, so a look that opened this one
  // would hang instead of failing.
  mac.fifo("usr/local/bin/pipe");
  job("Library/LaunchDaemons/pipe.plist", "/usr/local/bin/pipe");
  std::vector<std::string> programs{"/usr/local/bin/pipe"};
  // Device 1,3 is the null device on Linux. Making it needs privileges; where that is refused, the
  // test goes on with the pipe alone.
  if (::mknod(mac.at("usr/local/bin/null").c_str(), S_IFCHR | 0644, ::makedev(1, 3)) == 0) {
    job("Library/LaunchDaemons/null.plist", "/usr/local/bin/null");
    programs.push_back("/usr/local/bin/null");
  }
  const std::vector<StartupItem> items = inventory().items();
  for (const std::string& program : programs) {
    const std::string name = ItemPath(program).name();
    const auto& item = itemAt(items, "/Library/LaunchDaemons/" + name + ".plist");
    EXPECT_EQ(item.program, ItemPath(program));
    // No signature facts is not the same as facts saying "unsigned". The item carries
    // `couldNotRead` instead, and the verdict must not turn the gap into `noSignature`.
    EXPECT_EQ(item.signature, std::nullopt) << program;
    EXPECT_THAT(kinds(item.facts), ::testing::Contains(Kind::couldNotRead)) << program;
    EXPECT_THAT(kinds(Judge::verdict(item, {}).reasons),
                ::testing::Not(::testing::Contains(Kind::noSignature)))
        << program;
  }
}

// Apple's i386 code in front of an unsigned slice that runs: broken, and not macOS's.
TEST_F(MountedInventoryTest, AUniversalProgramIsApplesOnlyWhenEverySliceIs) {
  // A certificate chain made for this test, using the authority and organization names Apple's own
  // code carries. Its root is handed over as the Apple anchor, so the signatures below count as
  // Apple's here without any real key.
  const auto root = signing::makeRoot("Test Root CA");
  const auto appleLeaf =
      signing::makeLeaf(signing::makeAuthority(root, platform::kAppleCodeSigningAuthority,
                                               platform::kAppleOrganization),
                        "Software Signing", {});
  const platform::SigningAnchors anchors{
      .apple = *platform::CertificateAnchors::fromPem(signing::certificatePem(root))};
  // Signs one slice for the given processor with the leaf above; called twice, it gives two slices
  // that differ in processor type.
  const auto apple = [&](std::uint32_t cpuType) {
    return signing::signedMachO({.signer = &appleLeaf, .cpuType = cpuType});
  };
  mac.file("usr/local/bin/apple",
           base::rawText(signing::universalMachO(
               {apple(platform::kCpuTypeArm64), apple(platform::kCpuTypeX86_64)})));
  // The signed slice comes first on purpose: a check that stopped at the first slice would take
  // the whole file for Apple's, although the x86_64 code behind it has no signature.
  mac.file("usr/local/bin/joined",
           base::rawText(signing::universalMachO(
               {apple(platform::kCpuTypeI386), signing::unsignedMachO(platform::kCpuTypeX86_64)})));
  job("Library/LaunchDaemons/apple.plist", "/usr/local/bin/apple");
  job("Library/LaunchDaemons/joined.plist", "/usr/local/bin/joined");
  const std::vector<StartupItem> items = inventory(anchors).items();

  const auto& whole = itemAt(items, "/Library/LaunchDaemons/apple.plist");
  // Fatal, because the next line dereferences the owner.
  ASSERT_TRUE(whole.owner.has_value());
  EXPECT_EQ(whole.owner->kind, Owner::Kind::apple);

  const auto& joined = itemAt(items, "/Library/LaunchDaemons/joined.plist");
  // One unsigned slice decides for the whole file: the state is broken rather than unsigned, no
  // owner is named, and the verdict gives the broken signature as a reason.
  EXPECT_EQ(joined.signature,
            rimvale::SignatureFacts{.state = rimvale::SignatureFacts::State::broken});
  EXPECT_EQ(joined.owner, std::nullopt);
  EXPECT_THAT(kinds(Judge::verdict(joined, {}).reasons),
              ::testing::Contains(Kind::brokenSignature));
}

}  // namespace
}  // namespace tarvik
