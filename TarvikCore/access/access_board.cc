/*
 * Answers questions about a built access board: which flags call for a look, how a store's
 * coverage becomes a tab's reading, and whether anything was read. An entry asks its flags and the
 * board asks its tabs' readings; nothing here changes the data.
 */
#include "TarvikCore/access/access_board.h"

#include <algorithm>

namespace tarvik {

bool AccessFlag::needsLook() const {
  return flag == Case::appGone || flag == Case::notOpened || flag == Case::signedDifferently;
}

// Narrower than `needsLook`: `signedDifferently` puts an entry under that section but adds nothing
// to the board's total.
bool AccessFlag::counted() const { return flag == Case::appGone || flag == Case::notOpened; }

std::string AccessEntry::id() const {
  // An allowed every-file grant whose client text is `com.x` gives `allowed|true|com.x`.
  std::string id = std::string(base::rawText(standing)) + (everyFile ? "|true|" : "|false|");
  if (client) return id + client->text();
  if (app) return id + app->string();
  return id + name;
}

bool AccessEntry::needsLook() const {
  return std::any_of(flags.begin(), flags.end(),
                     [](const AccessFlag& flag) { return flag.needsLook(); });
}

AccessReading AccessReading::of(const GrantCoverage& coverage, GrantScope scope) {
  switch (coverage.state) {
    case GrantCoverage::Case::read:
      return read(scope);
    case GrantCoverage::Case::locked:
      return of(Case::locked);
    case GrantCoverage::Case::refused:
      return of(Case::refused);
    case GrantCoverage::Case::link:
      return of(Case::link);
    case GrantCoverage::Case::unknownLayout:
      return of(Case::unknownLayout);
    case GrantCoverage::Case::noFullDiskAccess:
      return of(Case::noFullDiskAccess);
    case GrantCoverage::Case::off:
      return of(Case::off);
  }
  return of(Case::off);
}

const std::vector<AccessEntry>& AccessTab::section(AccessSectionKind kind) const {
  // Static, so the reference returned for a missing section stays valid after the call.
  static const std::vector<AccessEntry> kNone;
  const auto found = sections.find(kind);
  return found == sections.end() ? kNone : found->second;
}

bool AccessTab::isEmpty() const {
  return std::all_of(sections.begin(), sections.end(),
                     [](const auto& section) { return section.second.empty(); });
}

bool AccessBoard::read() const {
  return std::any_of(tabs.begin(), tabs.end(),
                     [](const auto& tab) { return tab.second.reading.isRead(); });
}

// `at` throws std::out_of_range when the board has no tab for the kind, as a default-built one has
// none.
const AccessTab& AccessBoard::tab(AccessKind kind) const { return tabs.at(kind); }

}  // namespace tarvik
