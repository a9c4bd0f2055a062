#ifndef TARVIK_CRANDLEKIT_CONFIG_OWNER_CONFIG_H_
#define TARVIK_CRANDLEKIT_CONFIG_OWNER_CONFIG_H_

// The owner settings that a family app carries in its Info.plist, and the record of its name.
// A value that is empty or still holds the template word "PLACEHOLDER" counts as absent, so a
// build whose Info.plist keeps template values behaves exactly like one without the key.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CrandleKit/updates/release_day.h"
#include "base/plist.h"

namespace crandle {

// The app's display name and the name of the family's bundle of apps.
struct Product {
  std::string name;
  std::string vaskelName;

  friend bool operator==(const Product&, const Product&) = default;
};

// The text entries of an Info.plist, answered by key. An immutable value, safe on any thread.
class OwnerConfig {
 public:
  // The keys of the two settings of the application's updater: the address of its appcast and
  // the public key that signs its update archives.
  static constexpr std::string_view kUpdateFeedURLKey = "KRUpdateFeedURL";
  static constexpr std::string_view kUpdatePublicKeyKey = "KRUpdatePublicKey";
  // The word that marks a value not yet filled in.
  static constexpr std::string_view kPlaceholder = "PLACEHOLDER";

  // Keeps the entries of `info` whose value is a text, keys exactly as written; the others are
  // dropped without notice.
  explicit OwnerConfig(const base::PlistDictionary& info = {});

  // The configuration of the program's own Info.plist (platform::MainBundle), read afresh on
  // every call; that of an empty dictionary when there is no resource folder, no Info.plist,
  // or one that is no property list holding a dictionary.
  static OwnerConfig main();
  // The same for the Info.plist bytes given (none: no Info.plist), as MainBundle reads them.
  static OwnerConfig fromInfoPlist(const std::optional<base::Bytes>& bytes);

  const std::map<std::string, std::string>& info() const { return info_; }

  // The text under `key`; nothing when it is missing, empty or holds kPlaceholder anywhere
  // (case matters). Every other accessor goes through it.
  std::optional<std::string> value(std::string_view key) const;

  std::optional<std::string> supportEmail() const;  // KRSupportEmail, unchanged
  // KRSiteURL, KRVaskelAppsURL and KRQuodlaneURL; nothing as well when the text is no URL
  // (isURLText).
  std::optional<std::string> siteURL() const;
  std::optional<std::string> vaskelAppsURL() const;
  std::optional<std::string> quodlaneURL() const;
  // KRReleaseDate read as a year-month-day text.
  std::optional<ReleaseDay> releaseDay() const;
  // Both update keys are filled (the feed key is looked up first).
  bool updatesConfigured() const;
  // Name: CFBundleDisplayName, else CFBundleName, else "?"; vaskelName: KRVaskelName, else "?".
  Product product() const;

  // The configuration unchanged: no launch argument overrides a setting, in any build.
  OwnerConfig debugOverrides(const std::vector<std::string>& arguments, bool debug) const;

  friend bool operator==(const OwnerConfig&, const OwnerConfig&) = default;

 private:
  std::optional<std::string> urlValue(std::string_view key) const;

  std::map<std::string, std::string> info_;
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_CONFIG_OWNER_CONFIG_H_
