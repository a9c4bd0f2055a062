#ifndef TARVIK_RIMVALECORE_BUNDLES_SIDECAR_SIGNATURES_H_
#define TARVIK_RIMVALECORE_BUNDLES_SIDECAR_SIGNATURES_H_

#include <memory>
#include <string_view>

#include "RimvaleCore/bundles/signature_facts.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"

namespace rimvale {

// Signature facts taken from a small JSON file inside a bundle,
// "Contents/Resources/fixture-signature.json", instead of from a code signature:
//
//   {"team": "T", "signer": "...", "apple": false, "notarized": true, "groups": ["T.shared"],
//    "identifier": "com.apple.sh"}
//
// Every key is optional; a key of another type counts as absent (false, an empty list);
// "identifier" is kept only with "apple" true. The
// state is `signed` with a team or with "apple" true, else `adHoc`; a bundle without a readable
// JSON object there is `SignatureFacts::unsigned_`.
//
// A sidecar can claim anything about a bundle: nothing checks it against the code. It is the
// demo Mac's way of carrying signature facts and is used only for the demo layout; a mounted
// Mac gets the code-signature reader.
class SidecarSignatures final : public SignatureReading {
 public:
  static constexpr std::string_view file = "fixture-signature.json";

  explicit SidecarSignatures(std::shared_ptr<const FileSystem> fs);

  // The facts of the sidecar file of the bundle at `path`.
  SignatureFacts signature(const ItemPath& path) const override;

  const std::shared_ptr<const FileSystem> fs;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_BUNDLES_SIDECAR_SIGNATURES_H_
