// UUID values: their text forms, random version-4 values and JSON.

#include "base/uuid.h"

#include <gtest/gtest.h>

#include <set>

namespace base {
namespace {

// Upper case on purpose: the tests compare it with written text, which is upper case whatever was
// parsed.
constexpr const char* kUUID = "5A0E3D1C-9B7F-4C2E-8D6A-1F2B3C4D5E6F";

TEST(UUIDTest, TellsTheTextForm) {
  EXPECT_TRUE(isUUID(kUUID));
  EXPECT_TRUE(isUUID("5a0e3d1c-9b7f-4c2e-8d6a-1f2b3c4d5e6f"));
  // The fourth text has the right length of 36 but its last dash one place late, so length and
  // digits alone do not decide.
  for (const char* text :
       {"5A0E3D1C9B7F4C2E8D6A1F2B3C4D5E6F", "5A0E3D1C-9B7F-4C2E-8D6A-1F2B3C4D5E6G",
        "{5A0E3D1C-9B7F-4C2E-8D6A-1F2B3C4D5E6F}", "5A0E3D1C-9B7F-4C2E-8D6A1-F2B3C4D5E6F",
        "5A0E3D1C-9B7F-4C2E-8D6A-1F2B3C4D5E6", "", "not-a-uuid"}) {
    EXPECT_FALSE(isUUID(text)) << text;
    EXPECT_EQ(UUID::parse(text), std::nullopt) << text;
  }
}

TEST(UUIDTest, ParsesEitherCaseAndWritesUpperCase) {
  const auto upper = UUID::parse(kUUID);
  const auto lower = UUID::parse("5a0e3d1c-9b7f-4c2e-8d6a-1f2b3c4d5e6f");
  ASSERT_TRUE(upper && lower);
  EXPECT_EQ(*upper, *lower);
  // Equal values must hash alike, or unordered containers would miss them.
  EXPECT_EQ(std::hash<UUID>()(*upper), std::hash<UUID>()(*lower));
  EXPECT_EQ(lower->text(), kUUID);
  EXPECT_EQ(upper->bytes()[0], 0x5A);
  EXPECT_EQ(upper->bytes()[15], 0x6F);
}

TEST(UUIDTest, RandomValuesAreVersionFourAndDiffer) {
  std::set<UUID> seen;
  for (int i = 0; i < 64; ++i) {
    const UUID uuid = UUID::random();
    // The high half of byte 6 is the version, and the top two bits of byte 8 are the variant,
    // binary 10.
    EXPECT_EQ(uuid.bytes()[6] >> 4, 4);
    EXPECT_EQ(uuid.bytes()[8] & 0xC0, 0x80);
    EXPECT_EQ(UUID::parse(uuid.text()), uuid);
    seen.insert(uuid);
  }
  // Random version-4 values have 122 free bits, so a repeat among 64 points to a broken generator.
  EXPECT_EQ(seen.size(), 64u);
}

TEST(UUIDTest, Json) {
  const UUID uuid = *UUID::parse("5a0e3d1c-9b7f-4c2e-8d6a-1f2b3c4d5e6f");
  EXPECT_EQ(compactJson(toJson(uuid)), std::string("\"") + kUUID + "\"");
  EXPECT_EQ(parseJsonAs<UUID>("\"5a0e3d1c-9b7f-4c2e-8d6a-1f2b3c4d5e6f\""), uuid);
  EXPECT_EQ(parseJsonAs<UUID>("\"5a0e3d1c\""), std::nullopt);
  EXPECT_EQ(parseJsonAs<UUID>("5"), std::nullopt);
}

}  // namespace
}  // namespace base
