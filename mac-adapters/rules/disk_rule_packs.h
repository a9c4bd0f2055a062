#ifndef TARVIK_MAC_ADAPTERS_RULES_DISK_RULE_PACKS_H_
#define TARVIK_MAC_ADAPTERS_RULES_DISK_RULE_PACKS_H_

#include <memory>
#include <optional>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/scan/rule_store.h"
#include "base/ed25519.h"

namespace tarvik {

// Installs rule packs into host folders. The staging folder "rules-incoming" beside the pack's
// folder is removed if present (a link there is removed, never followed) and made afresh; each
// file is created new inside it without following links and flushed to disk; then the staging
// folder is exchanged with the pack's folder in one rename (or renamed into place when there is
// none yet), and the old pack, now in the staging folder's place, is removed.
class DiskRulePackInstaller final : public RulePackInstalling {
 public:
  bool replace(const rimvale::ItemPath& folder, const std::string& rulesName,
               const base::Bytes& rules, const base::Bytes& manifest) override;
};

// The application's rule store over the host's disk: packs read through the host file system,
// installed by DiskRulePackInstaller, compiled by YaraMatcher. `folder` is "Rules" in the data
// folder, `builtin` the application's "Rules" resource folder, `key` the feed's key.
std::shared_ptr<RuleStore> diskRuleStore(const rimvale::ItemPath& folder,
                                         const rimvale::ItemPath& builtin,
                                         std::optional<base::Ed25519PublicKey> key);

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_RULES_DISK_RULE_PACKS_H_
