#ifndef TARVIK_RIMVALECORE_APPS_INSTALLED_APPS_H_
#define TARVIK_RIMVALECORE_APPS_INSTALLED_APPS_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/bundles/bundle_reader.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/roots.h"
#include "base/hash.h"

namespace rimvale {

// The app bundles installed in a Mac's application folders, read once per look, with look-ups
// by bundle identifier, nested identifier, application group and name. Every look-up compares
// in full Unicode lower case. Apart from `knownElsewhere` the index does not change once made,
// so it may be shared between threads. The look-ups by identifier, group and name are indexed on
// the first of them, once (copies share that index): a look at the startup items needs none.
class InstalledApps {
 public:
  using Apps = std::vector<AppIdentity>;

  // Indexes `apps`, kept in their order: under each one's bundle id, each of its nested ids,
  // each group its signature declares and each of its names, once per occurrence.
  // `alsoKnown` are further identifiers that count as installed.
  InstalledApps(Apps apps, const std::set<std::string>& alsoKnown);

  // Every bundle whose folder name ends in ".app" (any case) directly in one of
  // `roots.allApplicationFolders()` or in ordinary folders up to two levels below it, in that
  // order and in each folder's listing order. Links are never followed, bundles never entered
  // and folders whose name begins with "." never entered; a path is read once per scan. Bundles
  // that give no identity are left out; two copies of an app at two paths are both listed.
  static InstalledApps scan(const Roots& roots, const FileSystem& fs, const BundleReader& reader,
                            const std::set<std::string>& alsoKnown);

  const Apps& apps() const { return apps_; }
  const std::set<std::string>& alsoKnown() const { return alsoKnown_; }

  // The apps listed under the text; empty when none is.
  const Apps& appsWithID(std::string_view id) const;
  const Apps& appsDeclaring(std::string_view id) const;
  const Apps& appsInGroup(std::string_view group) const;
  const Apps& appsNamed(std::string_view name) const;

  // The installed app, other than `besides` (another path and another bundle id), that owns the
  // identifier: the first with it as bundle id, else the first declaring it, else software known
  // elsewhere (an identity at "/" named by the identifier as given), else the app with the
  // longest bundle id, longer than that of `besides`, that the identifier begins with followed
  // by ".". Nothing when none does.
  std::optional<AppIdentity> otherOwner(std::string_view id, const AppIdentity& besides) const;
  // Whether an app at another path has one of the app's names.
  bool sharesName(const AppIdentity& app) const;
  // The places in `apps()`, ascending, of the apps whose folder holds `path` (the path lies
  // inside it, as `ItemPath::isInside` tells).
  std::vector<std::size_t> holding(const ItemPath& path) const;
  // The places in `apps()`, ascending, of the apps whose bundle id, in full Unicode lower case,
  // is `lowerText` or begins it followed by "." (`lowerText` lower-cased already).
  std::vector<std::size_t> withIDBeginning(std::string_view lowerText) const;
  // Whether installed or known software accounts for the identifier: it is also known, some app
  // has it as bundle id, declares it or has it as group, or it begins with an app's bundle id or
  // an also-known identifier followed by ".". `knownElsewhere` is not asked.
  bool accountsFor(std::string_view id) const;

  // Whether an identifier belongs to software installed outside the application folders. Its
  // holder may replace it before the queries run; it must be callable from any thread.
  std::function<bool(std::string_view)> knownElsewhere = [](std::string_view) { return false; };

 private:
  using Index = std::unordered_map<std::string, Apps>;

  // The apps under each lower-cased bundle id, nested id, group and name.
  struct ByText {
    std::once_flag made;
    Index byID;
    Index byNested;
    Index byGroup;
    Index byName;
  };

  static const Apps& listed(const Index& index, std::string_view key);
  // The index by text, made on the first call.
  const ByText& byText() const;

  Apps apps_;
  std::shared_ptr<ByText> byText_ = std::make_shared<ByText>();
  // Looked up by a view of the text, without a copy.
  using Places =
      std::unordered_map<std::string, std::vector<std::size_t>, base::TextHash, std::equal_to<>>;

  Places byPath_;      // by the path's text in canonical composition
  Places placesByID_;  // lower-cased
  std::set<std::string> alsoKnown_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_APPS_INSTALLED_APPS_H_
