#ifndef TARVIK_TARVIK_MODEL_DOWNLOAD_SETTLING_H_
#define TARVIK_TARVIK_MODEL_DOWNLOAD_SETTLING_H_

// The rules of the downloads check that touch no model field: which paths a settle round
// takes, when a candidate has settled or is given up, and the stamp of a file's last read.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/node.h"
#include "base/recent_map.h"

namespace tarvik {

// How many read stamps are kept; past that, the stamp of the path checked least recently goes.
inline constexpr std::size_t kReadStampLimit = 5'000;
// How many download findings are listed.
inline constexpr std::size_t kDownloadFindingLimit = 20;
// A count above this in the retry map gives the candidate up.
inline constexpr int kSettleRetryLimit = 29;

using RetryCounts = std::map<rimvale::ItemPath, int>;
// The read stamp of each path at its last check, of the paths checked most recently.
using ReadStamps = base::RecentMap<rimvale::ItemPath, std::string>;

// The fresh paths in order, then the paths of `retries` that are not among them, in path order.
std::vector<rimvale::ItemPath> pendingPaths(const std::vector<rimvale::ItemPath>& fresh,
                                            const RetryCounts& retries);

// Whether a candidate seen as `before` has settled: `now` exists with the same byte count,
// file id and modification date.
bool settled(const rimvale::Node& before, const std::optional<rimvale::Node>& now);

// For a candidate that has not settled: its count in the next round's map, or nothing when it
// is given up (its count is above kSettleRetryLimit).
std::optional<int> nextRetry(const RetryCounts& retries, const rimvale::ItemPath& path);

// Byte count, file id and modification time (Unix seconds, shortest form) joined with "|".
std::string readStamp(const rimvale::Node& node);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_DOWNLOAD_SETTLING_H_
