#ifndef TARVIK_RIMVALE_ADAPTERS_SIGNATURES_CODE_SIGNATURES_H_
#define TARVIK_RIMVALE_ADAPTERS_SIGNATURES_CODE_SIGNATURES_H_

#include <memory>
#include <optional>

#include "RimvaleCore/bundles/signature_facts.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "platform/code_signature/signing_anchors.h"
#include "platform/code_signature/signing_information.h"

namespace rimvale {

// Signature facts of the code signature embedded in a program's Mach-O file, read through a
// file system and checked offline against the given anchors.
//
// A bundle folder stands for its main executable: the name under "CFBundleExecutable" of
// Contents/Info.plist, in Contents/MacOS (or, for a bundle without Contents, of its own
// Info.plist, beside it). A name that is not one plain path component, a missing executable,
// an executable that is a link or lies in a folder reached through a link below the bundle
// gives `SignatureFacts::unsigned_`, so that a bundle cannot borrow the signature of another
// program.
//
// The facts:
//   - `unsigned` for anything that is not Mach-O code with a signature;
//   - `broken` with nothing else when the file's content or its signature cannot be read (a
//     pipe or a device named as a program is never opened and reads so), and with the team,
//     signer and groups of the running slice when it is read but does not hold (see
//     platform::SigningInformation: a universal file holds only when all its slices agree);
//   - `adHoc` for a sound ad hoc signature, with no signer, never tested against the anchors;
//   - `signed` otherwise, `isApple` when the code is Apple's own (SignerCheck::apple).
// `notarized` is always false: notarization cannot be checked offline. `groups` is the
// entitlement "com.apple.security.application-groups" when it is a list of texts.
//
// Only the executable's headers, load commands and signature are held in memory, so a program
// of any size is read; a part far into a large file is reached by reading the file up to it.
class CodeSignatures final : public SignatureReading {
 public:
  CodeSignatures(std::shared_ptr<const FileSystem> fs, platform::SigningAnchors anchors);

  // The facts of a program file or a bundle folder.
  SignatureFacts signature(const ItemPath& path) const override;
  // What a requirement is tested against for the same program (platform::codeIdentity);
  // nothing when it is no signed program or its signature does not hold.
  std::optional<platform::CodeIdentity> identity(const ItemPath& path) const;

  const std::shared_ptr<const FileSystem> fs;
  const platform::SigningAnchors anchors;

 private:
  // The main executable of the bundle at `path`.
  std::optional<ItemPath> executableOf(const ItemPath& bundle) const;
  // The signing information of the program file or the bundle's executable; nothing when there
  // is no such regular file, an unreadable status when its content cannot be read.
  std::optional<platform::SigningInformation> signingOf(const ItemPath& path) const;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_SIGNATURES_CODE_SIGNATURES_H_
