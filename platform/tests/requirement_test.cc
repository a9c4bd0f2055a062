/*
 * Encodes code requirements with the signing side's writer and evaluates them against one fixed
 * identity. An answer has three values: true, false, or nothing where the identity lacks the fact
 * asked for. The first test checks how clauses combine those values, the second that damaged or
 * too deeply nested blobs are refused.
 */
#include "platform/code_signature/requirement.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/code_signature/signer/requirement_writer.h"

namespace platform {
namespace {

namespace req = signing::requirement;
using signing::requirementBlob;

// 1.2.840.113635.100.6.1.13, the Developer ID marker of a leaf.
const base::Bytes kDeveloperLeafOid{0x2a, 0x86, 0x48, 0x86, 0xf7, 0x63, 0x64, 0x06, 0x01, 0x0d};

// The absent cdHash is a fact not known, so a clause on it has no answer. The empty
// intermediateExtensions is a known set with nothing in it, so a marker looked for there is
// plainly false.
CodeIdentity harborNotes() {
  return {.identifier = "com.harborsoft.notes",
          .appleAnchor = false,
          .appleGenericAnchor = true,
          .leafSubject = std::map<std::string, std::string>{{"OU", "HB7Q2K9M4X"},
                                                            {"CN", "Developer ID Application"}},
          .leafExtensions = std::set<std::string>{"1.2.840.113635.100.6.1.13"},
          .intermediateExtensions = std::set<std::string>{},
          .cdHash = std::nullopt};
}

TEST(Requirement, EvaluatesClausesOverTheIdentity) {
  const base::Bytes team = requirementBlob(
      req::both(req::both(req::identifier("com.harborsoft.notes"), req::appleGenericAnchor()),
                req::certFieldEquals(0, "subject.OU", "HB7Q2K9M4X")));
  const base::Bytes otherTeam =
      requirementBlob(req::both(req::identifier("com.harborsoft.notes"),
                                req::certFieldEquals(0, "subject.OU", "PP3N8R2T6Y")));
  const base::Bytes zeros(20, 0);
  struct Case {
    const char* name;
    base::Bytes blob;
    std::optional<bool> holds;
  };
  // An unknown operand matters only where the other one does not settle the result: false and
  // unknown is false, true or unknown is true, but the negation of unknown stays unknown.
  const Case cases[] = {
      {"team", team, true},
      {"other team", otherTeam, false},
      {"apple anchor", requirementBlob(req::appleAnchor()), false},
      {"cdhash unknown", requirementBlob(req::cdHash(zeros)), std::nullopt},
      {"false and unknown", requirementBlob(req::both(req::appleAnchor(), req::cdHash(zeros))),
       false},
      {"true or unknown",
       requirementBlob(req::either(req::appleGenericAnchor(), req::cdHash(zeros))), true},
      {"not unknown", requirementBlob(req::negated(req::cdHash(zeros))), std::nullopt},
      {"developer marker", requirementBlob(req::certMarker(0, kDeveloperLeafOid)), true},
      {"intermediate marker", requirementBlob(req::certMarker(1, kDeveloperLeafOid)), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(requirementHolds(c.blob, harborNotes()), c.holds) << c.name;
  }
}

TEST(Requirement, MalformedBlobsAnswerNothing) {
  const base::Bytes sound = requirementBlob(req::identifier("com.harborsoft.notes"));
  ASSERT_EQ(requirementHolds(sound, harborNotes()), true);

  base::Bytes cut(sound.begin(), sound.end() - 1);
  base::Bytes longLength = sound;
  // The identifier is 20 bytes long, 0x14 in the lowest byte of a big-endian length; 0x01 in the
  // byte before it makes that 0x114, or 276.
  longLength[18] = 0x01;  // the identifier's length passes the end
  base::Bytes nested = req::appleGenericAnchor();
  // 65 negations are one more than the decoder takes and 64 are the most it takes, so the two
  // loops pin the limit from both sides.
  for (int i = 0; i < 65; ++i) nested = req::negated(nested);
  base::Bytes deepButAllowed = req::appleGenericAnchor();
  for (int i = 0; i < 64; ++i) deepButAllowed = req::negated(deepButAllowed);
  base::Bytes wrongMagic = sound;
  wrongMagic[0] = 0;

  for (const base::Bytes& blob : {cut, longLength, requirementBlob(nested),
                                  requirementBlob(req::unknownOp()), wrongMagic, base::Bytes{}}) {
    // requirementHolds also answers nothing for a sound blob it cannot decide, so this check is
    // what shows that the blob itself was refused.
    EXPECT_FALSE(decodeRequirement(blob));
    EXPECT_EQ(requirementHolds(blob, harborNotes()), std::nullopt);
  }
  // An even number of negations cancels out, which leaves the generic anchor's own answer, true.
  EXPECT_EQ(requirementHolds(requirementBlob(deepButAllowed), harborNotes()), true);
}

}  // namespace
}  // namespace platform
