#ifndef TARVIK_BENCH_PROGRAM_LOOK_H_
#define TARVIK_BENCH_PROGRAM_LOOK_H_

// The look at the startup items as the program makes it, for the benchmarks that time or weigh
// it: the live inventory of a Mac with the built-in trait rules and the built-in rule pack.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <variant>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/scan/rule_store.h"
#include "mac-adapters/mac/live_mac.h"
#include "mac-adapters/rules/disk_rule_packs.h"
#include "mac-adapters/rules/yara_traits.h"
#include "platform/rooted_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik::bench {

// The trait reader and rule matcher a look is given.
struct Readers {
  std::shared_ptr<const TraitReading> traits;
  std::shared_ptr<const RuleMatcher> matcher;
};

// As the program passes them: the built-in trait rules and the built-in rule pack of
// TARVIK_RULES_FOLDER, compiled once. Aborts when either is missing, since the look would then
// be a lighter one.
inline const Readers& programReaders() {
  static const Readers readers = [] {
    const rimvale::ItemPath builtin(TARVIK_RULES_FOLDER);
    const auto store =
        diskRuleStore(platform::RootedFolder::open("/", platform::Resolution::anywhere).value(),
                      rimvale::ItemPath("/nonexistent/tarvik-bench/Rules"), builtin, std::nullopt);
    const auto compiled = store->matcher();
    const auto* rules = std::get_if<RuleStore::Compiled>(&compiled);
    Readers made{.traits = YaraTraits::builtIn(*rimvale::DiskFileSystem::host(), builtin),
                 .matcher = rules ? rules->matcher : nullptr};
    if (!made.traits || !made.matcher) {
      std::fprintf(stderr, "the built-in rules in %s do not compile\n", TARVIK_RULES_FOLDER);
      std::abort();
    }
    return made;
  }();
  return readers;
}

// The live inventory of one look of `mac`, which the program holds from its launch on.
inline Inventory inventoryOf(const LiveMac& mac, std::shared_ptr<const rimvale::FileSystem> disk,
                             const Readers& readers = programReaders()) {
  return mac.inventory(std::move(disk), readers.traits, readers.matcher, true);
}

// The look as the program makes it: the live inventory of the Mac with all its facts.
inline std::vector<StartupItem> lookAt(const LiveMac& mac,
                                       std::shared_ptr<const rimvale::FileSystem> disk,
                                       const Readers& readers = programReaders()) {
  return inventoryOf(mac, std::move(disk), readers).items();
}

}  // namespace tarvik::bench

#endif  // TARVIK_BENCH_PROGRAM_LOOK_H_
