#ifndef TARVIK_DEMO_DEMO_INVENTORY_H_
#define TARVIK_DEMO_DEMO_INVENTORY_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "RimvaleCore/bundles/sidecar_signatures.h"
#include "RimvaleCore/bundles/signature_facts.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/scan/rule_matcher.h"
#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/startup/traits.h"

namespace tarvik::demo {

// Signature facts of the demo Mac's files, all from sidecars: a bundle's own sidecar; else the
// sidecar folder of the file (sidecarOf); else, for a file inside a bundle's Contents, the
// nearest such bundle's sidecar, since a bundle's signature covers the code inside it.
// Unsigned when none has facts.
class DemoSignatures final : public rimvale::SignatureReading {
 public:
  explicit DemoSignatures(std::shared_ptr<const rimvale::FileSystem> fs)
      : sidecars_(std::move(fs)) {}

  rimvale::SignatureFacts signature(const rimvale::ItemPath& path) const override;

 private:
  rimvale::SidecarSignatures sidecars_;
};

// The extended attribute `name` of a demo Mac file, from its sidecar's attributes: a text, or
// the first non-empty text of a list. Nothing when the file has no such attribute.
std::optional<std::string> attributeOf(const rimvale::FileSystem& fs, const rimvale::ItemPath& file,
                                       std::string_view name);

// The inventory of the demo Mac laid out in `base`, read through `fs` (the confined disk of that
// folder, or anything serving the same host paths): the fixture roots of `base`, DemoSignatures,
// the apps of its application folders, the user's crontab, and download marks and provenance
// from the quarantine and where-from attributes in the sidecars (the demo Mac has no installer
// receipts). Without Full Disk Access.
//
// Everything the value reads goes through one cache of nodes, listings and contents that lives
// as long as the value, so the value shows one frozen picture (its apps are read at once, too):
// make a fresh one for every look.
Inventory demoMacInventory(const rimvale::ItemPath& base,
                           std::shared_ptr<const rimvale::FileSystem> fs,
                           std::shared_ptr<const TraitReading> traits = {},
                           std::shared_ptr<const RuleMatcher> matcher = {});

}  // namespace tarvik::demo

#endif  // TARVIK_DEMO_DEMO_INVENTORY_H_
