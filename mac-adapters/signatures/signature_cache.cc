/*
 * Builds a text key from file stamps and uses it to decide whether signature facts read earlier
 * may be given again. A question to CachedSignatures makes the key and looks in the SignatureCache
 * under path and key; on a miss it reads through the inner reader and makes the key a second time
 * before storing. Facts kept under a different key count as not found, so a changed bundle is read
 * anew with no separate step to drop the old facts. The map of entries is touched only under the
 * cache's lock.
 */
#include "mac-adapters/signatures/signature_cache.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/bundles/sidecar_signatures.h"

namespace tarvik {
namespace {

// Appends `separator` and the stamp of `path`, "-" when it has none, to `key`.
void appendStamp(const rimvale::FileSystem& fs, const rimvale::ItemPath& path, char separator,
                 std::string& key) {
  // A missing stamp still takes its place in the key, so a file that appears later turns "-" into
  // a stamp and changes the key.
  const rimvale::LentText stamp = fs.lentStamp(path);
  key.append(1, separator).append(stamp ? *stamp : std::string_view("-"));
}

}  // namespace

std::optional<std::string> signatureKey(const rimvale::FileSystem& fs,
                                        const rimvale::ItemPath& path) {
  const auto node = fs.lentNode(path);
  if (!node) return std::nullopt;
  return signatureKeyOfSeen(fs, *node);
}

std::optional<std::string> signatureKeyOfSeen(const rimvale::FileSystem& fs,
                                              const rimvale::Node& seen) {
  if (seen.isLink()) return std::nullopt;
  const rimvale::ItemPath& path = seen.path;
  // The stamp is asked of `fs` now and not taken from `seen`, so a second call with the same
  // `seen` can give a different key. signatureKeyedBy relies on this to notice a change.
  std::optional<std::string> key = fs.stamp(path);
  if (!key || !seen.isFolder()) return key;
  // The stamps joined by ";" in the one text, appended in place: a bundle's key is made each
  // time its signature is asked for.
  const rimvale::ItemPath contents = path.appending("Contents");
  const rimvale::ItemPath executables = contents.appending("MacOS");
  appendStamp(fs, contents.appending("Info.plist"), ';', *key);
  static const std::vector<std::string> kCodeResources{"_CodeSignature", "CodeResources"};
  appendStamp(fs, contents.appending(kCodeResources), ';', *key);
  // The demo Mac's bundles carry their facts in a sidecar file instead.
  static const std::vector<std::string> kSidecar{"Resources",
                                                 std::string(rimvale::SidecarSignatures::file)};
  appendStamp(fs, contents.appending(kSidecar), ';', *key);
  appendStamp(fs, executables, ';', *key);
  // The names are views of the listing's paths, each the end of its path's text.
  const auto listed = fs.lentListing(executables);
  std::vector<std::string_view> names;
  names.reserve(listed->size());
  for (const rimvale::ListedItem& entry : *listed) {
    const std::string_view text = entry.path.string();
    // Without a "/" rfind gives npos, and npos + 1 wraps to 0, so the whole text is then the name.
    names.push_back(text.substr(text.rfind('/') + 1));
  }
  // Sorting keeps the key the same whatever order the listing has: entries b and a with stamps 2
  // and 1 end the key in ";a=1;b=2".
  std::sort(names.begin(), names.end());
  for (const std::string_view name : names) {
    key->append(1, ';').append(name);
    appendStamp(fs, executables.appending(name), '=', *key);
  }
  return key;
}

const std::shared_ptr<SignatureCache>& SignatureCache::shared() {
  static const std::shared_ptr<SignatureCache> cache = std::make_shared<SignatureCache>();
  return cache;
}

std::optional<rimvale::SignatureFacts> SignatureCache::find(const std::string& path,
                                                            const std::string& key) {
  base::MutexLock guard(lock_);
  const auto* found = entries_.find(path);
  if (found == nullptr || found->first != key) return std::nullopt;
  // The facts are copied out while the lock is still held, because `found` points into the map.
  return found->second;
}

void SignatureCache::store(const std::string& path, std::string key,
                           rimvale::SignatureFacts facts) {
  base::MutexLock guard(lock_);
  entries_.store(path, std::pair{std::move(key), std::move(facts)});
}

std::size_t SignatureCache::size() const {
  base::MutexLock guard(lock_);
  return entries_.size();
}

CachedSignatures::CachedSignatures(std::shared_ptr<const rimvale::SignatureReading> inner,
                                   std::shared_ptr<SignatureCache> cache,
                                   std::shared_ptr<const rimvale::FileSystem> fs)
    : inner_(std::move(inner)), cache_(std::move(cache)), fs_(std::move(fs)) {}

rimvale::SignatureFacts CachedSignatures::signature(const rimvale::ItemPath& path) const {
  return signatureKeyedBy(path, [&] { return signatureKey(*fs_, path); });
}

rimvale::SignatureFacts CachedSignatures::signatureOfSeen(const rimvale::Node& seen) const {
  return signatureKeyedBy(seen.path, [&] { return signatureKeyOfSeen(*fs_, seen); });
}

// Takes the key as a callable, not a value, because it has to be worked out afresh after the read.
template <class Key>
rimvale::SignatureFacts CachedSignatures::signatureKeyedBy(const rimvale::ItemPath& path,
                                                           Key key) const {
  const std::optional<std::string> before = key();
  // With no key there is nothing to compare later, so links and paths without a stamp are read
  // each time and not stored.
  if (!before) return inner_->signature(path);
  if (std::optional<rimvale::SignatureFacts> hit = cache_->find(path.string(), *before)) {
    return *hit;
  }
  rimvale::SignatureFacts facts = inner_->signature(path);
  // If the stamp goes from "5" to "6" during the read, the facts may belong to either state, so
  // they are returned but not kept.
  if (key() == before) cache_->store(path.string(), *before, facts);
  return facts;
}

}  // namespace tarvik
