// The downloads watch: findings of new files in Downloads and on the Desktop.

#include "Tarvik/model/tarvik_model.h"

namespace tarvik {

void TarvikModel::pruneDownloadFindings() {
  std::vector<DownloadFinding> kept = *downloadFindings;
  const auto stale = std::erase_if(kept, [&](const DownloadFinding& entry) {
    if (settings->ignored.contains(entry.finding.ignoreKey())) return true;
    const std::optional<rimvale::Node> node = sources.node(entry.finding.path);
    return !node || node->bytes != entry.finding.bytes;
  });
  if (stale > 0) downloadFindings.set(std::move(kept));
}

}  // namespace tarvik
