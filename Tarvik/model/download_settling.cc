/*
 * Four small functions shared by the rounds of the downloads check: they merge new paths with
 * retried ones, compare two looks at a file, count rounds and describe a file's state as text.
 */
#include "Tarvik/model/download_settling.h"

#include <algorithm>

#include "base/number_text.h"

namespace tarvik {

std::vector<rimvale::ItemPath> pendingPaths(const std::vector<rimvale::ItemPath>& fresh,
                                            const RetryCounts& retries) {
  std::vector<rimvale::ItemPath> pending = fresh;
  for (const auto& [path, count] : retries) {
    if (std::ranges::find(fresh, path) == fresh.end()) pending.push_back(path);
  }
  return pending;
}

bool settled(const rimvale::Node& before, const std::optional<rimvale::Node>& now) {
  return now && now->bytes == before.bytes && now->fileID == before.fileID &&
         now->modified == before.modified;
}

std::optional<int> nextRetry(const RetryCounts& retries, const rimvale::ItemPath& path) {
  const auto found = retries.find(path);
  // A path missing from the map is in its first round, so its first miss stores 2. A stored 29
  // still becomes 30, and 30 ends the retries.
  const int count = found == retries.end() ? 1 : found->second;
  if (count > kSettleRetryLimit) return std::nullopt;
  return count + 1;
}

std::string readStamp(const rimvale::Node& node) {
  return std::to_string(node.bytes) + "|" + std::to_string(node.fileID) + "|" +
         base::shortestText(node.modified.unixSeconds());
}

}  // namespace tarvik
