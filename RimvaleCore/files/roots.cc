/*
 * Builds the table of well-known folders, for a running Mac or in a like layout below a base
 * folder, and derives further paths, a hash and a JSON form from it. The derived paths are worked
 * out from the fields at the time of the call, so a replaced `volumes` shows at once in
 * `allApplicationFolders`. `lowercased`, the hash, `encode` and `decode` each list the ten fields
 * by hand, so a new field has to be added to each of them.
 */
#include "RimvaleCore/files/roots.h"

#include <utility>

#include "base/hash.h"

namespace rimvale {
namespace {

using Paths = std::vector<ItemPath>;

// The user's temporary folder and, when it is a per-user "T" folder, its "C" sibling.
Paths temporaryFolders(const ItemPath& temporary) {
  // The given folder comes first in either case; "/tmp" gives a list of just itself.
  if (temporary.name() == "T") {
    return {temporary, temporary.parent().appending("C")};
  }
  return {temporary};
}

}  // namespace

Roots Roots::live(std::string_view home, std::string_view temporary,
                  const std::vector<std::string>& volumes) {
  const ItemPath homePath(home);
  Paths volumePaths;
  volumePaths.reserve(volumes.size());
  // Order and duplicates are kept as given, and no volumes gives an empty list.
  for (const auto& volume : volumes) volumePaths.emplace_back(volume);
  // `homePath` is copied into `home`, not moved, because later initializers still build the user's
  // application and program folders from it.
  return Roots{
      .home = homePath,
      .localLibrary = ItemPath("/Library"),
      .system = ItemPath("/System"),
      .applications = {ItemPath("/Applications"), homePath.appending("Applications")},
      .systemApplications = {ItemPath("/System/Applications"),
                             ItemPath("/System/Cryptexes/App/System/Applications")},
      .receipts = ItemPath("/var/db/receipts"),
      .temporary = temporaryFolders(ItemPath(temporary)),
      .binaries = {ItemPath("/usr/local/bin"), ItemPath("/opt/homebrew/bin"),
                   homePath.appending(".local").appending("bin"), homePath.appending("bin")},
      .volumes = std::move(volumePaths),
      .users = ItemPath("/Users"),
  };
}

// Paths are only joined, so `receipts` below var and `temporary` below private/var are separate
// places here, with no link between them. Unlike `live`, it lists one system application folder
// and one folder of programs, and its volume is fixed.
Roots Roots::fixture(const ItemPath& base) {
  using Parts = std::vector<std::string>;
  const ItemPath home = base.appending(Parts{"Users", "fixture"});
  const ItemPath folders = base.appending(Parts{"private", "var", "folders", "zz"});
  return Roots{
      .home = home,
      .localLibrary = base.appending("Library"),
      .system = base.appending("System"),
      .applications = {base.appending("Applications"), home.appending("Applications")},
      .systemApplications = {base.appending(Parts{"System", "Applications"})},
      .receipts = base.appending(Parts{"var", "db", "receipts"}),
      .temporary = {folders.appending("T"), folders.appending("C")},
      .binaries = {base.appending(Parts{"usr", "local", "bin"})},
      .volumes = {base.appending(Parts{"Volumes", "Second"})},
      .users = base.appending("Users"),
  };
}

ItemPath Roots::library() const { return home.appending("Library"); }

// The user's own library comes before the shared one, and callers see them in that order.
std::vector<ItemPath> Roots::libraries() const { return {library(), localLibrary}; }

ItemPath Roots::systemLibrary() const { return system.appending("Library"); }

ItemPath Roots::trash() const { return home.appending(".Trash"); }

// Works on a copy, so `applications` itself does not grow. A `live` value with the single volume
// "/Volumes/Second" gives five folders: two from `applications`, two from `systemApplications`,
// and "/Volumes/Second/Applications" last. Duplicates are not removed.
std::vector<ItemPath> Roots::allApplicationFolders() const {
  Paths folders = applications;
  folders.insert(folders.end(), systemApplications.begin(), systemApplications.end());
  for (const auto& volume : volumes) folders.push_back(volume.appending("Applications"));
  return folders;
}

// Gives a new value and leaves this one alone. "/Library" becomes "/library", so a path compared
// with the result must be lowercased too, and the result is unsuitable for opening items on a
// volume that tells case apart.
Roots Roots::lowercased() const {
  return Roots{
      .home = home.lowercased(),
      .localLibrary = localLibrary.lowercased(),
      .system = system.lowercased(),
      .applications = lowercasedAll(applications),
      .systemApplications = lowercasedAll(systemApplications),
      .receipts = receipts.lowercased(),
      .temporary = lowercasedAll(temporary),
      .binaries = lowercasedAll(binaries),
      .volumes = lowercasedAll(volumes),
      .users = users.lowercased(),
  };
}

}  // namespace rimvale

using rimvale::ItemPath;
using rimvale::Roots;

namespace {

// Starts from the number of paths, then mixes in each path in list order; an empty list gives 0.
std::size_t hashPaths(const std::vector<ItemPath>& paths) {
  std::size_t seed = paths.size();
  for (const auto& path : paths) base::hashCombine(seed, path);
  return seed;
}

}  // namespace

// Each list is folded into one number first, so that every field hands `hashAll` a single value.
// Since `volumes` takes part, replacing it in a value used as a key of a hashed container would
// make that key unfindable.
std::size_t std::hash<Roots>::operator()(const Roots& roots) const {
  return base::hashAll(roots.home, roots.localLibrary, roots.system, hashPaths(roots.applications),
                       hashPaths(roots.systemApplications), roots.receipts,
                       hashPaths(roots.temporary), hashPaths(roots.binaries),
                       hashPaths(roots.volumes), roots.users);
}

// The key texts must match those in `decode` letter for letter; renaming one here alone makes new
// output unreadable there.
base::Json base::JsonCoding<Roots>::encode(const Roots& roots) {
  return JsonObjectWriter()
      .field("home", roots.home)
      .field("localLibrary", roots.localLibrary)
      .field("system", roots.system)
      .field("applications", roots.applications)
      .field("systemApplications", roots.systemApplications)
      .field("receipts", roots.receipts)
      .field("temporary", roots.temporary)
      .field("binaries", roots.binaries)
      .field("volumes", roots.volumes)
      .field("users", roots.users)
      .take();
}

Roots base::JsonCoding<Roots>::decode(const Json& json) {
  using Paths = std::vector<ItemPath>;
  const JsonObjectReader reader(json);
  // Designated initializers have to follow the order in which Roots declares its fields, and they
  // run in that order, so `home` is the first key read.
  return Roots{.home = reader.required<ItemPath>("home"),
               .localLibrary = reader.required<ItemPath>("localLibrary"),
               .system = reader.required<ItemPath>("system"),
               .applications = reader.required<Paths>("applications"),
               .systemApplications = reader.required<Paths>("systemApplications"),
               .receipts = reader.required<ItemPath>("receipts"),
               .temporary = reader.required<Paths>("temporary"),
               .binaries = reader.required<Paths>("binaries"),
               .volumes = reader.required<Paths>("volumes"),
               .users = reader.required<ItemPath>("users")};
}
