#ifndef TARVIK_RIMVALECORE_BUNDLES_APP_IDENTITY_H_
#define TARVIK_RIMVALECORE_BUNDLES_APP_IDENTITY_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/bundles/app_source.h"
#include "RimvaleCore/bundles/signature_facts.h"
#include "RimvaleCore/bundles/web_app.h"
#include "RimvaleCore/files/item_path.h"
#include "base/date.h"
#include "base/json.h"

namespace rimvale {

// What an app bundle says about itself, condensed into one plain value (see BundleReader).
// The eleven fields without a default are always given.
struct AppIdentity {
  ItemPath path;                                  // the bundle folder
  std::string bundleID;                           // never empty when read from a bundle
  std::string name;                               //
  std::optional<std::string> displayName = {};    // the name the bundle asks to be shown
  std::optional<std::string> executable = {};     // file name of the main executable
  std::optional<std::string> version = {};        // the marketing version
  std::optional<std::string> build = {};          // the build number
  SignatureFacts signature;                       // of the bundle's code signature
  std::vector<std::string> nestedIDs;             // the maker's own identifiers inside, ascending
  std::vector<std::string> helperTools;           // Contents/Library/LaunchServices, ascending
  std::vector<std::string> systemExtensions;      // identifiers, ascending, one per place found
  AppSource source;                               //
  std::vector<std::string> architectures;         // of the main executable, in header order
  bool ownedByRoot;                               // the bundle folder's owner is user 0
  base::Date modified;                            // the bundle folder's modification date
  std::optional<std::string> feedURL = {};        // the update framework's feed address
  std::optional<std::string> minimumSystem = {};  // the lowest macOS version it declares
  std::optional<std::string> copyright = {};      //
  std::optional<std::string> edKey = {};          // the update framework's public signing key
  std::optional<WebApp> webApp = {};              // set for a browser's web app

  // The identity of an app in lists: its path.
  const ItemPath& id() const { return path; }
  const std::optional<std::string>& teamID() const { return signature.teamID; }
  // The application groups the signature claims, unchanged.
  const std::vector<std::string>& declaredGroups() const { return signature.groups; }
  // Signed by Apple, or part of macOS.
  bool isApple() const { return signature.isApple || source == AppSource::apple; }
  // `displayName` when present (even empty), else `name`.
  const std::string& shownName() const { return displayName ? *displayName : name; }
  // The distinct non-empty texts among `name`, `displayName` and `executable`, ascending.
  std::vector<std::string> names() const;
  // The application groups the app may be taken to own, in the signature's order: none unless
  // the signature is `signed` with a team. A group naming "com.apple" (any case) never counts;
  // one beginning with the team id and "." does; one beginning with "group." does for an App
  // Store app, else only when it is "group." and the bundle id or a nested id (any case).
  std::vector<std::string> groups() const;

  // All twenty fields in order; texts by canonical equivalence, dates exactly.
  friend bool operator==(const AppIdentity& a, const AppIdentity& b);
};

// Sorts texts in the ascending order of identities' lists: by their canonical compositions'
// scalar values, which is byte order for ASCII.
void sortAscending(std::vector<std::string>& texts);

}  // namespace rimvale

// Consistent with equality: the twenty fields in order, optionals as a presence flag and their
// value, lists as their count and their elements, texts in their composed form.
template <>
struct std::hash<rimvale::AppIdentity> {
  std::size_t operator()(const rimvale::AppIdentity& app) const;
};

// JSON form: the twenty field names as keys, in field order; absent optionals are left out.
// Decoding needs the eleven fields without a default; unknown keys are ignored.
template <>
struct base::JsonCoding<rimvale::AppIdentity> {
  static Json encode(const rimvale::AppIdentity& app);
  static rimvale::AppIdentity decode(const Json& json);
};

#endif  // TARVIK_RIMVALECORE_BUNDLES_APP_IDENTITY_H_
