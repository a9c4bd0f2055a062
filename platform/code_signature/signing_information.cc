/*
 * Turns the slices of a program file into one verdict on its signature. Each slice is read on its
 * own, and unless it is ad hoc its CMS signature goes through checkSigner. The first slice
 * supplies the result, and the others can only confirm it or take its validity away. A requirement
 * test then gets its identity from that result, and gets none unless the signature was read and
 * holds.
 */
#include "platform/code_signature/signing_information.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "platform/code_signature/signer_check.h"

namespace platform {
namespace {

// The signing information of one slice.
SigningInformation readSlice(const FileBytes& file, const CodeSlice& slice,
                             const SigningAnchors& anchors) {
  EmbeddedSignature signature = readEmbeddedSignature(file, slice);
  SigningInformation information{.status = signature.status};
  if (signature.status != EmbeddedSignature::Status::read) return information;

  information.identifier = signature.codeDirectory.identifier;
  information.teamID = signature.codeDirectory.teamID;
  information.adHoc = signature.codeDirectory.adHoc();
  information.entitlements = std::move(signature.entitlements);
  // Ad hoc code has no signer to check, so a well-formed signature is enough; returning here
  // leaves `signer` empty and `apple` false.
  if (information.adHoc) {
    information.valid = signature.wellFormed;
    return information;
  }
  SignerCheck check =
      checkSigner(signature.cms, signature.codeDirectoryBlob, signature.directoryHashes, anchors);
  // Set before validity is settled, so a signer's name alone does not show that the signature
  // holds.
  information.signer = std::move(check.commonName);
  information.valid = signature.wellFormed && check.valid;
  information.apple = information.valid && check.apple;
  // A signer check can pass while the signature around it is malformed; the chain facts are then
  // held back.
  if (information.valid) {
    information.appleRooted = check.appleRooted;
    information.leafSubject = std::move(check.leafSubject);
    information.leafExtensions = std::move(check.leafExtensions);
    information.intermediateExtensions = std::move(check.intermediateExtensions);
  }
  return information;
}

// Whether two slices' signatures say the same of who signed them and whether it holds.
bool agree(const SigningInformation& a, const SigningInformation& b) {
  return a.status == b.status && a.teamID == b.teamID && a.signer == b.signer &&
         a.adHoc == b.adHoc && a.valid == b.valid && a.apple == b.apple;
}

}  // namespace

std::optional<CodeIdentity> codeIdentity(const SigningInformation& information) {
  if (information.status != EmbeddedSignature::Status::read || !information.valid) {
    return std::nullopt;
  }
  return CodeIdentity{.identifier = information.identifier,
                      .appleAnchor = information.apple,
                      .appleGenericAnchor = information.appleRooted,
                      .leafSubject = information.leafSubject,
                      .leafExtensions = information.leafExtensions,
                      .intermediateExtensions = information.intermediateExtensions,
                      .cdHash = std::nullopt};
}

SigningInformation readSigningInformation(std::span<const std::uint8_t> file,
                                          const SigningAnchors& anchors) {
  return readSigningInformation(FileBytes::inMemory(file), anchors);
}

SigningInformation readSigningInformation(const FileBytes& file, const SigningAnchors& anchors) {
  const CodeSlices slices = codeSlices(file);
  switch (slices.form) {
    case CodeSlices::Form::notCode:
      return {};
    case CodeSlices::Form::unrunnable:
      return {.status = EmbeddedSignature::Status::unreadable};
    case CodeSlices::Form::thin:
    case CodeSlices::Form::universal:
      break;
  }
  // Relies on codeSlices putting the slice a Mac runs first, and on at least one slice for these
  // two forms.
  SigningInformation running = readSlice(file, slices.slices.front(), anchors);
  for (std::size_t index = 1; index < slices.slices.size(); ++index) {
    if (agree(running, readSlice(file, slices.slices[index], anchors))) continue;
    // An unsigned first slice beside a signed one ends here, so a partly signed file is not
    // reported as simply unsigned.
    if (running.status != EmbeddedSignature::Status::read) {
      return {.status = EmbeddedSignature::Status::unreadable};
    }
    // The identifier, team and signer stay for display, but with `valid` cleared codeIdentity
    // returns nothing.
    running.valid = false;
    running.apple = false;
    break;
  }
  return running;
}

}  // namespace platform
