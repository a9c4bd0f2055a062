// The offline check of embedded code signatures: who signed, whether it holds, and whether the
// code is Apple's own, on executables made by the test signer.

#include "platform/code_signature/signing_information.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/plist.h"
#include "platform/code_signature/code_directory.h"
#include "platform/code_signature/signer/signer.h"
#include "platform/code_signature/signer_check.h"
#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

using Status = EmbeddedSignature::Status;
using signing::Identity;
using signing::Signing;

// The certificates of two authorities: one whose root is Apple's anchor, with Apple's own
// code-signing authority and a developer authority below it, and one that is trusted by no one.
class SigningInformationTest : public ::testing::Test {
 protected:
  // Apple's authorities and leaves carry marker extensions of Apple's own, marked critical.
  static void SetUpTestSuite() {
    // Building certificates is done once for the whole suite; the tests share these identities
    // through const pointers and so cannot alter one another's chains.
    appleRoot = new Identity(signing::makeRoot("Test Root CA"));
    // Both authorities stay local because they serve just to issue the leaves below. The leaves
    // outlive this function since tests sign with them, and appleRoot does since appleAnchors()
    // exports it.
    const Identity appleAuthority = signing::makeAuthority(
        *appleRoot, kAppleCodeSigningAuthority, kAppleOrganization, {"1.2.840.113635.100.6.2.1"});
    const Identity developerAuthority = signing::makeAuthority(
        *appleRoot, "Developer Authority", kAppleOrganization, {"1.2.840.113635.100.6.2.6"});
    appleLeaf = new Identity(
        signing::makeLeaf(appleAuthority, "Software Signing", {}, {"1.2.840.113635.100.6.22"}));
    developerLeaf = new Identity(signing::makeLeaf(developerAuthority, "Developer: Example (TEAM1)",
                                                   "TEAM1", {"1.2.840.113635.100.6.1.13"}));
    // Issued by the same authority and for the same unit as developerLeaf. The marker lies outside
    // the 1.2.840.113635.100 arc that the other leaves use, so a differing verdict comes down to
    // that extension.
    foreignMarkerLeaf = new Identity(signing::makeLeaf(
        developerAuthority, "Developer: Marked (TEAM1)", "TEAM1", {"1.3.6.1.4.1.99999.1"}));
    strangerRoot = new Identity(signing::makeRoot("Stranger Root"));
    // Claims the unit TEAM1 just as developerLeaf does, but its chain ends at a root that
    // appleAnchors() leaves out.
    strangerLeaf = new Identity(signing::makeLeaf(*strangerRoot, "Developer: Stranger", "TEAM1"));
  }
  static void TearDownTestSuite() {
    // The pointers keep their old values after this; if the suite is repeated in one process,
    // SetUpTestSuite assigns them anew before a test uses them.
    for (const Identity* identity :
         {appleRoot, appleLeaf, developerLeaf, foreignMarkerLeaf, strangerRoot, strangerLeaf}) {
      delete identity;
    }
  }

  static SigningAnchors appleAnchors() {
    // Holds the root alone, so the authority and the leaf have to come from the signature being
    // read. The other anchors keep their default.
    return {.apple = *CertificateAnchors::fromPem(signing::certificatePem(*appleRoot))};
  }

  // The default argument is evaluated at each call, not at load time, so appleRoot is already set
  // when the anchors are built from it.
  static SigningInformation read(const base::Bytes& file,
                                 const SigningAnchors& anchors = appleAnchors()) {
    return readSigningInformation(file, anchors);
  }

  // Null until SetUpTestSuite runs, so nothing evaluated during static initialization may
  // dereference these.
  static inline const Identity* appleRoot = nullptr;
  static inline const Identity* appleLeaf = nullptr;
  static inline const Identity* developerLeaf = nullptr;
  static inline const Identity* foreignMarkerLeaf = nullptr;
  static inline const Identity* strangerRoot = nullptr;
  static inline const Identity* strangerLeaf = nullptr;
};

// Changes the first occurrence of `text` in `file` to `replacement` of the same length.
void replace(base::Bytes& file, std::string_view text, std::string_view replacement) {
  // Equal lengths keep the offsets and sizes recorded in the file right, so a changed file fails
  // for its content and not for its layout. A failed ASSERT leaves this helper but not the calling
  // test, which goes on with the file unchanged.
  ASSERT_EQ(text.size(), replacement.size());
  const auto found = std::search(file.begin(), file.end(), text.begin(), text.end());
  ASSERT_NE(found, file.end());
  std::copy(replacement.begin(), replacement.end(), found);
}

