#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_STRICT_CHECK_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_STRICT_CHECK_H_

// The full static check of a bundle's code signature, offline: what the system's strict
// validation of all architectures and nested code asks, beyond the basic check of
// readSigningInformation:
//   - the main executable (CFBundleExecutable of the Info.plist, in Contents/MacOS) has a valid
//     signature in every slice, and every page hash of every slice matches the code up to the
//     code limit;
//   - every slice's code directory seals the Info.plist (special slot 1) and the resource seal
//     Contents/_CodeSignature/CodeResources (slot 3) with their hashes;
//   - every file the seal's rules ("rules2") say is sealed is listed in "files2" and hashes so
//     ("hash2", SHA-256); none listed is missing unless optional, and none lies in a sealed
//     place without being listed; a link is sealed as its text ("symlink") and never followed;
//   - nested code the seal names ("cdhash") passes the same check, at most kNestingLimit deep,
//     and its primary code directory has that hash.
// A bundle without "Contents" is checked the same way from its own folder.

#include <cstddef>
#include <optional>

#include "platform/code_signature/bundle_tree.h"
#include "platform/code_signature/signing_anchors.h"
#include "platform/code_signature/signing_information.h"

namespace platform {

inline constexpr std::size_t kNestingLimit = 8;
// Resource seals and Info.plists larger than this are refused.
inline constexpr std::uint64_t kSealLimit = 16 * 1024 * 1024;

// The signing information of the bundle's main executable when the whole check passes; nothing
// when any part fails.
std::optional<SigningInformation> checkBundleStrictly(const BundleTree& tree,
                                                      const SigningAnchors& anchors);

// Whether the information is that of a Developer ID application signature: valid, not ad hoc,
// anchored at an Apple root, the leaf's issuer marked 1.2.840.113635.100.6.2.6 and the leaf
// 1.2.840.113635.100.6.1.13, the leaf's organizational unit `team`. With no team, any team the
// leaf names.
bool isDeveloperIdApplication(const SigningInformation& information,
                              std::optional<std::string_view> team);

}  // namespace platform

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_STRICT_CHECK_H_
