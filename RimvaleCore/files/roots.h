#ifndef TARVIK_RIMVALECORE_FILES_ROOTS_H_
#define TARVIK_RIMVALECORE_FILES_ROOTS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "base/json.h"

namespace rimvale {

// The well-known places of one Mac, against which paths are classified. A plain value made
// once and handed to the readers that need it; nothing here touches a file system.
//
// `volumes` is the one field callers may replace after the value is made; the other nine stay
// as made. Equality covers all ten fields in order.
struct Roots {
  ItemPath home;                             // the user's home folder
  ItemPath localLibrary;                     // the library of all users
  ItemPath system;                           // the system folder
  std::vector<ItemPath> applications;        // the user's and all users' apps
  std::vector<ItemPath> systemApplications;  // the apps of the operating system itself
  ItemPath receipts;                         // installer receipts
  std::vector<ItemPath> temporary;           // the user's temporary folders
  std::vector<ItemPath> binaries;            // command-line programs users and package managers add
  std::vector<ItemPath> volumes;             // root folders of further mounted volumes
  ItemPath users;                            // the folder of the users' home folders

  // The places of a running Mac for the user whose home and temporary folder are given (texts
  // are standardized). A temporary folder whose last component is exactly "T" brings its
  // sibling "C" along: "/var/folders/ab/cd/T/" gives .../T and .../C.
  static Roots live(std::string_view home, std::string_view temporary,
                    const std::vector<std::string>& volumes);
  // The same layout below `base`: home base/Users/fixture, base/Library, base/System,
  // base/Applications, base/private/var/folders/zz/T and C, base/Volumes/Second, and so on.
  static Roots fixture(const ItemPath& base);

  // Derived places, worked out on each call.
  ItemPath library() const;                             // home/Library
  std::vector<ItemPath> libraries() const;              // home/Library, then localLibrary
  ItemPath systemLibrary() const;                       // system/Library
  ItemPath trash() const;                               // home/.Trash
  std::vector<ItemPath> allApplicationFolders() const;  // applications, systemApplications,
                                                        // then each volume's Applications
  // Every path of every field in full Unicode lower case, lists in the same order; for callers
  // that compare paths without regard to case.
  Roots lowercased() const;

  friend bool operator==(const Roots&, const Roots&) = default;
};

}  // namespace rimvale

template <>
struct std::hash<rimvale::Roots> {
  std::size_t operator()(const rimvale::Roots& roots) const;
};

// JSON form: exactly the ten fields under their names, in order; a path is a string and a list
// of paths an array of strings. Decoding needs all ten and standardizes every path; unknown keys
// are ignored.
template <>
struct base::JsonCoding<rimvale::Roots> {
  static Json encode(const rimvale::Roots& roots);
  static rimvale::Roots decode(const Json& json);
};

#endif  // TARVIK_RIMVALECORE_FILES_ROOTS_H_
