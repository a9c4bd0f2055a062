#ifndef TARVIK_TARVIKCORE_TESTING_MARKER_TRAITS_H_
#define TARVIK_TARVIKCORE_TESTING_MARKER_TRAITS_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TarvikCore/startup/traits.h"

namespace tarvik {

// A trait reader over fixed text markers, each reporting its kind of reason. Several markers
// may report the same kind.
class MarkerTraits final : public TraitReading {
 public:
  using Marker = std::pair<std::string, Reason::Kind>;

  explicit MarkerTraits(std::vector<Marker> markers) : markers_(std::move(markers)) {}

  const std::vector<Marker>& markers() const { return markers_; }

  // One hit per marker found, in marker order, at the line of its first occurrence. Markers are
  // found byte for byte, letter case included, in the bytes read as UTF-8 (ill-formed
  // sequences as U+FFFD); an empty marker is never found. Always a list.
  std::optional<std::vector<TraitHit>> traits(const base::Bytes& bytes) const override;

 private:
  std::vector<Marker> markers_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_TESTING_MARKER_TRAITS_H_
