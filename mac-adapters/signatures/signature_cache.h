#ifndef TARVIK_MAC_ADAPTERS_SIGNATURES_SIGNATURE_CACHE_H_
#define TARVIK_MAC_ADAPTERS_SIGNATURES_SIGNATURE_CACHE_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "RimvaleCore/bundles/signature_facts.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "base/mutex.h"
#include "base/recent_map.h"

namespace tarvik {

// The key of what a program's signature was read from: the path's stamp; for a bundle folder,
// the stamps of the folder, of Contents/Info.plist, Contents/_CodeSignature/CodeResources, the
// signature sidecar in Contents/Resources and Contents/MacOS ("-" for a missing one), and
// "name=stamp" of each entry of Contents/MacOS in name order, joined by ";". Nothing when the path
// has no stamp, or is a link (what it names could change unseen).
std::optional<std::string> signatureKey(const rimvale::FileSystem& fs,
                                        const rimvale::ItemPath& path);
// The same for `seen.path`, with `seen` (from `fs`) taken as the path's node.
std::optional<std::string> signatureKeyOfSeen(const rimvale::FileSystem& fs,
                                              const rimvale::Node& seen);

// Signature facts by path, each with the key it was read under. Process-wide in the live
// application (`shared`); holds at most `limit` entries, letting go of the path asked about
// least recently to make room. Callable from several threads.
class SignatureCache {
 public:
  static constexpr std::size_t kLimit = 20000;

  explicit SignatureCache(std::size_t limit = kLimit) : entries_(limit) {}

  // The cache of the Mac's programs, of kLimit entries.
  static const std::shared_ptr<SignatureCache>& shared();

  // The facts stored for the path under exactly this key; a path found is the most recent.
  std::optional<rimvale::SignatureFacts> find(const std::string& path, const std::string& key);
  void store(const std::string& path, std::string key, rimvale::SignatureFacts facts);
  std::size_t size() const;

 private:
  mutable base::Mutex lock_;
  // By path, the key and the facts read under it.
  base::RecentMap<std::string, std::pair<std::string, rimvale::SignatureFacts>> entries_
      TARVIK_GUARDED_BY(lock_);
};

// Answers a repeated question about an unchanged path from the cache; reads through `inner`
// otherwise, and stores what it read only when the key did not change during the read. The
// slow work runs outside the cache's lock; callable from several threads.
class CachedSignatures final : public rimvale::SignatureReading {
 public:
  CachedSignatures(std::shared_ptr<const rimvale::SignatureReading> inner,
                   std::shared_ptr<SignatureCache> cache,
                   std::shared_ptr<const rimvale::FileSystem> fs);

  rimvale::SignatureFacts signature(const rimvale::ItemPath& path) const override;
  // Keyed with `seen` as the path's node.
  rimvale::SignatureFacts signatureOfSeen(const rimvale::Node& seen) const override;

 private:
  // `key` gives the key of the path, before and after a read.
  template <class Key>
  rimvale::SignatureFacts signatureKeyedBy(const rimvale::ItemPath& path, Key key) const;

  std::shared_ptr<const rimvale::SignatureReading> inner_;
  std::shared_ptr<SignatureCache> cache_;
  std::shared_ptr<const rimvale::FileSystem> fs_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_SIGNATURES_SIGNATURE_CACHE_H_
