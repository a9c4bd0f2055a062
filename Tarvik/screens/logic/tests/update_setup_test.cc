// The update check is set up only by an https feed and a key of exactly 32 bytes.

#include "Tarvik/screens/logic/update_setup.h"

#include <gtest/gtest.h>

#include "base/base64.h"

namespace tarvik::screens {
namespace {

const std::string kFeed = "https://updates.invalid/tarvik/feed.xml";

// Fills the key with one repeated byte, so that length is the only thing that varies between keys.
std::string keyOf(std::size_t bytes) { return base::base64(base::Bytes(bytes, 7)); }

// A missing value leaves its key out of the dictionary, while an empty string is stored. The two
// are different inputs, and both must lead to no setup.
crandle::OwnerConfig configOf(std::optional<std::string> feed, std::optional<std::string> key) {
  base::PlistDictionary info;
  if (feed) info.insert_or_assign(std::string(crandle::OwnerConfig::kUpdateFeedURLKey), *feed);
  if (key) info.insert_or_assign(std::string(crandle::OwnerConfig::kUpdatePublicKeyKey), *key);
  return crandle::OwnerConfig(info);
}

TEST(UpdateSetupTest, NeedsAnHttpsFeedAndAWholeKey) {
  const auto setup = updateSetupOf(configOf(kFeed, keyOf(32)));
  ASSERT_TRUE(setup);
  EXPECT_EQ(setup->feed, kFeed);
  EXPECT_EQ(setup->key.raw, base::Ed25519PublicKey::fromRaw(base::Bytes(32, 7))->raw);

  const struct {
    std::optional<std::string> feed, key;
  } notSetUp[] = {
      {kFeed, std::nullopt},
      {std::nullopt, keyOf(32)},
      {"PLACEHOLDER", keyOf(32)},
      {"https://x/PLACEHOLDER/feed", keyOf(32)},
      {kFeed, "PLACEHOLDER"},
      {"", keyOf(32)},
      {kFeed, ""},
      {kFeed, keyOf(31)},
      {kFeed, keyOf(33)},
      {kFeed, keyOf(32) + "\n"},
      {"http://updates.invalid/feed.xml", keyOf(32)},
      {"https:///feed.xml", keyOf(32)},
      {"updates.invalid/feed.xml", keyOf(32)},
  };
  for (const auto& [feed, key] : notSetUp) {
    EXPECT_FALSE(updateSetupOf(configOf(feed, key)))
        << feed.value_or("(none)") << " " << key.value_or("(none)");
  }
}

}  // namespace
}  // namespace tarvik::screens
