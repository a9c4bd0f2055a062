#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_SIGNER_REQUIREMENT_WRITER_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_SIGNER_REQUIREMENT_WRITER_H_

#include <string_view>

#include "base/bytes.h"

namespace platform::signing {

// Writers of compiled code requirements, for test files and the demo Mac; no reader uses them.
// Each function gives the bytes of one expression; `requirementBlob` wraps an expression into
// a blob.
namespace requirement {

base::Bytes identifier(std::string_view id);
base::Bytes appleAnchor();
base::Bytes appleGenericAnchor();
base::Bytes cdHash(const base::Bytes& hash);
// certificate <slot>[<field>] = "<value>", such as the leaf's "subject.OU".
base::Bytes certFieldEquals(int slot, std::string_view field, std::string_view value);
// certificate <slot>[field.<oid>] exists, with the OID's DER content bytes.
base::Bytes certMarker(int slot, const base::Bytes& oid);
base::Bytes both(const base::Bytes& a, const base::Bytes& b);
base::Bytes either(const base::Bytes& a, const base::Bytes& b);
base::Bytes negated(const base::Bytes& a);
// An operation code this reader does not know, without operands.
base::Bytes unknownOp();

}  // namespace requirement

base::Bytes requirementBlob(const base::Bytes& expression);

}  // namespace platform::signing

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_SIGNER_REQUIREMENT_WRITER_H_