// Two groups give FailedChecksKeepWhatWasRead a string to alter: swapping "TEAM1.two" for another
// of nine characters leaves the property list well formed.
std::string entitlementsWithGroups() {
  return *base::xmlPlist(base::PlistDictionary{
      {"com.apple.security.application-groups", base::PlistArray{"TEAM1.one", "TEAM1.two"}}});
}

TEST_F(SigningInformationTest, FilesWithoutSignatureHaveNone) {
  // A script, an empty file, a Mach-O magic number cut off inside the CPU type that follows it,
  // and a whole Mach-O file without a signature. Even the truncated header counts as having no
  // signature, not as unreadable.
  for (const base::Bytes& file :
       {base::bytesOf("#!/bin/sh\necho hello\n"), base::Bytes(),
        base::Bytes{0xCF, 0xFA, 0xED, 0xFE, 0x0C, 0x00, 0x00}, signing::unsignedMachO()}) {
    EXPECT_EQ(read(file).status, Status::none);
  }
}

TEST_F(SigningInformationTest, AdHocSignaturesHoldWithoutSignerWhateverTheHashType) {
  for (const std::uint8_t hashType : {kHashSha1, kHashSha256, kHashSha256Truncated, kHashSha384}) {
    const auto information = read(signing::signedMachO({.flags = kCodeDirectoryAdHoc,
                                                        .entitlements = entitlementsWithGroups(),
                                                        .hashType = hashType}));
    EXPECT_EQ(information.status, Status::read);
    EXPECT_TRUE(information.adHoc);
    // The cast to int makes a failure print the hash type as a number; a std::uint8_t would be
    // streamed as a character.
    EXPECT_TRUE(information.valid) << int{hashType};
    EXPECT_FALSE(information.apple);
    EXPECT_EQ(information.signer, std::nullopt);
    // Must be an ASSERT because the next line dereferences the optional. It ends the whole test,
    // so later hash types are not tried after such a failure.
    ASSERT_TRUE(information.entitlements.has_value());
    EXPECT_TRUE(information.entitlements->contains("com.apple.security.application-groups"));
  }
}

TEST_F(SigningInformationTest, AdHocSignaturesAreNeverCheckedAgainstTheAnchors) {
  // The signer here is the leaf that passes as Apple's in
  // AppleCodeIsSignedThroughApplesOwnAuthority, and its root is among the anchors. The ad hoc flag
  // must outweigh both: no signer is reported and the code does not count as Apple's.
  const auto information = read(signing::signedMachO(
      {.flags = kCodeDirectoryAdHoc | kCodeDirectoryLinkerSigned, .signer = appleLeaf}));
  EXPECT_TRUE(information.valid);
  EXPECT_FALSE(information.apple);
  EXPECT_EQ(information.signer, std::nullopt);
}

TEST_F(SigningInformationTest, AppleCodeIsSignedThroughApplesOwnAuthority) {
  const auto apple = read(signing::signedMachO({.signer = appleLeaf}));
  EXPECT_TRUE(apple.valid);
  EXPECT_TRUE(apple.apple);
  EXPECT_EQ(apple.signer, "Software Signing");

  // A developer's certificate below the same root is valid but not Apple's code.
  const auto developer = read(signing::signedMachO({.teamID = "TEAM1", .signer = developerLeaf}));
  EXPECT_TRUE(developer.valid);
  EXPECT_FALSE(developer.apple);
  EXPECT_EQ(developer.teamID, "TEAM1");
  EXPECT_EQ(developer.signer, "Developer: Example (TEAM1)");

  // The same chain is never Apple's when its root is only one of the other anchors.
  const auto other =
      read(signing::signedMachO({.signer = appleLeaf}), {.other = appleAnchors().apple});
  // Validity needs a chain to either set of anchors, while the Apple verdict needs the root in the
  // Apple set. Here that set is empty and the same root sits in the other one.
  EXPECT_TRUE(other.valid);
  EXPECT_FALSE(other.apple);
}

