#ifndef TARVIK_MAC_ADAPTERS_MAC_PROVENANCE_CACHE_H_
#define TARVIK_MAC_ADAPTERS_MAC_PROVENANCE_CACHE_H_

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "TarvikCore/startup/provenance.h"

namespace tarvik {

// Provenance by file key (the path and the file's stamp), a found nothing included, so an
// unchanged file is never asked about again. Process-wide in the live application (`shared`);
// a store into a map of more than kLimit entries empties it first. Its lock is held only for a
// lookup or a store; callable from several threads.
class ProvenanceCache {
 public:
  static constexpr std::size_t kLimit = 2000;

  static const std::shared_ptr<ProvenanceCache>& shared();

  // The answer stored under `key`: nothing when none is, a stored nothing as such.
  std::optional<std::optional<Provenance>> find(const std::string& key) const;
  void store(std::string key, std::optional<Provenance> provenance);
  std::size_t size() const;

 private:
  mutable std::mutex lock_;
  std::unordered_map<std::string, std::optional<Provenance>> entries_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_MAC_PROVENANCE_CACHE_H_
