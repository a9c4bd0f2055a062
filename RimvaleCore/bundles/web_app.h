#ifndef TARVIK_RIMVALECORE_BUNDLES_WEB_APP_H_
#define TARVIK_RIMVALECORE_BUNDLES_WEB_APP_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/plist.h"

namespace rimvale {

// A bundle that a browser made to open one web site.
struct WebApp {
  std::string browser;                   // "Safari", or the name of a Chromium-family browser
  std::optional<std::string> site = {};  // the site's host without a leading "www."

  // Whether the browser keeps the web app's data in its own profiles: every browser but Safari,
  // whose web apps have containers of their own.
  bool browserKeepsData() const { return browser != "Safari"; }

  friend bool operator==(const WebApp&, const WebApp&) = default;
};

// Recognizing web apps from what their bundles say about themselves.
namespace WebApps {

// Where Safari web apps keep their data, relative to a user's "Library" folder.
inline constexpr std::string_view safariContainers =
    "Containers/com.apple.Safari.WebApp/Data/Library/Containers";

// The web app that a bundle with the Info.plist `info` and the identifier `id` is, or nothing.
//
// A Safari web app is a template app without executable whose identifier is
// "com.apple.Safari.WebApp." and its template UUID (letter case aside); its site comes from the
// manifest's "start_url", else the push metadata's "manifestId". A Chromium-family shortcut has
// the identifier "<CrBundleIdentifier>.app.<CrAppModeShortcutID>" (letter case aside), names
// its browser by that browser's identifier, and takes its site from "CrAppModeShortcutURL".
// Texts of the wrong type, and addresses whose authority is not well formed, count as absent.
std::optional<WebApp> read(const base::PlistDictionary& info, std::string_view id);

// The host of an absolute or network-path address as written (percent escapes kept, IPv6
// brackets dropped), without a leading "www." in exactly that letter case. Nothing when the
// address is not a well-formed URI or has no host or an empty one.
std::optional<std::string> site(std::string_view address);

}  // namespace WebApps
}  // namespace rimvale

template <>
struct std::hash<rimvale::WebApp> {
  std::size_t operator()(const rimvale::WebApp& app) const;
};

// JSON form: "browser" (required) and "site" (left out when absent).
template <>
struct base::JsonCoding<rimvale::WebApp> {
  static Json encode(const rimvale::WebApp& app);
  static rimvale::WebApp decode(const Json& json);
};

#endif  // TARVIK_RIMVALECORE_BUNDLES_WEB_APP_H_