// The team is the code directory's own field: a leaf's organizational unit names whatever its
// maker wrote there.
TEST_F(SigningInformationTest, TheTeamIsTheCodeDirectorysOwn) {
  // The leaf's unit is TEAM1, but the directory names no team, so none is reported. The signature
  // still holds without one.
  EXPECT_EQ(read(signing::signedMachO({.signer = developerLeaf})).teamID, std::nullopt);
  EXPECT_TRUE(read(signing::signedMachO({.signer = developerLeaf})).valid);
  // The directory says TEAM2 and the leaf says TEAM1; the directory's value is reported.
  EXPECT_EQ(read(signing::signedMachO({.teamID = "TEAM2", .signer = developerLeaf})).teamID,
            "TEAM2");
  EXPECT_EQ(read(signing::signedMachO({.signer = strangerLeaf})).teamID, std::nullopt);
  EXPECT_EQ(read(signing::signedMachO({.signer = appleLeaf})).teamID, std::nullopt);
}

// The CMS signature signs the primary code directory and binds the alternate ones by naming
// their hashes; a directory it does not name could vouch for any code.
TEST_F(SigningInformationTest, EveryCodeDirectoryMustBeNamedByTheSignature) {
  using Agility = Signing::Agility;
  struct Case {
    std::string name;
    // Hash types of the directories added beside the primary one, which is SHA-1 in each case.
    std::vector<std::uint8_t> alternates;
    Agility agility;
    bool valid;
  };
  // With two alternates and one left out, the signature names SHA-1 and SHA-256 but not SHA-384,
  // so a check that stopped at the first alternate would wrongly pass. Without attributes the
  // signature vouches for the primary directory alone, which suffices exactly when there is no
  // alternate.
  const Case cases[] = {
      {"SHA-1 and SHA-256, both named", {kHashSha256}, Agility::namesAll, true},
      {"three directories, all named", {kHashSha256, kHashSha384}, Agility::namesAll, true},
      {"an alternate left out", {kHashSha256}, Agility::leavesOneOut, false},
      {"the last of two alternates left out",
       {kHashSha256, kHashSha384},
       Agility::leavesOneOut,
       false},
      {"no attributes, an alternate", {kHashSha256}, Agility::none, false},
      {"no attributes, no alternate", {}, Agility::none, true},
  };
  for (const Case& test : cases) {
    const auto information = read(signing::signedMachO({.teamID = "TEAM1",
                                                        .signer = developerLeaf,
                                                        .hashType = kHashSha1,
                                                        .alternateHashTypes = test.alternates,
                                                        .agility = test.agility}));
    EXPECT_EQ(information.status, Status::read) << test.name;
    EXPECT_EQ(information.valid, test.valid) << test.name;
    // The team is expected in the invalid cases too: a failed binding clears the verdict but not
    // what was read.
    EXPECT_EQ(information.teamID, "TEAM1") << test.name;
  }
  // Apple's own code is bound the same way.
  EXPECT_FALSE(read(signing::signedMachO({.signer = appleLeaf,
                                          .hashType = kHashSha1,
                                          .alternateHashTypes = {kHashSha256},
                                          .agility = Agility::leavesOneOut}))
                   .apple);
  // Ad hoc code carries no CMS signature to bind anything.
  EXPECT_TRUE(read(signing::signedMachO({.flags = kCodeDirectoryAdHoc,
                                         .hashType = kHashSha1,
                                         .alternateHashTypes = {kHashSha256}}))
                  .valid);
}

TEST_F(SigningInformationTest, FailedChecksKeepWhatWasRead) {
  base::Bytes changedDirectory = signing::signedMachO(
      {.teamID = "TEAM1", .entitlements = entitlementsWithGroups(), .signer = developerLeaf});
  // One letter changes after signing, so the directory no longer matches the signature over it,
  // while the certificates stay intact. That is why the signer's name can still be expected at the
  // end of this test.
  replace(changedDirectory, "com.example.tool", "com.example.toom");
  base::Bytes changedEntitlements = signing::signedMachO(
      {.teamID = "TEAM1", .entitlements = entitlementsWithGroups(), .signer = developerLeaf});
  // Leaves the signed directory alone and changes the entitlements it holds a hash of. They still
  // parse, so they are reported although the signature does not hold.
  replace(changedEntitlements, "TEAM1.two", "TEAM1.six");

  // Besides the two altered files: a chain to a root outside the anchors, and a file with neither
  // a signer nor the ad hoc flag. The last shows that lacking a signer is accepted just for code
  // that declares itself ad hoc.
  for (const base::Bytes& file :
       {changedDirectory, changedEntitlements,
        signing::signedMachO(
            {.teamID = "TEAM1", .entitlements = entitlementsWithGroups(), .signer = strangerLeaf}),
        signing::signedMachO({.teamID = "TEAM1", .entitlements = entitlementsWithGroups()})}) {
    const auto information = read(file);
    EXPECT_EQ(information.status, Status::read);
    EXPECT_FALSE(information.valid);
    EXPECT_FALSE(information.apple);
    EXPECT_EQ(information.teamID, "TEAM1");
    EXPECT_TRUE(information.entitlements.has_value());
  }
  EXPECT_EQ(read(changedDirectory).signer, "Developer: Example (TEAM1)");
}

