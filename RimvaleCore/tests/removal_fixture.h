#ifndef TARVIK_RIMVALECORE_TESTS_REMOVAL_FIXTURE_H_
#define TARVIK_RIMVALECORE_TESTS_REMOVAL_FIXTURE_H_

// Matches, findings and a small Mac in memory for the removal tests.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/files/roots.h"
#include "RimvaleCore/leftovers/match.h"
#include "RimvaleCore/removal/journal.h"
#include "RimvaleCore/tests/app_fixture.h"

namespace rimvale::test_doubles {

// The roots of the Mac the removal tests use: user "me".
inline Roots removalRoots() { return Roots::live("/Users/me", "/var/folders/zz/T", {}); }

// A match with a node made up for it (a file unless `kind` is a bundle).
inline Match matchOf(const std::string& path, Kind kind = Kind::preferences,
                     Tier tier = Tier::certain, std::int64_t size = 100, bool needsRoot = false) {
  const Node node{.path = ItemPath(path),
                  .kind = kind == Kind::bundle ? Node::Kind::folder : Node::Kind::file,
                  .bytes = kind == Kind::bundle ? 0 : size,
                  .fileID = 7,
                  .modified = base::Date(1000.5),
                  .created = base::Date(900.25),
                  .owner = needsRoot ? 0u : 501u,
                  .mode = 0644,
                  .device = 1};
  return Match{.path = ItemPath(path),
               .kind = kind,
               .tier = tier,
               .rule = Rule::r1,
               .reason = Reason::exactID("com.ex.app"),
               .size = size,
               .node = node,
               .needsRoot = needsRoot};
}

// A match of what lies at `path` in `fs`, as the finder would record it.
inline Match foundIn(const FileSystem& fs, const std::string& path, Kind kind,
                     bool needsRoot = false, Tier tier = Tier::certain) {
  Match match = matchOf(path, kind, tier, 0, needsRoot);
  match.node = fs.node(ItemPath(path)).value();
  match.size = fs.size(ItemPath(path));
  return match;
}

// An entry of a journal run that moved an item of `kind`.
inline JournalEntry journalEntryOf(Kind kind) {
  return JournalEntry{.original = ItemPath("/Applications/X.app"),
                      .trashed = ItemPath("/Users/fixture/.Trash/X.app"),
                      .owner = 501,
                      .mode = 0755,
                      .size = 1,
                      .fileID = 1,
                      .kind = kind,
                      .viaHelper = false};
}

// A run that moved one item of each of `kinds`.
inline JournalRun journalRunOf(
    std::vector<std::string> names, std::vector<std::string> ids,
    std::vector<Kind> kinds = {Kind::bundle},
    std::optional<std::vector<std::optional<std::string>>> teams = std::nullopt,
    Purpose purpose = Purpose::uninstall) {
  std::vector<JournalEntry> entries;
  for (const Kind kind : kinds) entries.push_back(journalEntryOf(kind));
  return JournalRun::make(purpose, std::move(names), std::move(ids), std::move(entries), {},
                          base::Date(1), std::move(teams));
}

inline AppIdentity exApp() {
  return appAt("/Applications/Ex.app", "com.ex.app", {"com.ex.app.login"}, "Ex");
}

}  // namespace rimvale::test_doubles

#endif  // TARVIK_RIMVALECORE_TESTS_REMOVAL_FIXTURE_H_
