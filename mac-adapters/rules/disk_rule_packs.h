#ifndef TARVIK_MAC_ADAPTERS_RULES_DISK_RULE_PACKS_H_
#define TARVIK_MAC_ADAPTERS_RULES_DISK_RULE_PACKS_H_

#include <memory>
#include <optional>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/scan/rule_store.h"
#include "base/ed25519.h"
#include "platform/rooted_folder.h"

namespace tarvik {

// Installs rule packs into a rooted folder: every path is a path below it ("/Rules" its
// "Rules"), resolved as the folder resolves paths, so a link on the way never leads out of it.
// The staging folder "rules-incoming" beside the pack's folder is removed if present (a link
// there is removed, never followed) and made afresh; each file is created new inside it without
// following links and flushed to disk; then the staging folder is exchanged with the pack's
// folder in one rename (or renamed into place when there is none yet), and the old pack, now in
// the staging folder's place, is removed.
class DiskRulePackInstaller final : public RulePackInstalling {
 public:
  explicit DiskRulePackInstaller(platform::RootedFolder root) : root_(std::move(root)) {}

  bool replace(const rimvale::ItemPath& folder, const std::string& rulesName,
               const base::Bytes& rules, const base::Bytes& manifest) override;

 private:
  platform::RootedFolder root_;
};

// The application's rule store: the installed pack read from and installed into `state` (the
// folder that holds Tarvik's state, `folder` the path of "Rules" below it) by
// DiskRulePackInstaller, the built-in pack read from the host folder `builtin` (the
// application's "Rules" resource folder), compiled by YaraMatcher; `key` is the feed's key.
std::shared_ptr<RuleStore> diskRuleStore(const platform::RootedFolder& state,
                                         const rimvale::ItemPath& folder,
                                         const rimvale::ItemPath& builtin,
                                         std::optional<base::Ed25519PublicKey> key);

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_RULES_DISK_RULE_PACKS_H_
