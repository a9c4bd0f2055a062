#include "TarvikCore/testing/marker_traits.h"

#include "TarvikCore/startup/script_reader.h"
#include "base/utf8.h"

namespace tarvik {

std::optional<std::vector<TraitHit>> MarkerTraits::traits(const base::Bytes& bytes) const {
  const std::string text = base::repairUtf8(bytes);
  std::vector<TraitHit> hits;
  for (const auto& [marker, kind] : markers_) {
    // An empty marker occurs nowhere.
    const std::size_t at = marker.empty() ? std::string::npos : text.find(marker);
    if (at == std::string::npos) continue;
    // Each ill-formed byte grew to a three-byte replacement, so the hit is mapped back.
    const std::size_t offset = base::offsetBeforeRepair(bytes, at);
    auto [line, lineText] = ScriptReader::line(static_cast<std::int64_t>(offset), bytes);
    hits.push_back(TraitHit{.kind = kind, .line = line, .text = std::move(lineText)});
  }
  return hits;
}

}  // namespace tarvik
