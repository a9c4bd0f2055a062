// Base64, HMAC-SHA256 and the helpers for secrets.

#include <gtest/gtest.h>

#include "base/base64.h"
#include "base/digest.h"
#include "base/hmac.h"
#include "base/secrets.h"

namespace base {
namespace {

TEST(Base64Test, EncodesAndDecodesWithPadding) {
  // The lengths run through every remainder modulo three: one leftover byte gives two padding
  // signs, two give one, none gives none. The bytes ff fe fd split into the six-bit values 63, 63,
  // 59 and 61, so "//79" fixes the standard alphabet with its slash.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"\xff\xfe\xfd", "//79"},
      {R"({"items":[]})", "eyJpdGVtcyI6W119"}};
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base64(bytesOf(plain)), encoded);
    EXPECT_EQ(fromBase64(encoded), bytesOf(plain)) << encoded;
  }
}

TEST(Base64Test, ReadsStrictly) {
  // Refused are missing or misplaced padding, blanks and line ends, the URL-safe signs "-" and
  // "_", and two padded texts joined together.
  for (const char* text :
       {"Zg=", "Zg", "Zm9v\n", "Zm 9v", "Zg=a", "Z===", "====", "Zm9v*A==", "Zm-_", "Zg==Zg=="}) {
    EXPECT_EQ(fromBase64(text), std::nullopt) << text;
  }
}

TEST(HmacTest, KnownAnswers) {
  // RFC 4231, test cases 1 and 2.
  EXPECT_EQ(hexLower(hmacSha256(Bytes(20, 0x0b), bytesOf("Hi There"))),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  EXPECT_EQ(hexLower(hmacSha256(bytesOf("Jefe"), bytesOf("what do ya want for nothing?"))),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // An empty message and an empty key.
  EXPECT_EQ(hexLower(hmacSha256({}, {})),
            "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(SecretsTest, RandomBytesComparisonAndWiping) {
  const auto first = secureRandomBytes(32);
  const auto second = secureRandomBytes(32);
  // Both draws are dereferenced below, so a failed one has to end the test here.
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->size(), 32u);
  // Two draws of 256 random bits agree with negligible probability, so equality means a broken
  // generator.
  EXPECT_NE(*first, *second);

  EXPECT_TRUE(constantTimeEqual(*first, *first));
  EXPECT_FALSE(constantTimeEqual(*first, *second));
  // A 31-byte prefix of the same bytes still counts as unequal.
  EXPECT_FALSE(constantTimeEqual(*first, Bytes(first->begin(), first->end() - 1)));
  EXPECT_TRUE(constantTimeEqual(Bytes(), Bytes()));

  Bytes secret = *first;
  // Wiping overwrites in place and keeps the size: 32 zero bytes remain, not an empty vector.
  wipe(secret);
  EXPECT_EQ(secret, Bytes(32, 0));
}

}  // namespace
}  // namespace base
