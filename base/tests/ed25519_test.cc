/*
 * Checks Ed25519 signing and verifying with a published vector and with fresh random keys. The
 * vector goes from raw private key to public key to signature, each compared with fixed hex, and
 * ends with a verification. The second test starts from one valid signature and changes the
 * message, the key or the signature's length, each of which has to make verification fail.
 */
#include "base/ed25519.h"

#include <gtest/gtest.h>

#include "base/digest.h"

namespace base {
namespace {

// Reads two digits per byte, so "72" gives 0x72. An odd last digit is dropped, and std::stoi
// throws where a pair does not start with a hex digit.
Bytes hexBytes(std::string_view hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

// RFC 8032, section 7.1, test 2: a one-byte message.
TEST(Ed25519Test, SignsAndVerifiesTheStandardVector) {
  const auto key = Ed25519PrivateKey::fromRaw(
      hexBytes("4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb"));
  ASSERT_TRUE(key);
  const auto publicKey = key->publicKey();
  ASSERT_TRUE(publicKey);
  EXPECT_EQ(hexLower(Bytes(publicKey->raw.begin(), publicKey->raw.end())),
            "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
  const Bytes message{0x72};
  // Ed25519 signatures are deterministic, so the result can be compared with fixed text.
  const auto signature = signEd25519(*key, message);
  ASSERT_TRUE(signature);
  EXPECT_EQ(hexLower(*signature),
            "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
            "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
  EXPECT_TRUE(verifyEd25519(*publicKey, message, *signature));
}

TEST(Ed25519Test, RefusesOtherMessagesKeysAndShapes) {
  const auto key = Ed25519PrivateKey::generate();
  const auto other = Ed25519PrivateKey::generate();
  ASSERT_TRUE(key && other);
  const Bytes message = bytesOf("pack");
  const Bytes signature = signEd25519(*key, message).value();
  EXPECT_FALSE(verifyEd25519(*key->publicKey(), bytesOf("pack!"), signature));
  EXPECT_FALSE(verifyEd25519(*other->publicKey(), message, signature));
  // One byte short of the full 64 is refused, as is the empty signature below.
  EXPECT_FALSE(
      verifyEd25519(*key->publicKey(), message, Bytes(signature.begin(), signature.end() - 1)));
  EXPECT_FALSE(verifyEd25519(*key->publicKey(), message, {}));
  // A raw public key is 32 bytes long; one byte less or more is refused.
  EXPECT_FALSE(Ed25519PublicKey::fromRaw(Bytes(31)));
  EXPECT_FALSE(Ed25519PublicKey::fromRaw(Bytes(33)));
  EXPECT_TRUE(Ed25519PublicKey::fromRaw(Bytes(32)));
}

}  // namespace
}  // namespace base
