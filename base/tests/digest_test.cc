/*
 * Checks SHA-256 against known digests, through the one-shot functions for text and bytes and
 * through the streaming object. The streaming test feeds three messages to one object in turn,
 * which works because finish both returns the digest and resets the state. Digests are compared as
 * lowercase hex, so the hex writer has a test of its own.
 */
#include "base/digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace base {
namespace {

constexpr const char* kEmpty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr const char* kAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr const char* kMillionA =
    "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";

TEST(DigestTest, KnownAnswers) {
  EXPECT_EQ(sha256Hex(""), kEmpty);
  EXPECT_EQ(sha256Hex("abc"), kAbc);
  EXPECT_EQ(sha256Hex(bytesOf("abc")), kAbc);
  EXPECT_EQ(sha256Hex(Bytes{}), kEmpty);
  EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  const Bytes digest = sha256("abc");
  ASSERT_EQ(digest.size(), 32u);
  EXPECT_EQ(digest.front(), 0xBA);
  EXPECT_EQ(digest.back(), 0xAD);
}

TEST(DigestTest, StreamingMatchesOneShotAndStartsAfresh) {
  const std::string million(1'000'000, 'a');
  // Piece sizes run 1, 4, 13, 40, 121, 364, 96 and so on; std::min trims the last to what is left.
  Sha256 hash;
  // Uneven pieces, so that they straddle the 64-byte blocks.
  for (std::size_t at = 0, piece = 1; at < million.size(); at += piece, piece = piece * 3 % 997 + 1)
    hash.update(million.data() + at, std::min(piece, million.size() - at));
  EXPECT_EQ(hexLower(hash.finish()), kMillionA);

  hash.update("ab", 2);
  hash.update("c", 1);
  EXPECT_EQ(hexLower(hash.finish()), kAbc);
  // With no update since the last finish, the digest is that of the empty message.
  EXPECT_EQ(hexLower(hash.finish()), kEmpty);
}

TEST(DigestTest, HexLower) {
  EXPECT_EQ(hexLower({}), "");
  EXPECT_EQ(hexLower({0x00, 0x0F, 0xA5, 0xFF}), "000fa5ff");
}

}  // namespace
}  // namespace base
