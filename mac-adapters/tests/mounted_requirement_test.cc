// Requirements tested over programs of a mounted Mac, signed by the project's test signer.

#include <gtest/gtest.h>

#include "base/plist.h"
#include "mac-adapters/access/finder_mac.h"
#include "platform/code_signature/signer/requirement_writer.h"
#include "platform/code_signature/signer/signer.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
namespace signing = platform::signing;
namespace req = platform::signing::requirement;

// The signer takes these markers as dotted text, while the requirement expressions below take the
// encoded bytes. Each marker is therefore written twice, and a change to one form must be made in
// the other.
constexpr const char* kDeveloperLeafMarker = "1.2.840.113635.100.6.1.13";
constexpr const char* kDeveloperIssuerMarker = "1.2.840.113635.100.6.2.6";
const base::Bytes kDeveloperLeafOid{0x2a, 0x86, 0x48, 0x86, 0xf7, 0x63, 0x64, 0x06, 0x01, 0x0d};
const base::Bytes kDeveloperIssuerOid{0x2a, 0x86, 0x48, 0x86, 0xf7, 0x63, 0x64, 0x06, 0x02, 0x06};

// Members are built in the order they are declared, and each identity signs the next: root,
// issuer, leaf. Moving one above its signer would use an identity that is not built yet.
class MountedRequirementTest : public ::testing::Test {
 protected:
  platform::testing::TemporaryFolder mac;
  signing::Identity root = signing::makeRoot("Test Apple Root CA");
  signing::Identity issuer = signing::makeAuthority(root, "Developer ID Certification Authority",
                                                    "Test Org", {kDeveloperIssuerMarker});
  signing::Identity leaf =
      signing::makeLeaf(issuer, "Developer ID Application: Harbor Soft (HB7Q2K9M4X)", "HB7Q2K9M4X",
                        {kDeveloperLeafMarker});

  // Lays out the four programs the tests ask about: a signed app bundle, a signed single file, an
  // unsigned file and an ad hoc signed one.
  void SetUp() override {
    // The bundle is asked about by its folder, so the property list has to name the executable
    // inside it.
    mac.file("Applications/Harbor Notes.app/Contents/Info.plist",
             *base::xmlPlist(base::PlistDictionary{{"CFBundleExecutable", "Harbor Notes"}}));
    mac.file("Applications/Harbor Notes.app/Contents/MacOS/Harbor Notes",
             base::rawText(signing::signedMachO(
                 {.identifier = "com.harborsoft.notes", .teamID = "HB7Q2K9M4X", .signer = &leaf})));
    mac.file("usr/local/bin/notes-sync",
             base::rawText(signing::signedMachO(
                 {.identifier = "com.harborsoft.sync", .teamID = "HB7Q2K9M4X", .signer = &leaf})));
    mac.file("usr/local/bin/plain", base::rawText(signing::unsignedMachO()));
    // No signer and no team are given, so this program has an identifier but no certificate chain.
    mac.file("usr/local/bin/adhoc",
             base::rawText(signing::signedMachO(
                 {.identifier = "com.example.adhoc", .flags = platform::kCodeDirectoryAdHoc})));
  }

  // The mounted Mac's requirement test, its test root an Apple root or only another root.
  std::optional<bool> holds(const base::Bytes& expression, const std::string& program,
                            bool appleRoot = true) {
    // The root is exported as PEM and read back as the set of trusted anchors. A new reader is
    // built on every call, so one expectation leaves nothing behind for the next.
    const auto anchors = *platform::CertificateAnchors::fromPem(signing::certificatePem(root));
    const auto signatures = std::make_shared<rimvale::CodeSignatures>(
        rimvale::DiskFileSystem::mountedMac(mac.path()),
        appleRoot ? platform::SigningAnchors{.apple = anchors, .other = {}}
                  : platform::SigningAnchors{.apple = {}, .other = anchors});
    return signatureRequirementTest(signatures)(signing::requirementBlob(expression),
                                                ItemPath(program));
  }
};

// Each refused case differs from the accepted one in a single operand, first the team and then the
// identifier, so a false answer points at the clause that failed.
TEST_F(MountedRequirementTest, IdentifierAndTeamComeFromTheCodeDirectoryAndTheLeaf) {
  // Three clauses must hold together: the identifier, a chain up to an Apple root, and the
  // organizational unit of certificate 0, which is the leaf.
  const auto teamOf = [](const char* id, const char* team) {
    return req::both(req::both(req::identifier(id), req::appleGenericAnchor()),
                     req::certFieldEquals(0, "subject.OU", team));
  };
  const std::string notes = "/Applications/Harbor Notes.app";
  EXPECT_EQ(holds(teamOf("com.harborsoft.notes", "HB7Q2K9M4X"), notes), true);
  EXPECT_EQ(holds(teamOf("com.harborsoft.notes", "PP3N8R2T6Y"), notes), false);
  EXPECT_EQ(holds(teamOf("com.harborsoft.other", "HB7Q2K9M4X"), notes), false);
  // A path client is its own file.
  EXPECT_EQ(holds(teamOf("com.harborsoft.sync", "HB7Q2K9M4X"), "/usr/local/bin/notes-sync"), true);
  EXPECT_EQ(holds(req::certFieldEquals(0, "subject.CN",
                                       "Developer ID Application: Harbor Soft (HB7Q2K9M4X)"),
                  notes),
            true);
}

TEST_F(MountedRequirementTest, AnchorsAndMarkers) {
  const std::string notes = "/Applications/Harbor Notes.app";
  // Certificates are counted from the leaf: 0 is the leaf and 1 is the authority that issued it.
  // The leaf's marker asked of certificate 1 is false, so the position matters and not just the
  // marker's presence in the chain.
  EXPECT_EQ(holds(req::certMarker(0, kDeveloperLeafOid), notes), true);
  EXPECT_EQ(holds(req::certMarker(1, kDeveloperIssuerOid), notes), true);
  EXPECT_EQ(holds(req::certMarker(1, kDeveloperLeafOid), notes), false);
  // A developer's leaf below an Apple root is not Apple's own code.
  EXPECT_EQ(holds(req::appleAnchor(), notes), false);
  EXPECT_EQ(holds(req::appleGenericAnchor(), notes), true);
  // The chain is the same as in the line above, but its root is now listed among the other
  // anchors. It is still trusted, though no longer as Apple's.
  EXPECT_EQ(holds(req::appleGenericAnchor(), notes, /*appleRoot=*/false), false);
  // The cdhash is not told.
  EXPECT_EQ(holds(req::cdHash(base::Bytes(20, 0)), notes), std::nullopt);
}

// An empty answer means the requirement could not be judged, which differs from false, where it
// was judged and did not hold.
TEST_F(MountedRequirementTest, CodeWithoutASoundSignatureAnswersNothing) {
  // This is the identifier the ad hoc program carries. The same expression is true there, so the
  // empty answers for the other two paths come from the code and not from the expression.
  const base::Bytes any = req::identifier("com.example.adhoc");
  EXPECT_EQ(holds(any, "/usr/local/bin/plain"), std::nullopt);
  EXPECT_EQ(holds(any, "/usr/local/bin/missing"), std::nullopt);
  EXPECT_EQ(holds(any, "/usr/local/bin/adhoc"), true);
  // Ad hoc code has no certificates.
  EXPECT_EQ(holds(req::certFieldEquals(0, "subject.OU", "HB7Q2K9M4X"), "/usr/local/bin/adhoc"),
            false);
  EXPECT_EQ(holds(req::appleGenericAnchor(), "/usr/local/bin/adhoc"), false);
}

}  // namespace
}  // namespace tarvik
