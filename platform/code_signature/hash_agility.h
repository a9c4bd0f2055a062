#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_HASH_AGILITY_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_HASH_AGILITY_H_

#include <openssl/cms.h>

#include <span>
#include <string_view>

#include "platform/code_signature/code_directory.h"

namespace platform {

// The signed attributes by which a CMS code signature names every code directory of its
// signature, the alternate ones too, while it signs only the primary one.
//   - kCodeDirectoryHashesPlist: one OCTET STRING holding an XML property list whose key
//     "cdhashes" lists each directory's hash cut to 20 bytes;
//   - kCodeDirectoryHashes: one value per directory, SEQUENCE { digest algorithm, OCTET STRING
//     digest }, the digest in full.
inline constexpr std::string_view kCodeDirectoryHashesPlist = "1.2.840.113635.100.9.1";
inline constexpr std::string_view kCodeDirectoryHashes = "1.2.840.113635.100.9.2";

// Whether the hash-agility attributes of `signer` name exactly the code directories of
// `directories` (the primary one first). Each attribute that is there must be given once,
// read cleanly and name every directory and no other. Without either attribute only a lone
// directory is covered: the one the CMS signature signs.
bool namesEveryDirectory(CMS_SignerInfo* signer, std::span<const DirectoryHash> directories);

}  // namespace platform

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_HASH_AGILITY_H_
