#ifndef TARVIK_PLATFORM_RECEIPTS_RECEIPT_FOLDER_H_
#define TARVIK_PLATFORM_RECEIPTS_RECEIPT_FOLDER_H_

// The installer receipts of a Mac: the folder that holds "<identifier>.plist" (the package's
// identifier, version, install date and install location) and "<identifier>.bom" (its bill of
// materials) for each package installed. Read through the Mac's confined folder, so nothing
// outside it is ever read; what the package tool answers is built on these.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rooted_folder.h"

namespace platform {

// What a receipt's property list says.
struct ReceiptInfo {
  std::string identifier;  // "PackageIdentifier"
  std::string version;     // "PackageVersion"; empty when missing
  // "InstallDate", whole seconds since 1970; nothing when missing or past what 64 bits hold
  std::optional<std::int64_t> installTime = {};
  std::string installPrefix;  // "InstallPrefixPath"; empty when missing
};

class ReceiptFolder {
 public:
  // The receipts in the folder at `relative` below `mac`.
  ReceiptFolder(RootedFolder mac, std::string relative)
      : mac_(std::move(mac)), relative_(std::move(relative)) {}

  // The receipts of the Mac in `mac`: below "private/var/db/receipts", where a Mac's /var
  // leads, or, in the demo layout, where its fixture roots place them ("var/db/receipts").
  static ReceiptFolder ofMac(RootedFolder mac, bool demoLayout);

  // The same receipts read through a copy of the Mac's folder that keeps the receipts' folder
  // open and, from the second request on, its names (`RootedFolder::keepingFolders`): for a
  // pass that reads them all, each file with one open, one look at the descriptor and one
  // read, from one picture of the folder.
  ReceiptFolder keepingItsFolder() const;

  // Whether `identifier` is one plain name: not empty, not "." or "..", without "/" or NUL.
  static bool isPlainName(std::string_view identifier);

  // The identifiers of the receipt property lists, in byte order of their names.
  std::vector<std::string> identifiers() const;

  // The receipt's property list; nothing when the identifier is no plain name, or the list is
  // missing, unreadable or no dictionary with a text "PackageIdentifier".
  std::optional<ReceiptInfo> info(std::string_view identifier) const;

  // The paths of the receipt's bill of materials, relative to its install location, in the
  // bill's order (billOfMaterialsPaths); nothing when it cannot be read.
  std::optional<std::vector<std::string>> files(std::string_view identifier) const;

  // The install location relative to the Mac's "/": "InstallPrefixPath" without a leading "/"
  // and without "." or empty components; "" for the Mac's "/" itself.
  static std::string installLocation(const ReceiptInfo& info);

  // The Mac paths (relative to the Mac's "/", without a leading "/") of the receipt's files:
  // each of `files` below the install location (`files` themselves when that is the Mac's "/").
  static std::vector<std::string> installedPaths(const ReceiptInfo& info,
                                                 std::vector<std::string> files);

  // Removes the receipt of `identifier`: its property list, then its bill of materials when
  // there is one. False, with nothing removed, when the identifier is no plain name or the
  // folder holds no property list of that name (a folder of that name is none either).
  bool forget(std::string_view identifier) const;

 private:
  std::string at(std::string_view identifier, std::string_view extension) const;

  RootedFolder mac_;
  std::string relative_;
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_RECEIPTS_RECEIPT_FOLDER_H_
