#ifndef TARVIK_RIMVALECORE_BUNDLES_BUNDLE_READER_H_
#define TARVIK_RIMVALECORE_BUNDLES_BUNDLE_READER_H_

#include <memory>
#include <optional>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/bundles/signature_facts.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"
#include "base/plist.h"

namespace rimvale {

// Reads app bundles into identities through a file system and a signature reader, so the same
// code reads a disk and a tree in memory. It keeps nothing between calls and never fails: what
// cannot be read is absent or empty in the identity.
struct BundleReader {
  std::shared_ptr<const FileSystem> fs;
  std::shared_ptr<const SignatureReading> signatures;
  Roots roots;

  // The bundle's Info.plist: Contents/Info.plist, else Info.plist directly in the folder.
  std::optional<base::PlistDictionary> info(const ItemPath& bundle) const;

  // The identity of the bundle folder, or nothing when it has no Info.plist (or an empty one)
  // or no non-empty text "CFBundleIdentifier".
  //
  // - A folder without Contents/Info.plist whose first ".app" folder in "Wrapper" reads is a
  //   wrapped iPhone app: that app's identity with this folder's path, owner and date, source
  //   `iPhone`. A "Wrapper" that is a link is not looked into.
  // - `name` without "CFBundleName" is the folder name with every ".app" removed.
  // - `nestedIDs` are the identifiers of bundles found in the usual places of nested code down
  //   to four levels below the app (frameworks, linked bundles and places reached through a
  //   link are not entered), the labels of its own launchd jobs and its helper tools, keeping
  //   those of the same maker: the bundle id followed by ".", or the maker's prefix (the bundle
  //   id without its last part), letter case aside; never the bundle id itself, an Apple
  //   identifier or a text not shaped like an identifier.
  // - `source`: `appStore` with a receipt; else `apple` when Apple signed it or it lies in the
  //   system or its app folders; else `otherStore` below a folder named exactly "Setapp"; else
  //   `other`.
  // - `architectures` come from the first 4096 bytes of the main executable; an executable name
  //   that holds "/" names no file, so it gives none.
  // - Without a node of the folder, `ownedByRoot` is false and `modified` the distant past.
  std::optional<AppIdentity> read(const ItemPath& bundle) const;
  // The same for a bundle folder whose node the caller holds (from a listing of this file
  // system), which stands for the folder's own node.
  std::optional<AppIdentity> read(const Node& bundle) const;

 private:
  std::optional<AppIdentity> read(const ItemPath& bundle, std::optional<Node> seen) const;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_BUNDLES_BUNDLE_READER_H_
