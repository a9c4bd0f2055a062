#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_SIGNER_CHECK_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_SIGNER_CHECK_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/code_signature/signing_anchors.h"

namespace platform {

// Apple's own code is signed by leaves that this authority issues below an Apple root; other
// Apple-rooted leaves (those of developers) are not Apple's code.
inline constexpr std::string_view kAppleCodeSigningAuthority =
    "Apple Code Signing Certification Authority";
inline constexpr std::string_view kAppleOrganization = "Apple Inc.";

// What a CMS signature says of its signer, and whether it holds.
struct SignerCheck {
  // The CMS signature has one signer, signs the content given (detached), and its leaf
  // certificate chains to an anchor. Certificate lifetimes are not checked, so code stays valid
  // after its certificate expires (a volume read offline is often older than its certificates).
  bool valid = false;
  // The leaf's subject common name and organizational unit (a developer's team), whether the
  // signature holds or not; each absent when the leaf has none or it is not a clean UTF-8 text.
  std::optional<std::string> commonName = {};
  std::optional<std::string> organizationalUnit = {};
  // Valid, and Apple's own code: the chain ends at an anchor of the Apple set, and the leaf's
  // issuer is Apple's code-signing authority (kAppleCodeSigningAuthority of kAppleOrganization).
  bool apple = false;
};

// Checks the DER CMS signature `cms` over `content`, offline, against `anchors`.
SignerCheck checkSigner(std::span<const std::uint8_t> cms, std::span<const std::uint8_t> content,
                        const SigningAnchors& anchors);

}  // namespace platform

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_SIGNER_CHECK_H_
