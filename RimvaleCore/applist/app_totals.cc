/*
 * Adds up the matches of an app without counting nested ones twice, and holds the process's
 * measuring pool.
 */
#include "RimvaleCore/applist/app_totals.h"

#include <algorithm>
#include <vector>

#include "RimvaleCore/files/size_sum.h"

namespace rimvale::AppTotals {

std::int64_t total(const Findings& findings) {
  std::vector<const Match*> kept;
  std::vector<const Match*> folders;
  for (const Match& match : findings.matches) {
    if (match.tier != Tier::certain && match.tier != Tier::likely) continue;
    kept.push_back(&match);
    if (match.node.isFolder()) folders.push_back(&match);
  }
  // Runs after all folders are known, since one may come after a match inside it: a folder of 100
  // bytes and a file of 30 in it give 100.
  std::int64_t sum = 0;
  for (const Match* match : kept) {
    const bool contained = std::ranges::any_of(
        folders, [&](const Match* folder) { return match->path.isInside(folder->path); });
    if (!contained) sum = addSize(sum, match->size);
  }
  return sum;
}

crandle::Deadline::Pool& pool() {
  // Deliberately never destroyed: the pool's threads may still be walking at exit.
  static crandle::Deadline::Pool* const shared = new crandle::Deadline::Pool(8);
  return *shared;
}

}  // namespace rimvale::AppTotals
