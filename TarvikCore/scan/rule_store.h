#ifndef TARVIK_TARVIKCORE_SCAN_RULE_STORE_H_
#define TARVIK_TARVIKCORE_SCAN_RULE_STORE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/scan/rule_compiling.h"
#include "TarvikCore/scan/rule_matcher.h"
#include "TarvikCore/scan/rule_pack.h"
#include "base/bytes.h"
#include "base/ed25519.h"
#include "base/mutex.h"

namespace tarvik {

// Puts an accepted rule pack in place on disk.
class RulePackInstalling {
 public:
  virtual ~RulePackInstalling() = default;

  // Makes `folder` hold the pack's two files: the rules under `rulesName` (a plain name) and
  // `manifest` as "manifest.json", both written exactly as given. They are written into a
  // staging folder "rules-incoming" beside `folder`, made afresh, and the staging folder then
  // takes `folder`'s place in one step, so a reader sees the old pack or the new one whole.
  // False when anything fails; `folder` then still holds the pack it held.
  virtual bool replace(const rimvale::ItemPath& folder, const std::string& rulesName,
                       const base::Bytes& rules, const base::Bytes& manifest) = 0;
};

// The application's rule packs: the built-in pack that ships with the application and the pack
// the rule feed brought, installed into the data folder. The installed pack is used only while
// it is newer than the built-in one and signed by the feed's key. Every operation may be called
// from any thread; installs run one at a time.
class RuleStore {
 public:
  // Reads of "manifest.json" and of a rules file stop here; a longer file fails its digest.
  static constexpr std::size_t kManifestLimit = 1024 * 1024;
  static constexpr std::size_t kRulesLimit = 64 * 1024 * 1024;

  // A pack as read from its folder: the manifest and the rules file's bytes.
  struct Pack {
    RulePack pack;
    base::Bytes rules;
  };

  // The compiled matcher of the pack in use, with that pack's version.
  struct Compiled {
    std::int64_t version;
    std::shared_ptr<const RuleMatcher> matcher;
  };

  // `folder`: the installed pack's folder ("Rules" in the data folder) in `files`, which the
  // installer writes; `builtin`: the built-in pack's folder in `builtinFiles`; `key`: the feed's
  // key, without which installed packs are ignored. Touches no file.
  RuleStore(std::shared_ptr<const rimvale::FileSystem> files,
            std::shared_ptr<RulePackInstalling> installer, RuleCompiling compile,
            rimvale::ItemPath folder, std::shared_ptr<const rimvale::FileSystem> builtinFiles,
            rimvale::ItemPath builtin, std::optional<base::Ed25519PublicKey> key);

  // The pack in use, read from disk on every call: the installed pack when it reads, matches
  // its digest, is signed by the key and has a version above the built-in pack's (above 0 when
  // there is none); else the built-in pack when it reads and matches its digest (its signature
  // is not checked); else nothing.
  std::optional<Pack> current() const;

  // The matcher of the current pack, compiled once per pack version. Fails with "no rules"
  // when there is no current pack or its rules are not UTF-8, and with the engine's message
  // when they do not compile.
  std::variant<Compiled, RuleCompileFailure> matcher();

  // Vets a downloaded pack with RulePack::accept against the version in use (0 when none) and
  // compiles it as the last test; then installs it. Gives the accepted manifest, any refusal of
  // `accept` unchanged (nothing on disk changes), or `notSaved` when writing failed.
  std::variant<RulePack, RulePack::Refusal> install(const base::Bytes& manifest,
                                                    const base::Bytes& rules,
                                                    const base::Ed25519PublicKey& key,
                                                    std::string_view appVersion);

 private:
  // The pack of one folder of `files`, its signature checked with `key_` when `verify` is set.
  std::optional<Pack> readPack(const rimvale::FileSystem& files, const rimvale::ItemPath& folder,
                               bool verify) const;

  std::shared_ptr<const rimvale::FileSystem> files_;
  std::shared_ptr<const rimvale::FileSystem> builtinFiles_;
  std::shared_ptr<RulePackInstalling> installer_;
  RuleCompiling compile_;
  rimvale::ItemPath folder_;
  rimvale::ItemPath builtin_;
  std::optional<base::Ed25519PublicKey> key_;
  base::Mutex lock_;
  std::optional<Compiled> compiled_ TARVIK_GUARDED_BY(lock_);
  base::Mutex installing_;  // one install at a time
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_SCAN_RULE_STORE_H_
