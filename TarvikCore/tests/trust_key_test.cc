// The trust key made and kept in a secret store.

#include "TarvikCore/trust/trust_key.h"

#include <gtest/gtest.h>

#include "TarvikCore/tests/memory_secret_store.h"

namespace tarvik {
namespace {

using testing::MemorySecretStore;

// A TrustKey is asked for by name from a store held in memory, and the tests look at both the key
// given back and what the store then holds. The first call creates the item under this pair and
// later calls read it again. A stored secret of the wrong length or a store out of reach gives no
// key.
const std::pair<std::string, std::string> kItem{"Tarvik trusted list", "com.example.tarvik"};

TEST(TrustKeyTest, TheFirstCallMakesAndKeepsAKeyThatLaterCallsGiveBack) {
  MemorySecretStore store;
  const auto first = TrustKey::fromStore(store, kItem.second);
  ASSERT_TRUE(first.has_value());
  ASSERT_EQ(store.items.size(), 1u);
  const auto& kept = store.items.at(kItem);
  EXPECT_EQ(kept.label, "Tarvik trusted list");
  // The stored secret is the key's bytes themselves, with nothing added, which is what lets a
  // later call rebuild the same key.
  EXPECT_EQ(kept.secret, base::Bytes(first->bytes().begin(), first->bytes().end()));

  EXPECT_EQ(TrustKey::fromStore(store, kItem.second), first);

  const auto other = TrustKey::fromStore(store, "another");
  ASSERT_TRUE(other.has_value());
  // Each name gets a key of its own, so a list sealed under one can't be opened with the other.
  EXPECT_NE(*other, *first);
  EXPECT_EQ(store.items.size(), 2u);
}

TEST(TrustKeyTest, AnItemOfAnotherLengthGivesNoKeyAndStaysAsItIs) {
  MemorySecretStore store;
  store.items[kItem] = {.label = "old", .secret = base::Bytes(16, 7)};
  EXPECT_EQ(TrustKey::fromStore(store, kItem.second), std::nullopt);
  // Asked twice, because a first call that replaced the 16-byte secret would let the second one
  // succeed. Overwriting would lose a key that something may still depend on.
  EXPECT_EQ(TrustKey::fromStore(store, kItem.second), std::nullopt);
  EXPECT_EQ(store.items.at(kItem).secret, base::Bytes(16, 7));
}

TEST(TrustKeyTest, AStoreThatCannotBeReachedGivesNoKey) {
  MemorySecretStore store;
  store.reachable = false;
  EXPECT_EQ(TrustKey::fromStore(store, kItem.second), std::nullopt);
}

TEST(TrustKeyTest, OnlyExactlyThirtyTwoBytesMakeAKey) {
  // Lengths 31 and 33 stand on either side of the limit: bytes are neither padded nor cut to fit.
  EXPECT_TRUE(TrustKey::fromBytes(base::Bytes(32, 1)).has_value());
  EXPECT_FALSE(TrustKey::fromBytes(base::Bytes(31, 1)).has_value());
  EXPECT_FALSE(TrustKey::fromBytes(base::Bytes(33, 1)).has_value());
}

}  // namespace
}  // namespace tarvik
