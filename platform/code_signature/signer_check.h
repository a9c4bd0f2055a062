#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_SIGNER_CHECK_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_SIGNER_CHECK_H_

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "platform/code_signature/code_directory.h"
#include "platform/code_signature/signing_anchors.h"

namespace platform {

// Apple's own code is signed by leaves that this authority issues below an Apple root; other
// Apple-rooted leaves (those of developers) are not Apple's code.
inline constexpr std::string_view kAppleCodeSigningAuthority =
    "Apple Code Signing Certification Authority";
inline constexpr std::string_view kAppleOrganization = "Apple Inc.";

// What a CMS signature says of its signer, and whether it holds.
struct SignerCheck {
  // The CMS signature has one signer, signs the content given (detached), names every code
  // directory in its hash-agility attributes (namesEveryDirectory), and its leaf certificate
  // chains to an anchor. Certificate lifetimes are not checked, so code stays valid after its
  // certificate expires (a volume read offline is often older than its certificates).
  bool valid = false;
  // The leaf's subject common name, whether the signature holds or not; absent when the leaf
  // has none or it is not a clean UTF-8 text. The leaf's other names are not read: anyone can
  // make a certificate that names another developer's team.
  std::optional<std::string> commonName = {};
  // Valid, and Apple's own code: the chain ends at an anchor of the Apple set, and the leaf's
  // issuer is Apple's code-signing authority (kAppleCodeSigningAuthority of kAppleOrganization).
  bool apple = false;
  // Valid, and the chain ends at an anchor of the Apple set, whoever the leaf is.
  bool appleRooted = false;
  // For requirement tests, only when valid: the leaf's subject fields by short name ("CN",
  // "OU", "O", "C"; those that are clean UTF-8 texts), and the dotted OIDs of the extensions of
  // the leaf and of the certificate that issued it in the checked chain.
  std::map<std::string, std::string> leafSubject = {};
  std::set<std::string> leafExtensions = {};
  std::set<std::string> intermediateExtensions = {};
};

// Checks the DER CMS signature `cms` over `content` (the primary code directory), offline,
// against `anchors`; `directories` are the hashes of every code directory, the primary one first.
SignerCheck checkSigner(std::span<const std::uint8_t> cms, std::span<const std::uint8_t> content,
                        std::span<const DirectoryHash> directories, const SigningAnchors& anchors);

}  // namespace platform

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_SIGNER_CHECK_H_
