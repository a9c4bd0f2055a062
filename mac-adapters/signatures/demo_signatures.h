#ifndef TARVIK_MAC_ADAPTERS_SIGNATURES_DEMO_SIGNATURES_H_
#define TARVIK_MAC_ADAPTERS_SIGNATURES_DEMO_SIGNATURES_H_

#include <memory>

#include "RimvaleCore/bundles/sidecar_signatures.h"
#include "RimvaleCore/bundles/signature_facts.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"

namespace tarvik {

// Signature facts of the demo Mac's files, all from sidecars: a bundle's own sidecar; else the
// sidecar folder of the file (sidecarOf); else, for a file inside a bundle's Contents,
// the nearest such bundle's sidecar, since a bundle's signature covers the code inside it.
// Unsigned when none has facts.
class DemoSignatures final : public rimvale::SignatureReading {
 public:
  explicit DemoSignatures(std::shared_ptr<const rimvale::FileSystem> fs)
      : sidecars_(std::move(fs)) {}

  rimvale::SignatureFacts signature(const rimvale::ItemPath& path) const override;

 private:
  rimvale::SidecarSignatures sidecars_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_SIGNATURES_DEMO_SIGNATURES_H_
