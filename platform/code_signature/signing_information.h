#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_SIGNING_INFORMATION_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_SIGNING_INFORMATION_H_

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "base/plist.h"
#include "platform/code_signature/embedded_signature.h"
#include "platform/code_signature/macho_file.h"
#include "platform/code_signature/requirement.h"
#include "platform/code_signature/signing_anchors.h"

namespace platform {

// What the embedded code signature of a Mach-O file says, and whether it holds, checked
// offline: the stand-in for asking the system about a program's static code.
//
// A universal file is judged as the system's check of all architectures does: by the slice a
// Mac runs (see codeSlices), and only when every other slice agrees with it: each is signed,
// ad hoc or not alike, by the same team and signer, and holds alike. Any difference, and a
// universal file that no Mac runs, leaves the file not valid and not Apple's: when the running
// slice's signature reads it keeps its facts, otherwise the status is `unreadable`.
struct SigningInformation {
  EmbeddedSignature::Status status = EmbeddedSignature::Status::none;
  // The rest is filled only when the status is `read`.
  // The code directory's team identifier, when its version has the field and it names one;
  // never taken from the certificate. Apple's own programs have none.
  std::optional<std::string> teamID = {};
  std::optional<std::string> signer = {};  // the leaf's common name; never for ad hoc code
  bool adHoc = false;                      // the code directory is flagged ad hoc
  // The basic check: the signature is well formed and, unless it is ad hoc, its CMS signature
  // signs the code directory and chains to an anchor. Neither the pages of code nor the
  // bundle's resources are hashed.
  bool valid = false;
  bool apple = false;  // valid, not ad hoc, and Apple's own code (see SignerCheck::apple)
  std::optional<base::PlistDictionary> entitlements = {};
  // What a requirement test asks of the code: the code directory's identifier, and, only for a
  // valid signature that is not ad hoc, what SignerCheck tells of its chain and leaf.
  std::string identifier = {};
  bool appleRooted = false;
  std::map<std::string, std::string> leafSubject = {};
  std::set<std::string> leafExtensions = {};
  std::set<std::string> intermediateExtensions = {};
};

// Reads and checks the signature of `file`: one code directory and one CMS signature per slice,
// at most kMaxSlices slices. An ad hoc signature is never checked against the anchors, and a
// CMS signature it may carry is not read.
SigningInformation readSigningInformation(const FileBytes& file, const SigningAnchors& anchors);
// The same for a file held in memory.
SigningInformation readSigningInformation(std::span<const std::uint8_t> file,
                                          const SigningAnchors& anchors);

// The identity a requirement is tested against, for code whose signature was read and holds:
// its identifier, `anchor apple` for Apple's own code, `anchor apple generic` for a chain to an
// Apple root, and the leaf's subject and the extensions of the leaf and its issuer (all empty
// for ad hoc code, which has no certificates). The cdhash is not told. Nothing for code that is
// unsigned or whose signature does not hold: such code meets no requirement and fails none.
std::optional<CodeIdentity> codeIdentity(const SigningInformation& information);

}  // namespace platform

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_SIGNING_INFORMATION_H_
