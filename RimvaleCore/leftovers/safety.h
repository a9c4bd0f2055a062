#ifndef TARVIK_RIMVALECORE_LEFTOVERS_SAFETY_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_SAFETY_H_

// The one gate before anything is offered for removal or moved: which paths may never be, and
// why. Built once from a Mac's roots, then a pure function of a path; it reads no file. Every
// comparison but the browser-extension test is made on lower-cased text.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"
#include "RimvaleCore/leftovers/browser.h"
#include "base/enum_table.h"

namespace rimvale {

class Safety {
 public:
  // Why a path is refused. Stored as its case name.
  enum class Refusal {
    dotParts,              // a "." or ".." component
    root,                  // "/" or one of the denied places
    system,                // in the system folder or a system application folder
    notInsideKnownParent,  // too deep in an application folder, or in no known parent
    userDocuments,         // in one of the user's document folders
    synced,                // in a cloud folder
    otherUser,             // in another user's home folder
  };

  explicit Safety(const Roots& roots);

  // The roots the rules were built from, as given.
  const Roots& roots() const { return roots_; }

  // The user's folders, in order: "Desktop", "Documents", ..., "Public".
  static const std::array<std::string_view, 7>& userFolders();
  // The browsers' folders below Application Support that hold native-messaging hosts.
  static const std::array<std::string_view, 6>& browserHostFolders();
  static constexpr std::string_view recentDocuments =
      "Application Support/com.apple.sharedfilelist/"
      "com.apple.LSSharedFileList.ApplicationRecentDocuments";
  // The 51 Library folders, relative to a Library, inside which leftovers are expected.
  static const std::vector<std::string>& categories();

  // The folders inside which leftovers of apps are expected, in order: the categories in the
  // user's Library, then in the local Library; the temporary, binary and application folders
  // and each volume's Applications; Downloads and Desktop; Steam's library and its "common".
  std::vector<ItemPath> knownParents() const;
  // The places never removed themselves.
  std::unordered_set<ItemPath> denied() const;

  // The first refusal that applies to `path`, or nothing when it may be offered and moved.
  std::optional<Refusal> refusal(const ItemPath& path) const;

 private:
  struct UserFolder {
    std::string name;  // lower-cased
    ItemPath folder;   // lower-cased
  };

  bool isSystem(const ItemPath& low) const;
  bool isSynced(const ItemPath& low) const;
  bool isOtherUser(const ItemPath& low) const;
  bool isUserDocument(const ItemPath& low) const;
  // The refusal of the application-folder test, or nothing to go on.
  std::optional<Refusal> applicationFolderRefusal(const ItemPath& low) const;
  std::optional<Refusal> knownParentRefusal(const ItemPath& low) const;

  Roots roots_;
  Roots low_;
  std::unordered_set<ItemPath> deniedLow_;
  std::unordered_set<ItemPath> parentsLow_;
  std::vector<ItemPath> syncedLow_;
  std::vector<UserFolder> userLow_;
  std::vector<ItemPath> appFoldersLow_;
  std::vector<std::pair<Browser, ItemPath>> extensionBases_;
};

}  // namespace rimvale

template <>
struct base::EnumTable<rimvale::Safety::Refusal> {
  using R = rimvale::Safety::Refusal;
  static constexpr std::array entries{
      std::pair{R::dotParts, std::string_view("dotParts")},
      std::pair{R::root, std::string_view("root")},
      std::pair{R::system, std::string_view("system")},
      std::pair{R::notInsideKnownParent, std::string_view("notInsideKnownParent")},
      std::pair{R::userDocuments, std::string_view("userDocuments")},
      std::pair{R::synced, std::string_view("synced")},
      std::pair{R::otherUser, std::string_view("otherUser")},
  };
};

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_SAFETY_H_
