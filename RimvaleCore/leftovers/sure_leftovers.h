#ifndef TARVIK_RIMVALECORE_LEFTOVERS_SURE_LEFTOVERS_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_SURE_LEFTOVERS_H_

// Which leftovers of removed apps are sure enough to remove at once, by eight tests in a fixed
// order, and the apps they came from. Made for one judgement: it captures the user's Trash and
// the removed apps when made and never refreshes them. It reads through the file system on the
// caller's thread and writes nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RimvaleCore/apps/installed_apps.h"
#include "RimvaleCore/bundles/signature_facts.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/roots.h"
#include "RimvaleCore/leftovers/labels.h"
#include "RimvaleCore/leftovers/match.h"
#include "RimvaleCore/leftovers/receipts.h"
#include "RimvaleCore/leftovers/removed_app.h"
#include "RimvaleCore/leftovers/safety.h"
#include "base/date.h"

namespace rimvale {

class SureLeftovers {
 public:
  // A sure leftover changed nothing inside it for longer than this many seconds.
  static constexpr double minimumAge = 2592000;
  // A tree with more entries below it than this is too large to judge.
  static constexpr int kEntryLimit = 2000;
  // The kinds a sure leftover may have.
  static const std::set<Kind>& kinds();

  struct Split {
    std::vector<Match> sure;
    std::vector<Match> unsure;
  };

  // `removed` is kept under each identifier lower-cased, the first of a repeated one winning
  // (so the journal's newest run does); the apps in the user's Trash are read now, with their
  // team from `signatures` when given.
  SureLeftovers(std::shared_ptr<const FileSystem> fs, Roots roots,
                std::shared_ptr<const InstalledApps> installed, base::Date now,
                const std::vector<RemovedApp>& removed, std::vector<Receipt> receipts,
                const SignatureReading* signatures, std::uint32_t uid);

  // The matches that pass all eight tests and the others, each in input order.
  Split split(const std::vector<Match>& matches) const;
  // The number of the first test the match fails, or nothing when it is sure:
  //   1 a leftover of rule r15 whose name without one known ending is its identifier exactly;
  //   2 the identifier's app is known to be removed; 3 no installed app accounts for it;
  //   4 no installed app of the same maker (first two parts of the identifier) or team;
  //   5 a kind of `kinds()`; 6 nothing inside changed for over 30 days;
  //   7 the user's own, not needing root, still there with the same owner;
  //   8 not the system's, and not refused by path safety.
  std::optional<int> failedLine(const Match& match) const;
  // The leftovers (reason `leftover`) counted by the name of their app, in Finder order.
  std::vector<std::pair<std::string, int>> byApp(const std::vector<Match>& matches) const;
  // The name of the removed app of the identifier, or the identifier itself.
  std::string name(const std::string& id) const;
  // The removed app of the identifier, from the first source that knows it: the removed apps
  // given, the container's metadata, a receipt whose top-level apps are all gone, the Trash.
  std::optional<RemovedApp> removedApp(const std::string& id) const;

  const std::map<std::string, RemovedApp>& removed() const { return removed_; }
  const std::map<std::string, RemovedApp>& trashed() const { return trashed_; }

 private:
  using Known = std::map<std::string, std::optional<RemovedApp>>;

  std::optional<int> failedStep(const Match& match, Known& known) const;
  std::optional<RemovedApp> fromContainer(const std::string& id) const;
  std::optional<RemovedApp> fromReceipts(const std::string& id) const;
  bool sameMakerInstalled(const std::string& lowID, const RemovedApp& app) const;
  bool oldEnough(const ItemPath& path) const;
  bool usersOwn(const Match& match) const;
  std::optional<base::Date> newestChange(const ItemPath& path) const;
  void readTrash(const SignatureReading* signatures);

  std::shared_ptr<const FileSystem> fs_;
  Roots roots_;
  std::shared_ptr<const InstalledApps> installed_;
  base::Date now_;
  std::map<std::string, RemovedApp> removed_;
  std::vector<Receipt> receipts_;
  std::uint32_t uid_;
  std::map<std::string, RemovedApp> trashed_;
  Safety safety_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_SURE_LEFTOVERS_H_
