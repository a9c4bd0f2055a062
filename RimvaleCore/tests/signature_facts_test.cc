// Signature facts, their JSON form, and the sidecar reader over the in-memory tree.

#include "RimvaleCore/bundles/signature_facts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>

#include "RimvaleCore/bundles/sidecar_signatures.h"
#include "RimvaleCore/files/memory_file_system.h"

namespace rimvale {
namespace {

using State = SignatureFacts::State;

// Fills each field that the JSON form has, so a field lost on the way out or back makes the
// comparison fail.
SignatureFacts sample() {
  return SignatureFacts{.state = State::signed_,
                        .teamID = "T1",
                        .signer = "Developer ID Application: Maker",
                        .isApple = false,
                        .notarized = true,
                        .groups = {"T1.shared", "group.com.maker.app"}};
}

// Compares the compact text, not the parsed object, which makes the order of the keys part of the
// test.
TEST(SignatureFactsTest, JsonKeysInOrderAndBack) {
  const base::Json json = base::toJson(sample());
  EXPECT_EQ(base::compactJson(json),
            R"({"state":"signed","teamID":"T1","signer":"Developer ID Application: Maker",)"
            R"("isApple":false,"notarized":true,"groups":["T1.shared","group.com.maker.app"]})");
  EXPECT_EQ(base::fromJson<SignatureFacts>(json), sample());

  // An unset team and signer are left out, not written as null, while the two flags and the empty
  // group list are still written.
  EXPECT_EQ(base::compactJson(base::toJson(SignatureFacts::unsigned_)),
            R"({"state":"unsigned","isApple":false,"notarized":false,"groups":[]})");
}

TEST(SignatureFactsTest, StrictDecoding) {
  const base::Json json = base::toJson(sample());

  // Only the two optional keys may be missing, and an unknown key is ignored.
  base::Json bare = json;
  bare.erase("teamID");
  bare.erase("signer");
  bare["extra"] = 1;
  const auto decoded = base::fromJson<SignatureFacts>(bare);
  EXPECT_FALSE(decoded.teamID);
  EXPECT_FALSE(decoded.signer);

  // These four have no default when decoding. One missing key rejects the object, even for a flag
  // that would be false or a list that would be empty.
  for (const char* key : {"state", "isApple", "notarized", "groups"}) {
    base::Json missing = json;
    missing.erase(key);
    EXPECT_THROW(base::fromJson<SignatureFacts>(missing), base::DecodeError) << key;
  }
  // The first row has the right type but the wrong case, so "Signed" is no state. In the last row
  // a single number among the groups is enough to reject the whole object.
  const std::vector<std::pair<const char*, base::Json>> mistyped = {
      {"state", "Signed"},     {"state", 1},
      {"isApple", "false"},    {"teamID", 5},
      {"groups", "T1.shared"}, {"groups", base::Json::array({"a", 2})}};
  for (const auto& [key, value] : mistyped) {
    // Starts from a fresh good copy each time, so exactly one key is wrong.
    base::Json bad = json;
    bad[key] = value;
    EXPECT_THROW(base::fromJson<SignatureFacts>(bad), base::DecodeError) << key;
  }
}

TEST(SignatureFactsTest, EqualityAndHash) {
  // The order of the groups counts: the same two groups swapped make different facts.
  SignatureFacts reordered = sample();
  std::swap(reordered.groups[0], reordered.groups[1]);
  EXPECT_NE(reordered, sample());

  // Canonically equivalent texts are equal and hash alike.
  SignatureFacts composed = sample();
  // One text has é as a single code point, the other as e followed by a combining accent. Their
  // bytes differ, so a hash over the raw bytes would put equal facts into different buckets of an
  // unordered set.
  composed.signer = "Caf\u00e9";
  SignatureFacts decomposed = sample();
  decomposed.signer = "Cafe\u0301";
  EXPECT_EQ(composed, decomposed);
  EXPECT_EQ(std::hash<SignatureFacts>()(composed), std::hash<SignatureFacts>()(decomposed));

  // A missing signer and an empty one are different facts and must not be merged.
  SignatureFacts noSigner = sample();
  noSigner.signer.reset();
  SignatureFacts emptySigner = sample();
  emptySigner.signer = "";
  EXPECT_NE(noSigner, emptySigner);
  const std::unordered_set<SignatureFacts> set = {sample(), reordered, noSigner, emptySigner};
  // All four differ from each other under the equality tested above, so none is dropped as a
  // duplicate.
  EXPECT_EQ(set.size(), 4u);
}

class SidecarSignaturesTest : public testing::Test {
 protected:
  // Each call writes to the same path, so a test can go through many texts and each one replaces
  // the last before the reader is asked.
  SignatureFacts withSidecar(std::string_view text) {
    fs_->file("/Applications/A.app/Contents/Resources/fixture-signature.json", text);
    return reader_.signature(ItemPath("/Applications/A.app"));
  }

  // Must stay above the reader, since members are initialised in the order they are declared and
  // the reader is built from this pointer. Both share the one tree, so files written later are
  // seen.
  std::shared_ptr<MemoryFileSystem> fs_ = std::make_shared<MemoryFileSystem>(base::Date(0));
  SidecarSignatures reader_{fs_};
};

// A missing file, broken JSON and valid JSON that is not an object all end in the same unsigned
// facts, without an exception.
TEST_F(SidecarSignaturesTest, NoUsableFileIsUnsigned) {
  fs_->folder("/Applications/A.app/Contents/Resources");
  EXPECT_EQ(reader_.signature(ItemPath("/Applications/A.app")), SignatureFacts::unsigned_);
  for (const char* text : {"[1,2]", "42", "\"x\"", "not json", "{\"team\":"}) {
    EXPECT_EQ(withSidecar(text), SignatureFacts::unsigned_) << text;
  }
}

// Any object, even an empty one, lifts the state above unsigned. A team or a true apple flag makes
// it signed; without either it is adHoc.
TEST_F(SidecarSignaturesTest, StateAndFieldsFromTheObject) {
  struct Case {
    const char* text;
    SignatureFacts facts;
  };
  // This reader is lenient where fromJson is strict. A number for the team leaves it unset and the
  // state at adHoc, and one wrong element empties the whole group list: ["T.a",3] gives no groups,
  // not just T.a.
  const Case cases[] = {
      {"{}", {.state = State::adHoc}},
      {R"({"apple":true})", {.state = State::signed_, .isApple = true}},
      {R"({"team":"T"})", {.state = State::signed_, .teamID = "T"}},
      {R"({"team":"T","signer":"S","apple":false,"notarized":true,"groups":["T.a","T.b"],"x":1})",
       {.state = State::signed_,
        .teamID = "T",
        .signer = "S",
        .notarized = true,
        .groups = {"T.a", "T.b"}}},
      // Wrongly typed values count as absent, false or empty.
      {R"({"team":7,"signer":[],"apple":"true","notarized":1,"groups":"T.a"})",
       {.state = State::adHoc}},
      {R"({"team":null,"apple":true,"groups":["T.a",3]})",
       {.state = State::signed_, .isApple = true}},
  };
  for (const auto& [text, facts] : cases) EXPECT_EQ(withSidecar(text), facts) << text;
}

}  // namespace
}  // namespace rimvale
