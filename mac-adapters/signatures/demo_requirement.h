#ifndef TARVIK_MAC_ADAPTERS_SIGNATURES_DEMO_REQUIREMENT_H_
#define TARVIK_MAC_ADAPTERS_SIGNATURES_DEMO_REQUIREMENT_H_

#include <memory>
#include <optional>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "base/bytes.h"
#include "platform/code_signature/requirement.h"

namespace tarvik {

// What the demo Mac's sidecar facts tell of a program's identity, for testing requirements:
// the identifier is the bundle's CFBundleIdentifier; `anchor apple` is the sidecar's "apple";
// `anchor apple generic` holds for a signed program; the leaf's subject OU and CN are the team
// and the signer; a signer beginning "Developer ID Application:" carries the Developer ID
// markers of the leaf and the intermediate. The cdhash cannot be told.
platform::CodeIdentity demoCodeIdentity(const std::shared_ptr<const rimvale::FileSystem>& fs,
                                        const rimvale::ItemPath& path);

// Whether the program at `path` meets the compiled requirement, by those facts.
std::optional<bool> demoRequirementHolds(const std::shared_ptr<const rimvale::FileSystem>& fs,
                                         const base::Bytes& requirement,
                                         const rimvale::ItemPath& path);

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_SIGNATURES_DEMO_REQUIREMENT_H_
