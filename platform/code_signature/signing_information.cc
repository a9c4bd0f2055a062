#include "platform/code_signature/signing_information.h"

#include <cstdint>
#include <span>
#include <utility>

#include "platform/code_signature/signer_check.h"

namespace platform {

SigningInformation readSigningInformation(std::span<const std::uint8_t> file,
                                          const SigningAnchors& anchors) {
  return readSigningInformation(FileBytes::inMemory(file), anchors);
}

SigningInformation readSigningInformation(const FileBytes& file, const SigningAnchors& anchors) {
  EmbeddedSignature signature = readEmbeddedSignature(file);
  SigningInformation information{.status = signature.status};
  if (signature.status != EmbeddedSignature::Status::read) return information;

  information.teamID = signature.codeDirectory.teamID;
  information.adHoc = signature.codeDirectory.adHoc();
  information.entitlements = std::move(signature.entitlements);
  if (information.adHoc) {
    information.valid = signature.wellFormed;
    return information;
  }
  SignerCheck check = checkSigner(signature.cms, signature.codeDirectoryBlob, anchors);
  if (!information.teamID) information.teamID = std::move(check.organizationalUnit);
  information.signer = std::move(check.commonName);
  information.valid = signature.wellFormed && check.valid;
  information.apple = information.valid && check.apple;
  return information;
}

}  // namespace platform
