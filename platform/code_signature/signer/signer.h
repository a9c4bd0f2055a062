#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_SIGNER_SIGNER_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_SIGNER_SIGNER_H_

// The project's own small code signer, for the demo Mac's programs and for tests: it builds
// minimal Mach-O executables, thin and universal, signs them ad hoc or with a CMS signature by a
// certificate made at run time, and makes the certificates. Nothing it makes is kept: every key
// lives in memory for the run that made it. Failures inside the crypto library throw
// std::runtime_error.

#include <openssl/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "platform/code_signature/code_directory.h"
#include "platform/code_signature/macho_file.h"
#include "platform/code_signature/resource_rules.h"

namespace platform::signing {

// A certificate with its private key.
struct Identity {
  std::shared_ptr<X509> certificate = {};
  std::shared_ptr<EVP_PKEY> key = {};
  // The certificates above it, its issuer first and the root last; empty for a root.
  std::vector<std::shared_ptr<X509>> issuers = {};
};

// A self-signed root authority.
Identity makeRoot(std::string_view commonName);
// An intermediate authority issued by `issuer`. Each of `criticalExtensions` (dotted object
// identifiers) is added as a critical extension holding an ASN.1 NULL, as the marker extensions
// of real signing authorities and leaves are.
Identity makeAuthority(const Identity& issuer, std::string_view commonName,
                       std::string_view organization,
                       const std::vector<std::string>& criticalExtensions = {});
// A code-signing leaf issued by `issuer`, with a team as its organizational unit when given.
Identity makeLeaf(const Identity& issuer, std::string_view commonName,
                  std::optional<std::string_view> organizationalUnit,
                  const std::vector<std::string>& criticalExtensions = {});
// The identity's own certificate as PEM.
std::string certificatePem(const Identity& identity);

// How to sign an executable.
struct Signing {
  std::string identifier = "com.example.tool";
  std::optional<std::string> teamID = {};
  std::uint32_t flags = 0;                       // kCodeDirectoryAdHoc, kCodeDirectoryLinkerSigned
  std::optional<std::string> entitlements = {};  // the XML entitlements, sealed in slot 5
  // The leaf that signs the code directory with CMS; none for ad hoc code, whose signature then
  // carries an empty CMS wrapper as the linker's and signing tools' ad hoc signatures do.
  const Identity* signer = nullptr;
  std::uint8_t hashType = kHashSha256;
  // Alternate code directories (slots 0x1000 on), one per hash type, hashing the same code and
  // sealing the same parts, as signing tools add beside a primary directory of SHA-1.
  std::vector<std::uint8_t> alternateHashTypes = {};
  // Which code directories the CMS signature's hash-agility attributes (both of them) name:
  // all, as real signatures do; all but the last alternate; or no attribute at all.
  enum class Agility { namesAll, leavesOneOut, none };
  Agility agility = Agility::namesAll;
  std::uint32_t cpuType = kCpuTypeArm64;
  std::size_t codeSize = 6000;  // bytes of made-up code after the header
  // The bundle files the code directory seals by their hashes: the Info.plist (special slot 1)
  // and the resource seal, Contents/_CodeSignature/CodeResources (special slot 3).
  std::optional<base::Bytes> infoPlist = {};
  std::optional<base::Bytes> resourceSeal = {};
};

// A thin 64-bit little-endian executable without a signature.
base::Bytes unsignedMachO(std::uint32_t cpuType = kCpuTypeArm64, std::size_t codeSize = 6000);
// A thin 64-bit little-endian executable with an embedded signature: a code directory (version
// 0x20400, 4096-byte pages) that hashes every page of code and seals the requirements and the
// entitlements, its alternates, and the CMS signature when `signing.signer` is given, which
// signs the primary directory and names every directory in its hash-agility attributes.
base::Bytes signedMachO(const Signing& signing);
// A universal file of the given thin files in their order, each entry's CPU type taken from
// its slice, each slice aligned to 2^alignment bytes.
base::Bytes universalMachO(const std::vector<base::Bytes>& slices, std::uint32_t alignment = 14);

// The resource rules of the bundles the signer seals, in the shape of a signing tool's.
const std::vector<ResourceRule>& testResourceRules();

// Signs the bundle laid out in the host folder `bundle` (Contents/Info.plist naming its
// CFBundleExecutable, and any other files): the bundles at the paths `nested` (below Contents)
// are signed first the same way, each under the identifier of its own Info.plist's
// CFBundleIdentifier; then Contents/_CodeSignature/CodeResources is written, sealing every
// other file, link and nested bundle by testResourceRules(), and the executable
// is written in Contents/MacOS as a made-up program of `signing` that seals the Info.plist and
// that resource seal.
void signBundle(const std::string& bundle, Signing signing,
                const std::vector<std::string>& nested = {});

}  // namespace platform::signing

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_SIGNER_SIGNER_H_
