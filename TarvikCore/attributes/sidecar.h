#ifndef TARVIK_TARVIKCORE_ATTRIBUTES_SIDECAR_H_
#define TARVIK_TARVIKCORE_ATTRIBUTES_SIDECAR_H_

// Where the demo Mac keeps what its files cannot carry on the host's file system: the folder
// ".<name>.sidecar" beside the file, holding
//   - Contents/Resources/fixture-signature.json: the file's signature facts, in the sidecar
//     form of a bundle (rimvale::SidecarSignatures);
//   - attributes.json: the file's extended attributes, one JSON object from attribute name to
//     value: a text ("com.apple.quarantine"), a list of texts
//     ("com.apple.metadata:kMDItemWhereFroms") or a number, a date in seconds since 1970
//     ("com.apple.lastuseddate#PS").
// Either may be missing. The demo's layout writes them and the demo Mac's readers read them.

#include <string_view>

#include "RimvaleCore/files/item_path.h"

namespace tarvik {

rimvale::ItemPath sidecarOf(const rimvale::ItemPath& file);
// The file `name` (one component) inside the sidecar of `file`: sidecarOf(file).appending(name),
// made in one piece, as it is asked for every file whose attributes are read.
rimvale::ItemPath sidecarFileOf(const rimvale::ItemPath& file, std::string_view name);
inline constexpr std::string_view kSidecarAttributesFile = "attributes.json";

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_ATTRIBUTES_SIDECAR_H_
