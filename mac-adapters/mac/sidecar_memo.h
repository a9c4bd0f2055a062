#ifndef TARVIK_MAC_ADAPTERS_MAC_SIDECAR_MEMO_H_
#define TARVIK_MAC_ADAPTERS_MAC_SIDECAR_MEMO_H_

#include <memory_resource>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/text_arena.h"
#include "base/json.h"
#include "base/mutex.h"

namespace tarvik {

// What the sidecar of each file told (its values, or nothing), kept by file for as long as the
// memo lives, so that the several questions asked of one file read and parse its sidecar once.
// Made for one look: its picture of the disk keeps each file as first read, so what a sidecar
// told holds for the rest of the look, while a memo kept longer would miss a changed sidecar.
// Files are told apart by their paths' texts. The files' texts and the entries are kept in
// blocks of the memo's own, given back at once when it goes, so that a file asked about costs
// no allocation of its own. Safe to use from any number of threads; no lock is held while a
// sidecar is read.
class SidecarMemo {
 public:
  SidecarMemo() : entries_(&blocks_) {}
  SidecarMemo(const SidecarMemo&) = delete;
  SidecarMemo& operator=(const SidecarMemo&) = delete;

  // The values `read()` (a std::optional<base::Json>) gives for `file`, read the first time
  // `file` is asked about and remembered, nothing as well: null for nothing. Threads that race
  // on one file are all given the answer kept first. Good for as long as the memo lives.
  template <class Read>
  const base::Json* valuesOf(const rimvale::ItemPath& file, const Read& read) const {
    {
      const base::MutexLock guard(lock_);
      if (const auto found = entries_.find(file.string()); found != entries_.end())
        return held(found->second);
    }
    std::optional<base::Json> values = read();
    const base::MutexLock guard(lock_);
    return held(kept(file.string(), std::move(values)));
  }

 private:
  using Entries = std::pmr::unordered_map<std::string_view, std::optional<base::Json>>;

  static const base::Json* held(const std::optional<base::Json>& values) {
    return values ? &*values : nullptr;
  }
  // The entry of `file`: the one kept already, or `values`, kept now.
  const std::optional<base::Json>& kept(std::string_view file,
                                        std::optional<base::Json> values) const
      TARVIK_REQUIRES(lock_);

  mutable base::Mutex lock_;
  mutable rimvale::TextArena files_ TARVIK_GUARDED_BY(lock_);
  mutable std::pmr::monotonic_buffer_resource blocks_ TARVIK_GUARDED_BY(lock_);
  mutable Entries entries_ TARVIK_GUARDED_BY(lock_);
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_MAC_SIDECAR_MEMO_H_
