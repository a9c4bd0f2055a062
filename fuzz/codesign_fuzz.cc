// Feeds arbitrary bytes to the reader of embedded code signatures and to the offline check of
// what it reads. No anchors are given, so a CMS signature is parsed and verified but never
// trusted; the check must still answer without reading out of range.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/code_signature/signing_information.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const platform::SigningAnchors anchors;
  const platform::SigningInformation information =
      platform::readSigningInformation(std::span(data, size), anchors);
  if (information.apple && !information.valid) std::abort();
  if (information.status != platform::EmbeddedSignature::Status::read && information.teamID) {
    std::abort();
  }
  return 0;
}
