/*
 * Holds the inputs of a leftover search as plain fields and builds the code under test from them
 * on demand. A test first fills the tree and the fields, then calls walk for a whole search or
 * builder to add hits by hand, and reads the result through matchAt and hasMatch. Both ways go
 * through matcher, which takes the list of other apps as it stands at that call, so apps added
 * later need a new call. The file tree is shared instead of copied, so files added later are seen.
 */
#ifndef TARVIK_RIMVALECORE_TESTS_MATCHER_FIXTURE_H_
#define TARVIK_RIMVALECORE_TESTS_MATCHER_FIXTURE_H_

// A small Mac in memory for the leftover finder: the fixture roots below "/", the app under
// test and the other installed apps, and a matcher over them.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/leftovers/matcher.h"
#include "RimvaleCore/tests/app_fixture.h"

namespace rimvale::test_doubles {

struct MatcherMac {
  std::shared_ptr<MemoryFileSystem> fs = std::make_shared<MemoryFileSystem>(base::Date(0));
  Roots roots = Roots::fixture(ItemPath("/"));
  AppIdentity app = withTeam(appAt("/Applications/Example.app", "com.example.app"), "EXTEAM1234");
  std::vector<AppIdentity> others;
  std::vector<Receipt> receipts;
  KnownApps knownApps;
  bool readsContainers = true;

  // The bundle has to exist in the tree, since hits on missing paths are not recorded.
  MatcherMac() { fs->folder(app.path.string()); }

  static AppIdentity withTeam(AppIdentity app, const std::string& team) {
    app.signature.teamID = team;
    return app;
  }
  std::string user(const std::string& below) const {
    return roots.library().appending(below).string();
  }
  std::string local(const std::string& below) const {
    return roots.localLibrary.appending(below).string();
  }
  Matcher matcher() const {
    // The app under test is itself one of the installed apps, ahead of the others.
    std::vector<AppIdentity> apps{app};
    apps.insert(apps.end(), others.begin(), others.end());
    return Matcher(fs, roots, std::make_shared<const InstalledApps>(apps, std::set<std::string>{}),
                   base::Date(0), MemoryFileSystem::user(), receipts, knownApps, readsContainers);
  }
  // The stop question always answers no, so the search runs to its end.
  Findings walk(const std::set<std::string>& alsoRemoving = {}) const {
    return matcher().related(app, alsoRemoving, [] { return false; });
  }
  Matcher::Builder builder() const {
    const Matcher made = matcher();
    return Matcher::Builder{.matcher = made,
                            .app = app,
                            .alsoRemoving = {},
                            .fs = fs,
                            .matches = {},
                            .refused = {},
                            .unreadable = {}};
  }
};

// The match at a path, or a failure naming the path.
inline const Match& matchAt(const Findings& findings, const std::string& path) {
  // The result points into findings, so a temporary one may be used only within the same
  // expression.
  for (const Match& match : findings.matches) {
    if (match.path.string() == path) return match;
  }
  throw std::runtime_error("no match at " + path);
}

inline bool hasMatch(const Findings& findings, const std::string& path) {
  return findings.match(ItemPath(path)).has_value();
}

}  // namespace rimvale::test_doubles

#endif  // TARVIK_RIMVALECORE_TESTS_MATCHER_FIXTURE_H_