TEST_F(SigningInformationTest, OnlyApplesOwnCriticalExtensionsAreAccepted) {
  // The chain reaches a trusted root, so the foreign extension is what fails it. X.509 requires a
  // certificate to be rejected when it has a critical extension the verifier does not recognize.
  const auto marked = read(signing::signedMachO({.teamID = "TEAM1", .signer = foreignMarkerLeaf}));
  EXPECT_FALSE(marked.valid);
  EXPECT_EQ(marked.teamID, "TEAM1");
  EXPECT_EQ(marked.signer, "Developer: Marked (TEAM1)");
}

TEST_F(SigningInformationTest, WithoutAnchorsNoSignatureHolds) {
  // The empty braces give no anchors of either kind. The signer's name comes from the certificate
  // itself, so it is reported without any trust in it.
  const auto information = read(signing::signedMachO({.signer = appleLeaf}), {});
  EXPECT_FALSE(information.valid);
  EXPECT_EQ(information.signer, "Software Signing");
}

// Sets the CPU type of entry `index` of a universal header made by the test signer.
void setEntryCpuType(base::Bytes& universal, std::size_t index, std::uint32_t cpuType) {
  // The universal header takes 8 bytes and each entry 20, starting with a big-endian CPU type. For
  // index 0 and 0x01000099, byte 8 gets 0x01 (shift 24) and byte 11 gets 0x99 (shift 0); entry 1
  // would start at byte 28. The index must name an existing entry.
  for (std::size_t i = 0; i < 4; ++i) {
    universal[8 + 20 * index + i] = static_cast<std::uint8_t>(cpuType >> (8 * (3 - i)));
  }
}

// A universal file is judged by the slice a Mac runs, and holds only when every slice agrees.
TEST_F(SigningInformationTest, UniversalFilesHoldOnlyWhenEverySliceAgrees) {
  // Without a signer the slice is signed by developerLeaf, whatever the team. TEAMA and TEAMB
  // slices thus share one certificate and differ in the directory's team, which alone must make
  // them disagree.
  const auto slice = [&](std::uint32_t cpuType, std::optional<std::string> team,
                         const Identity* signer = nullptr) {
    return signing::signedMachO(
        {.teamID = std::move(team), .signer = signer ? signer : developerLeaf, .cpuType = cpuType});
  };
  const base::Bytes armA = slice(kCpuTypeArm64, "TEAMA");
  const base::Bytes intelA = slice(kCpuTypeX86_64, "TEAMA");
  const base::Bytes intelB = slice(kCpuTypeX86_64, "TEAMB");
  const base::Bytes intelApple = slice(kCpuTypeX86_64, std::nullopt, appleLeaf);
  const base::Bytes i386Apple = slice(kCpuTypeI386, std::nullopt, appleLeaf);
  const base::Bytes unknownApple = slice(0x01000099, std::nullopt, appleLeaf);
  const base::Bytes armApple = slice(kCpuTypeArm64, std::nullopt, appleLeaf);
  const base::Bytes intelUnsigned = signing::unsignedMachO(kCpuTypeX86_64);
  const base::Bytes intelAdHoc =
      signing::signedMachO({.flags = kCodeDirectoryAdHoc, .cpuType = kCpuTypeX86_64});
  const base::Bytes ppcApple = slice(kCpuTypePowerPC, std::nullopt, appleLeaf);

  struct Case {
    std::string name;
    base::Bytes file;
    Status status;
    // These defaults let the rows for unreadable and unsigned files stop after the status: they
    // expect no validity, no Apple verdict and no team.
    bool valid = false;
    bool apple = false;
    std::optional<std::string> team = {};
  };
  // Where slices disagree, the reported team is that of the arm64 slice, even when it comes
  // second, as after the unknown CPU. A signed i386 slice beside an unsigned x86_64 one is
  // unreadable, not unsigned; the status is none when no slice has a signature.
  const Case cases[] = {
      {"arm64 and x86_64 by one team", signing::universalMachO({armA, intelA}), Status::read, true,
       false, "TEAMA"},
      {"x86_64 first, by one team", signing::universalMachO({intelA, armA}), Status::read, true,
       false, "TEAMA"},
      {"x86_64 alone", signing::universalMachO({intelA}), Status::read, true, false, "TEAMA"},
      {"arm64 by team A, x86_64 by team B", signing::universalMachO({armA, intelB}), Status::read,
       false, false, "TEAMA"},
      {"arm64 by a team, x86_64 by Apple", signing::universalMachO({armA, intelApple}),
       Status::read, false, false, "TEAMA"},
      {"arm64 signed, x86_64 unsigned", signing::universalMachO({armA, intelUnsigned}),
       Status::read, false, false, "TEAMA"},
      {"arm64 signed, x86_64 ad hoc", signing::universalMachO({armA, intelAdHoc}), Status::read,
       false, false, "TEAMA"},
      {"i386 by Apple, x86_64 unsigned", signing::universalMachO({i386Apple, intelUnsigned}),
       Status::unreadable},
      {"an unknown CPU by Apple, arm64 by a team", signing::universalMachO({unknownApple, armA}),
       Status::read, false, false, "TEAMA"},
      {"arm64 and x86_64 by Apple", signing::universalMachO({armApple, intelApple}), Status::read,
       true, true},
      {"i386 and PowerPC only", signing::universalMachO({i386Apple, ppcApple}), Status::unreadable},
      {"an unknown CPU only", signing::universalMachO({unknownApple}), Status::unreadable},
      {"every slice unsigned", signing::universalMachO({signing::unsignedMachO(), intelUnsigned}),
       Status::none},
  };
  for (const Case& test : cases) {
    const auto information = read(test.file);
    EXPECT_EQ(information.status, test.status) << test.name;
    EXPECT_EQ(information.valid, test.valid) << test.name;
    EXPECT_EQ(information.apple, test.apple) << test.name;
    EXPECT_EQ(information.teamID, test.team) << test.name;
  }
}

