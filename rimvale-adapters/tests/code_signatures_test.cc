// Signature facts of bundles and programs from their embedded code signatures.

#include "rimvale-adapters/signatures/code_signatures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/memory_file_system.h"
#include "base/plist.h"
#include "platform/code_signature/code_directory.h"
#include "platform/code_signature/signer/signer.h"
#include "platform/code_signature/signer_check.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace rimvale {
namespace {

using State = SignatureFacts::State;
using platform::signing::Identity;
namespace signing = platform::signing;

// Makes signed Mach-O programs in memory and compares the facts CodeSignatures reads from them
// with what was put in. The certificates are made once for the whole suite and only read by the
// tests. One root is handed over as the Apple anchor; a second root is left out, so code signed
// under it has a complete signature that does not hold. Most tests place programs in a memory file
// system that is new for each test. Those that need pipes, links or very large files use a
// temporary folder mounted as a Mac.
class CodeSignaturesTest : public ::testing::Test {
 protected:
  // The root comes first because the Apple and developer authorities are both issued from it.
  static void SetUpTestSuite() {
    root = new Identity(signing::makeRoot("Test Root CA"));
    // What makes this leaf Apple's own is the authority above it, which bears the Apple code
    // signing name as well as the Apple organization.
    appleLeaf = new Identity(
        signing::makeLeaf(signing::makeAuthority(*root, platform::kAppleCodeSigningAuthority,
                                                 platform::kAppleOrganization),
                          "Software Signing", {}));
    // This chain ends at the same root and its authority bears the same organization, but under
    // another name. Code signed with it is therefore `signed` without being `isApple`, which shows
    // that the organization alone does not decide.
    developerLeaf = new Identity(signing::makeLeaf(
        signing::makeAuthority(*root, "Developer Authority", platform::kAppleOrganization),
        "Developer: Example (TEAM1)", "TEAM1"));
    // The root of this chain is not kept and never reaches the anchors. The leaf claims TEAM1 like
    // the developer leaf, so only the chain tells the two apart.
    strangerLeaf = new Identity(
        signing::makeLeaf(signing::makeRoot("Stranger Root"), "Developer: Stranger", "TEAM1"));
  }
  static void TearDownTestSuite() {
    // The suite owns these objects through plain pointers, so each new identity has to be added to
    // this list too. Deleting null is harmless if the setup stopped early.
    for (const Identity* identity : {root, appleLeaf, developerLeaf, strangerLeaf}) {
      delete identity;
    }
  }

  // An app bundle whose main executable is `program`.
  ItemPath app(const std::string& path, const base::Bytes& program,
               const std::string& executable = "tool") {
    // The same name goes into Info.plist and into the path of the program, which is how the bundle
    // leads to its executable.
    fs->plistFile(path + "/Contents/Info.plist", {{"CFBundleExecutable", executable}});
    fs->file(ItemPath(path + "/Contents/MacOS/" + executable), program);
    return ItemPath(path);
  }

  SignatureFacts signature(const ItemPath& path) const {
    // The root is the sole anchor given. It is read back from its PEM text, and the result is
    // dereferenced unchecked because the suite has just made that certificate.
    const platform::SigningAnchors anchors{
        .apple = *platform::CertificateAnchors::fromPem(signing::certificatePem(*root))};
    return CodeSignatures(fs, anchors).signature(path);
  }

  // A null signer sets the ad hoc flag as well, so the missing certificate and the flag in the
  // code directory always agree. The team is TEAM1 in both forms, which is why even broken ad hoc
  // code below reports a team.
  static base::Bytes withGroups(const base::PlistValue& groups, const Identity* signer) {
    return signing::signedMachO({.teamID = "TEAM1",
                                 .flags = signer == nullptr ? platform::kCodeDirectoryAdHoc : 0,
                                 .entitlements = base::xmlPlist(base::PlistDictionary{
                                     {"com.apple.security.application-groups", groups}}),
                                 .signer = signer});
  }

  // Being inline, these need no definition outside the class; they stay null until the suite's
  // setup has run.
  static inline const Identity* root = nullptr;
  static inline const Identity* appleLeaf = nullptr;
  static inline const Identity* developerLeaf = nullptr;
  static inline const Identity* strangerLeaf = nullptr;

