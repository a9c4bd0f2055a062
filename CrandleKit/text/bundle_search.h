#ifndef TARVIK_CRANDLEKIT_TEXT_BUNDLE_SEARCH_H_
#define TARVIK_CRANDLEKIT_TEXT_BUNDLE_SEARCH_H_

// How the resource bundles that ship with the libraries are found: in a fixed order of places,
// once per process, from any thread. A bundle that is nowhere is a broken build, so the process
// stops. What a bundle holds and how it is opened is the owner's business. A place is a host
// path (a text) for the kit's own bundle, or a path of a file system's own kind for the
// libraries above it; either way the bundle lies at "<place>/<name>.bundle".

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/mutex.h"

namespace crandle {

// Where a bundle is sought and how one is opened.
template <class Bundle, class Place = std::string>
struct BundleSearch {
  // In order: the program's resource folder, the resource folder that ships with the library,
  // the program's own folder; an absent place is skipped.
  std::vector<std::optional<Place>> places;
  // The bundle at a path, or nothing when none opens there.
  std::function<std::shared_ptr<const Bundle>(const Place& bundle)> open;
};

// Prints "unable to find bundle named `name`" and stops the process.
[[noreturn]] void bundleNotFound(std::string_view name);

// One bundle, "<name>.bundle" in the first place of its search where it opens; sought on the
// first call of `get`, once, however many threads call it.
template <class Bundle, class Place = std::string>
class FoundBundle {
 public:
  FoundBundle(std::string name, BundleSearch<Bundle, Place> search)
      : name_(std::move(name)), search_(std::move(search)) {}

  // The bundle; when it opens in no place the process stops (`bundleNotFound`).
  const Bundle& get() const {
    std::call_once(found_, [this] {
      for (const auto& place : search_.places) {
        if (!place || !search_.open) continue;
        if ((bundle_ = search_.open(inPlace(*place, name_ + ".bundle")))) return;
      }
      bundleNotFound(name_);
    });
    return *bundle_;
  }

 private:
  static Place inPlace(const Place& place, const std::string& folder) {
    if constexpr (std::is_same_v<Place, std::string>) {
      return place.ends_with('/') ? place + folder : place + "/" + folder;
    } else {
      return place.appending(folder);
    }
  }

  std::string name_;
  BundleSearch<Bundle, Place> search_;
  mutable std::once_flag found_;
  mutable std::shared_ptr<const Bundle> bundle_;
};

// The search a process uses for one kind of bundle: set by the program once at start, before
// the bundle is first needed, and taken by the process-wide lookup.
template <class Bundle, class Place = std::string>
class SearchSetting {
 public:
  void use(BundleSearch<Bundle, Place> search) {
    const base::MutexLock guard(lock_);
    search_ = std::move(search);
  }
  BundleSearch<Bundle, Place> get() const {
    const base::MutexLock guard(lock_);
    return search_;
  }

 private:
  mutable base::Mutex lock_;
  BundleSearch<Bundle, Place> search_ TARVIK_GUARDED_BY(lock_);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_TEXT_BUNDLE_SEARCH_H_
