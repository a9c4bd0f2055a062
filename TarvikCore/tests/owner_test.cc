// The owner record: equality, hashing and its strict JSON form.

#include "TarvikCore/startup/owner.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tarvik {
namespace {

// Fills in every field, so a test can change or clear a single one and know that nothing else
// differs.
Owner app(Owner::How how) {
  return Owner{.kind = Owner::Kind::app,
               .name = "Maker",
               .bundleID = "com.maker.app",
               .path = rimvale::ItemPath("/Applications/Maker.app"),
               .how = how};
}

TEST(OwnerTest, JsonOfExactlyTheFieldsPresent) {
  const Owner full = app(Owner::How::label);
  EXPECT_EQ(base::compactJson(base::toJson(full)),
            R"({"kind":"app","name":"Maker","bundleID":"com.maker.app",)"
            R"("path":"/Applications/Maker.app","how":"label"})");
  EXPECT_EQ(base::fromJson<Owner>(base::toJson(full)), full);

  const Owner bare{.kind = Owner::Kind::app, .name = "Loose", .how = Owner::How::team};
  const base::Json json = base::toJson(bare);
  // Empty optional fields are left out of the JSON, not written as null.
  EXPECT_EQ(base::compactJson(json), R"({"kind":"app","name":"Loose","how":"team"})");
  EXPECT_EQ(base::fromJson<Owner>(json), bare);

  const Owner homebrew{
      .kind = Owner::Kind::homebrew, .name = "Homebrew", .how = Owner::How::homebrew};
  // Decoding is looser than encoding: null stands for an absent optional field, the order of keys
  // is free, and the unknown key "x" is ignored.
  EXPECT_EQ(
      base::fromJson<Owner>(base::Json::parse(
          R"({"how":"homebrew","bundleID":null,"path":null,"name":"Homebrew","kind":"homebrew","x":1})")),
      homebrew);
}

TEST(OwnerTest, StrictDecoding) {
  const base::Json json = base::toJson(app(Owner::How::inside));
  // The required fields. For these a null is refused just like a missing key.
  for (const char* key : {"kind", "name", "how"}) {
    base::Json missing = json;
    missing.erase(key);
    EXPECT_THROW(base::fromJson<Owner>(missing), base::DecodeError) << key;
    base::Json null = json;
    null[key] = nullptr;
    EXPECT_THROW(base::fromJson<Owner>(null), base::DecodeError) << key;
  }
  // The names of kinds and ways are matched exactly, so "App" and "Inside" fail. The optional
  // fields accept null but no value of another type.
  const std::pair<const char*, base::Json> bad[] = {{"kind", "App"},  {"how", "Inside"},
                                                    {"how", "owner"}, {"name", 3},
                                                    {"bundleID", 3},  {"path", false}};
  for (const auto& [key, value] : bad) {
    base::Json wrong = json;
    wrong[key] = value;
    EXPECT_THROW(base::fromJson<Owner>(wrong), base::DecodeError) << key;
  }
}

TEST(OwnerTest, EveryFieldCounts) {
  EXPECT_NE(app(Owner::How::label), app(Owner::How::team));
  Owner noPath = app(Owner::How::label);
  noPath.path.reset();
  Owner noID = app(Owner::How::label);
  noID.bundleID.reset();
  const std::unordered_set<Owner> owners = {app(Owner::How::label), app(Owner::How::team), noPath,
                                            noID, app(Owner::How::label)};
  // Five owners go in, but the first and the last are equal, so four remain.
  EXPECT_EQ(owners.size(), 4u);
}

TEST(OwnerTest, TextsCompareByCanonicalEquivalence) {
  Owner composed = app(Owner::How::inside);
  // One precomposed letter here, and below a plain "e" followed by a combining accent: different
  // bytes for the same text.
  composed.name = "Caf\u00E9";
  composed.bundleID = "com.caf\u00E9.app";
  Owner decomposed = app(Owner::How::inside);
  decomposed.name = "Cafe\u0301";
  decomposed.bundleID = "com.cafe\u0301.app";
  EXPECT_EQ(composed, decomposed);
  // Equal owners must hash alike, or an unordered set could keep both.
  EXPECT_EQ(std::hash<Owner>()(composed), std::hash<Owner>()(decomposed));
  // Dropping the accent altogether makes a different name: equivalence does not mean ignoring
  // accents.
  decomposed.name = "Cafe";
  EXPECT_NE(composed, decomposed);
}

}  // namespace
}  // namespace tarvik
