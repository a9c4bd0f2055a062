#ifndef TARVIK_RIMVALECORE_UPDATES_ED_DSA_H_
#define TARVIK_RIMVALECORE_UPDATES_ED_DSA_H_

// The maker's signature over an update archive.

#include <string_view>

#include "base/bytes.h"

namespace rimvale::EdDSA {

// Whether `signature` (Base64) is a valid Ed25519 signature of `data` by `key` (Base64 of the
// 32 raw bytes of a public key). Both texts are read strictly: nothing ignored, padding
// required. False for anything that does not decode or is not a key.
bool valid(std::string_view signature, const base::Bytes& data, std::string_view key);

}  // namespace rimvale::EdDSA

#endif  // TARVIK_RIMVALECORE_UPDATES_ED_DSA_H_
