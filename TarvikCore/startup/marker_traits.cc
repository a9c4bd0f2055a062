#include "TarvikCore/startup/marker_traits.h"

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
    // For valid UTF-8 the offset in the decoded text is the offset in the bytes.
    auto [line, lineText] = ScriptReader::line(static_cast<std::int64_t>(at), bytes);
    hits.push_back(TraitHit{.kind = kind, .line = line, .text = std::move(lineText)});
  }
  return hits;
}

}  // namespace tarvik