// The fat entry says which CPU a slice is for; a slice whose own header says another is not the
// code the entry promises.
TEST_F(SigningInformationTest, ASliceMustBeWhatItsEntrySays) {
  const base::Bytes intel =
      signing::signedMachO({.teamID = "TEAMA", .signer = developerLeaf, .cpuType = kCpuTypeX86_64});
  base::Bytes file = signing::universalMachO({intel});
  // The slice itself stays a correctly signed x86_64 file; just the entry now claims arm64. The
  // mismatch has to end in unreadable, before any verdict on the signature.
  setEntryCpuType(file, 0, kCpuTypeArm64);
  EXPECT_EQ(read(file).status, Status::unreadable);

  // A slice that is not Mach-O code at all is refused the same way.
  base::Bytes notCode = signing::universalMachO({base::bytesOf(std::string(64, 'x'))});
  // Gives the entry a CPU that a Mac runs, so the refusal must come from the slice's content and
  // not from the entry's CPU type.
  setEntryCpuType(notCode, 0, kCpuTypeArm64);
  EXPECT_EQ(read(notCode).status, Status::unreadable);
}

TEST(CertificateAnchorsTest, ReadsEveryCertificateOfAPemFile) {
  const auto root = signing::makeRoot("One");
  // The text between the two blocks must be skipped without ending the read, or the count below
  // would be 1.
  const std::string pem = signing::certificatePem(root) + "# a comment\n" +
                          signing::certificatePem(signing::makeRoot("Two"));
  // Inside namespace platform, testing means platform::testing, which is why GoogleTest's own
  // names are written with a leading :: in the fixture.
  testing::TemporaryFolder folder;
  folder.file("roots.pem", pem);
  const auto anchors = CertificateAnchors::readPemFile(folder.at("roots.pem"));
  ASSERT_TRUE(anchors.has_value());
  EXPECT_EQ(anchors->count(), 2u);
  EXPECT_TRUE(anchors->holds(root.certificate.get()));

  EXPECT_EQ(CertificateAnchors::readPemFile(folder.at("missing.pem")), std::nullopt);
  // Text without a certificate gives no anchors object at all, not an empty one.
  EXPECT_EQ(CertificateAnchors::fromPem("no certificate here"), std::nullopt);
  std::string broken = pem;
  // Offset 100 is past the 28 bytes of the BEGIN line, within the first certificate's base64 text,
  // where '!' is not allowed. The second certificate is intact, yet the whole read fails: one bad
  // block yields no partial set.
  broken[100] = '!';
  EXPECT_EQ(CertificateAnchors::fromPem(broken), std::nullopt);
}

}  // namespace
}  // namespace platform