  std::shared_ptr<MemoryFileSystem> fs = std::make_shared<MemoryFileSystem>(base::Date(0));
};

TEST_F(CodeSignaturesTest, ASignedBundleGivesItsTeamSignerAndGroups) {
  const auto bundle = app("/Applications/Example.app",
                          withGroups(base::PlistArray{"TEAM1.b", "TEAM1.a"}, developerLeaf));
  // The groups come back in the order in which they were signed, "TEAM1.b" first, and are not
  // sorted.
  EXPECT_EQ(signature(bundle), (SignatureFacts{.state = State::signed_,
                                               .teamID = "TEAM1",
                                               .signer = "Developer: Example (TEAM1)",
                                               .isApple = false,
                                               .notarized = false,
                                               .groups = {"TEAM1.b", "TEAM1.a"}}));
}

TEST_F(CodeSignaturesTest, AppleCodeIsSignedByApple) {
  fs->file(ItemPath("/usr/bin/tool"),
           signing::signedMachO({.identifier = "com.apple.sh", .signer = appleLeaf}));
  const auto facts = signature(ItemPath("/usr/bin/tool"));
  EXPECT_EQ(facts.state, State::signed_);
  EXPECT_TRUE(facts.isApple);
  EXPECT_FALSE(facts.notarized);
  EXPECT_EQ(facts.signer, "Software Signing");
  // Which of Apple's programs it is; other code keeps no identifier.
  EXPECT_EQ(facts.identifier, "com.apple.sh");
  // The identifier is the same as above and only the signer differs, so a program cannot pass for
  // one of Apple's by taking its name.
  fs->file(ItemPath("/usr/local/bin/tool"),
           signing::signedMachO({.identifier = "com.apple.sh", .signer = developerLeaf}));
  EXPECT_EQ(signature(ItemPath("/usr/local/bin/tool")).identifier, std::nullopt);
}

TEST_F(CodeSignaturesTest, AdHocCodeHasNoSignerButKeepsItsGroups) {
  fs->file(ItemPath("/usr/local/bin/tool"), withGroups(base::PlistArray{"TEAM1.a"}, nullptr));
  const auto facts = signature(ItemPath("/usr/local/bin/tool"));
  EXPECT_EQ(facts.state, State::adHoc);
  EXPECT_EQ(facts.signer, std::nullopt);
  EXPECT_FALSE(facts.isApple);
  EXPECT_EQ(facts.groups, std::vector<std::string>{"TEAM1.a"});
}

TEST_F(CodeSignaturesTest, GroupsThatAreNotAListOfTextsGiveNone) {
  // The first value is a bare text, the second a list with one number in it. The number voids the
  // whole list: "TEAM1.a" is not kept from it. The signature itself still holds, so the state
  // stays `signed_`.
  for (const base::PlistValue& groups :
       {base::PlistValue("TEAM1.a"), base::PlistValue(base::PlistArray{"TEAM1.a", 7})}) {
    fs->file(ItemPath("/usr/local/bin/tool"), withGroups(groups, developerLeaf));
    const auto facts = signature(ItemPath("/usr/local/bin/tool"));
    EXPECT_EQ(facts.state, State::signed_);
    EXPECT_TRUE(facts.groups.empty());
  }
}

TEST_F(CodeSignaturesTest, SignaturesThatDoNotHoldAreBrokenWithWhatWasRead) {
  // The chain ends at a root that is not an anchor. Team, signer and groups can still be read, and
  // they are reported beside the broken state.
  fs->file(ItemPath("/usr/local/bin/tool"), withGroups(base::PlistArray{"TEAM1.a"}, strangerLeaf));
  EXPECT_EQ(signature(ItemPath("/usr/local/bin/tool")),
            (SignatureFacts{.state = State::broken,
                            .teamID = "TEAM1",
                            .signer = "Developer: Stranger",
                            .groups = {"TEAM1.a"}}));

  // Ad hoc code whose entitlements were changed after signing is broken, never ad hoc.
  base::Bytes changed = withGroups(base::PlistArray{"TEAM1.a"}, nullptr);
  const std::string group = "TEAM1.a";
  const auto found = std::search(changed.begin(), changed.end(), group.begin(), group.end());
  // The next line writes through the iterator, which must not be the end.
  ASSERT_NE(found, changed.end());
  // Index 6 is the last letter of "TEAM1.a". Changing it to 'z' keeps the length, so the signature
  // can still be parsed and only the hash of the entitlements is wrong. The facts then show
  // "TEAM1.z", the text as it now stands in the file.
  found[6] = 'z';
  fs->file(ItemPath("/usr/local/bin/changed"), changed);
  EXPECT_EQ(signature(ItemPath("/usr/local/bin/changed")),
            (SignatureFacts{.state = State::broken, .teamID = "TEAM1", .groups = {"TEAM1.z"}}));

  // Cut before the end of its signature, it cannot be read at all.
  base::Bytes cut = signing::signedMachO({.teamID = "TEAM1", .signer = developerLeaf});
  // The signature lies at the end of the program, so losing one byte is enough to cut it short.
  // The result carries no team although one was signed in, unlike the broken cases above.
  cut.resize(cut.size() - 1);
  fs->file(ItemPath("/usr/local/bin/cut"), cut);
  EXPECT_EQ(signature(ItemPath("/usr/local/bin/cut")), SignatureFacts{.state = State::broken});
}

TEST_F(CodeSignaturesTest, WhatHoldsNoSignedCodeIsUnsigned) {
  fs->file("/Users/ann/notes.txt", "just text\n");
  fs->file(ItemPath("/usr/local/bin/plain"), signing::unsignedMachO());
  // The folder exists but has no Info.plist, so no executable can be named.
  fs->folder("/Applications/NoInfo.app/Contents/MacOS");
  app("/Applications/Plain.app", signing::unsignedMachO());
  for (const char* path : {"/Users/ann/notes.txt", "/usr/local/bin/plain", "/usr/local/bin/missing",
                           "/Applications/NoInfo.app", "/Applications/Plain.app",
                           "/Applications/Escape.app", "/Applications/Linked.app"}) {
    EXPECT_EQ(signature(ItemPath(path)), SignatureFacts::unsigned_) << path;
  }
}

// A pipe or a device is never opened: its content cannot be read, and neither can a signature.
TEST_F(CodeSignaturesTest, APipeOrADeviceIsUnreadable) {
  // A real folder is needed here, since the test wants an actual pipe and an actual device.
  platform::testing::TemporaryFolder mac;
  mac.folder("usr/local/bin");
  mac.file("usr/local/bin/empty", "");
  mac.fifo("usr/local/bin/pipe");
  // Creating a device node usually takes special rights, so its result is kept and the check of
  // the device is left out where it fails. The numbers 1 and 3 name the null device on Linux.
  const bool madeDevice =
      ::mknod(mac.at("usr/local/bin/null").c_str(), S_IFCHR | 0644, ::makedev(1, 3)) == 0;
  const platform::SigningAnchors anchors{
      .apple = *platform::CertificateAnchors::fromPem(signing::certificatePem(*root))};
  const CodeSignatures signatures(DiskFileSystem::mountedMac(mac.path()), anchors);
  // An empty regular file can be read and simply holds no code, so it is unsigned; the pipe is
  // broken because nothing can be learned from it.
  EXPECT_EQ(signatures.signature(ItemPath("/usr/local/bin/empty")), SignatureFacts::unsigned_);
  EXPECT_EQ(signatures.signature(ItemPath("/usr/local/bin/pipe")),
            SignatureFacts{.state = State::broken});
  if (madeDevice) {
    EXPECT_EQ(signatures.signature(ItemPath("/usr/local/bin/null")),
              SignatureFacts{.state = State::broken});
  }
}

TEST_F(CodeSignaturesTest, ABundleWithoutContentsKeepsItsExecutableBesideItsInfo) {
  // Info.plist lies at the top of the bundle, so the executable is looked for beside it and not in
  // Contents/MacOS.
  fs->plistFile("/Library/Flat.bundle/Info.plist", {{"CFBundleExecutable", "tool"}});
  fs->file(ItemPath("/Library/Flat.bundle/tool"),
           signing::signedMachO({.teamID = "TEAM1", .signer = developerLeaf}));
  EXPECT_EQ(signature(ItemPath("/Library/Flat.bundle")).teamID, "TEAM1");
}

TEST_F(CodeSignaturesTest, AUniversalProgramIsSignedOnlyWhenEverySliceIs) {
  // Builds one slice; the processor type, the team and the signer are what the cases below vary.
  const auto slice = [&](std::uint32_t cpuType, std::optional<std::string> team,
                         const Identity* signer) {
    return signing::signedMachO({.teamID = std::move(team), .signer = signer, .cpuType = cpuType});
  };
  fs->file(ItemPath("/usr/local/bin/same"),
           signing::universalMachO({slice(platform::kCpuTypeArm64, "TEAM1", developerLeaf),
                                    slice(platform::kCpuTypeX86_64, "TEAM1", developerLeaf)}));
  EXPECT_EQ(
      signature(ItemPath("/usr/local/bin/same")),
      (SignatureFacts{
          .state = State::signed_, .teamID = "TEAM1", .signer = "Developer: Example (TEAM1)"}));

  // Each slice would hold by itself; they disagree only about the team, and that is enough to
  // break the whole file.
  fs->file(ItemPath("/usr/local/bin/mixed"),
           signing::universalMachO({slice(platform::kCpuTypeArm64, "TEAM1", developerLeaf),
                                    slice(platform::kCpuTypeX86_64, "TEAM2", developerLeaf)}));
  EXPECT_EQ(signature(ItemPath("/usr/local/bin/mixed")).state, State::broken);

  // The order of the tools that join slices: Apple's i386 code first, then the code that runs.
  fs->file(ItemPath("/usr/bin/true"),
           signing::universalMachO({slice(platform::kCpuTypeI386, std::nullopt, appleLeaf),
                                    signing::unsignedMachO(platform::kCpuTypeX86_64)}));
  // The facts are those of a broken file and nothing else, so nothing from Apple's signed first
  // slice is lent to the unsigned x86_64 code behind it.
  EXPECT_EQ(signature(ItemPath("/usr/bin/true")), SignatureFacts{.state = State::broken});
}

// Large programs are read in parts, piece by piece from the disk: a slice and a signature far
// into the file are still found.
TEST_F(CodeSignaturesTest, AProgramOfManyMegabytesGivesItsFacts) {
  const base::Bytes intel = signing::signedMachO(
      {.teamID = "TEAM1", .signer = developerLeaf, .cpuType = platform::kCpuTypeX86_64});
  // The 25 is a power of two: 2^25 is 33,554,432 bytes, or 32 MiB. The header takes the start of
  // the file, so the Intel slice begins at 32 MiB, and the one after it at the next multiple,
  // 67,108,864.
  platform::testing::TemporaryFolder mac;
  // Slices aligned to 32 MiB: the arm64 slice begins 64 MiB into the file.
  mac.file("usr/local/bin/large",
           base::rawText(signing::universalMachO(
               {intel, signing::signedMachO({.teamID = "TEAM1", .signer = developerLeaf})}, 25)));
  const platform::SigningAnchors anchors{
      .apple = *platform::CertificateAnchors::fromPem(signing::certificatePem(*root))};
  const auto facts = CodeSignatures(DiskFileSystem::mountedMac(mac.path()), anchors)
                         .signature(ItemPath("/usr/local/bin/large"));
  EXPECT_EQ(facts.state, State::signed_);
  EXPECT_EQ(facts.teamID, "TEAM1");
}

// On a mounted Mac, where ".." and links resolve inside the volume, a bundle still cannot name
// another program as its executable.
TEST_F(CodeSignaturesTest, ABundleCannotBorrowTheSignatureOfAnotherProgram) {
  // The bundles below all try to lead to these bytes, so a path wrongly followed would show up as
  // a sound Apple signature.
  const base::Bytes apple = signing::signedMachO({.signer = appleLeaf});
  const auto info = [](const std::string& executable) {
    return *base::xmlPlist(base::PlistDictionary{{"CFBundleExecutable", executable}});
  };
  platform::testing::TemporaryFolder mac;
  mac.file("usr/bin/apple", base::rawText(apple));
  // The control case: the program truly lies in the bundle's own MacOS folder, so its signature
  // counts.
  mac.file("Applications/Own.app/Contents/Info.plist", info("apple"));
  mac.file("Applications/Own.app/Contents/MacOS/apple", base::rawText(apple));
  // Counted from Contents/MacOS, the four steps up pass Contents, Escape.app and Applications and
  // end at the top of the volume, from where usr/bin/apple is the real program.
  mac.file("Applications/Escape.app/Contents/Info.plist", info("../../../../usr/bin/apple"));
  mac.folder("Applications/Escape.app/Contents/MacOS");
  // The name has no ".." but two components, and the first of them is a link out of the bundle.
  mac.file("Applications/Nested.app/Contents/Info.plist", info("bin/apple"));
  mac.link("Applications/Nested.app/Contents/MacOS/bin", "/usr/bin");
  // Here the name is plain and the program is a regular file; it is the MacOS folder that is a
  // link.
  mac.file("Applications/Hollow.app/Contents/Info.plist", info("apple"));
  mac.link("Applications/Hollow.app/Contents/MacOS", "/usr/bin");
  // The link sits one level higher still, so even Info.plist would be read from the other bundle.
  mac.link("Applications/Shell.app/Contents", "/Applications/Own.app/Contents");
  // The folders are real and the last component, the executable, is the link.
  mac.file("Applications/Linked.app/Contents/Info.plist", info("apple"));
  mac.link("Applications/Linked.app/Contents/MacOS/apple", "/usr/bin/apple");
  const platform::SigningAnchors anchors{
      .apple = *platform::CertificateAnchors::fromPem(signing::certificatePem(*root))};
  const CodeSignatures signatures(DiskFileSystem::mountedMac(mac.path()), anchors);

  // If this failed, the refusals below would prove nothing, since the mount or the anchors could
  // be at fault.
  EXPECT_TRUE(signatures.signature(ItemPath("/Applications/Own.app")).isApple);
  for (const char* bundle :
       {"/Applications/Escape.app", "/Applications/Nested.app", "/Applications/Hollow.app",
        "/Applications/Shell.app", "/Applications/Linked.app"}) {
    EXPECT_EQ(signatures.signature(ItemPath(bundle)), SignatureFacts::unsigned_) << bundle;
  }
}

}  // namespace
}  // namespace rimvale
