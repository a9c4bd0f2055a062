/*
 * Recognizes from an Info.plist the apps that Safari or a Chromium browser makes for a web site,
 * and tells the browser and the site's host. Each of the two recognizers demands the marks of its
 * kind and checks that the bundle identifier is put together from other values in the same plist.
 * The address found there goes through a small URI parser; one that it refuses costs the site but
 * not the recognition. The hash and JSON form of the result are here too.
 */
#include "RimvaleCore/bundles/web_app.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "RimvaleCore/leftovers/browser.h"
#include "base/enum_table.h"
#include "base/hash.h"
#include "base/text.h"
#include "base/uuid.h"

namespace rimvale::WebApps {
namespace {

constexpr std::string_view kSafariTemplateID = "com.apple.Safari.WebApp";

// ---- Addresses, by the generic URI syntax. ----

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
// The cast in these three tests is needed because the <cctype> functions are undefined for
// negative values, which a `char` of non-ASCII text can have.
bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool isUnreserved(char c) {
  return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(char c) {
  return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// Whether every character of `text` is allowed by `allowed` or begins a "%" escape of two
// hexadecimal digits.
template <class Allowed>
bool consistsOf(std::string_view text, Allowed allowed) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      // Both digits must lie within the text: in "a%4" the "%" is at 1, and 1 + 2 reaches the size
      // 3, so the text is refused.
      if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
        return false;
      }
      // Skips the two digits; the loop's own step passes the "%".
      i += 2;
    } else if (!allowed(text[i])) {
      return false;
    }
  }
  return true;
}

// One "#" may begin the fragment, so "/a#b" passes and "/a#b#c" does not. The flag is captured by
// reference to last from one character to the next, which relies on `consistsOf` asking in text
// order.
bool isPathQueryOrFragment(std::string_view text) {
  bool inFragment = false;
  return consistsOf(text, [&](char c) {
    if (c == '#') {
      if (inFragment) return false;
      inFragment = true;
      return true;
    }
    return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '/' || c == '?';
  });
}

bool isScheme(std::string_view text) {
  return !text.empty() && isAlpha(text.front()) && std::ranges::all_of(text, [](char c) {
    return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
  });
}

// The host of an authority "[userinfo@]host[:port]", or nothing when it is not well formed.
std::optional<std::string_view> hostOf(std::string_view authority) {
  // The first "@" ends the user info. A second one lands in the host or the port, where it is not
  // allowed, so "a@b@c" gives nothing.
  const std::size_t at = authority.find('@');
  if (at != std::string_view::npos) {
    const std::string_view userInfo = authority.substr(0, at);
    if (!consistsOf(userInfo,
                    [](char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':'; })) {
      return std::nullopt;
    }
    authority.remove_prefix(at + 1);
  }
  std::string_view host;
  std::string_view rest;
  // A literal in brackets holds colons itself, so the port is looked for only behind the "]":
  // "[::1]:80" gives the host "::1" and the rest ":80".
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    // A "]" at 1 means "[]", a literal with nothing in it.
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    host = authority.substr(1, close - 1);
    rest = authority.substr(close + 1);
    // Unlike a plain host, a literal may hold no "%" escapes, hence no `consistsOf` here.
    const bool literal = std::ranges::all_of(
        host, [](char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':'; });
    if (!literal) return std::nullopt;
  } else {
    const std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    // The case of no colon is kept apart because `substr` throws when it starts past the end; the
    // line above may pass `npos` as a length.
    rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    if (!consistsOf(host, [](char c) { return isUnreserved(c) || isSubDelimiter(c); })) {
      return std::nullopt;
    }
  }
  // Only a port may follow the host, and its digits may be missing: "shop:" passes, "shop:8a" and
  // "[::1]x" do not.
  if (!rest.empty()) {
    if (rest.front() != ':' || !std::ranges::all_of(rest.substr(1), isDigit)) return std::nullopt;
  }
  return host;
}

// ---- The two kinds of web app. ----

const base::PlistDictionary* dictionaryAt(const base::PlistDictionary& dictionary,
                                          std::string_view key) {
  const auto found = dictionary.find(key);
  return found == dictionary.end() ? nullptr : found->second.dictionary();
}

const std::string* textAt(const base::PlistDictionary& dictionary, std::string_view key) {
  const auto found = dictionary.find(key);
  return found == dictionary.end() ? nullptr : found->second.string();
}

bool sameLetters(std::string_view a, std::string_view b) {
  return base::lowercased(a) == base::lowercased(b);
}

std::optional<std::string> siteAt(const base::PlistDictionary& dictionary, std::string_view key) {
  const std::string* address = textAt(dictionary, key);
  return address ? site(*address) : std::nullopt;
}

// Each test up to the identifier check can rule the bundle out. One that passes them all is a web
// app even when no site is found for it.
std::optional<WebApp> safariWebApp(const base::PlistDictionary& info, std::string_view id) {
  const auto isTemplate = info.find("LSTemplateApplication");
  if (isTemplate == info.end() || isTemplate->second.boolean() != true) return std::nullopt;
  if (info.contains("CFBundleExecutable")) return std::nullopt;
  const auto* parameters = dictionaryAt(info, "LSTemplateApplicationParameters");
  if (parameters == nullptr) return std::nullopt;
  const std::string* templateID = textAt(*parameters, "CFBundleIdentifier");
  if (templateID == nullptr || *templateID != kSafariTemplateID) return std::nullopt;
  const std::string* uuid = textAt(*parameters, "TemplateAppUUID");
  if (uuid == nullptr || !base::isUUID(*uuid)) return std::nullopt;
  if (!sameLetters(id, std::string(kSafariTemplateID) + "." + *uuid)) return std::nullopt;

  // A manifest with a text "start_url" settles the site alone: if that address is refused, the
  // site stays absent and the push metadata is not consulted.
  if (const auto* manifest = dictionaryAt(info, "Manifest");
      manifest != nullptr && textAt(*manifest, "start_url") != nullptr) {
    return WebApp{.browser = "Safari", .site = siteAt(*manifest, "start_url")};
  }
  const auto* push = dictionaryAt(info, "WKPushBundleMetadata");
  return WebApp{.browser = "Safari",
                .site = push != nullptr ? siteAt(*push, "manifestId") : std::nullopt};
}

std::optional<Browser> browserNamedBy(std::string_view browserID) {
  const std::string lowerID = base::lowercased(browserID);
  for (const Browser browser : base::allCases<Browser>()) {
    // The keys that lead here belong to Chromium's shortcuts, which Firefox does not make.
    if (browser == Browser::firefox) continue;
    for (const auto& candidate : bundleIDs(browser)) {
      const std::string lowerCandidate = base::lowercased(candidate);
      // The added dot keeps the match to whole pieces: for the candidate "com.maker.web",
      // "com.maker.web.beta" fits and "com.maker.website" does not. The first browser that fits
      // wins.
      if (lowerID == lowerCandidate || lowerID.starts_with(lowerCandidate + ".")) return browser;
    }
  }
  return std::nullopt;
}

std::optional<WebApp> chromiumShortcut(const base::PlistDictionary& info, std::string_view id) {
  const std::string* browserID = textAt(info, "CrBundleIdentifier");
  const std::string* shortcutID = textAt(info, "CrAppModeShortcutID");
  if (browserID == nullptr || shortcutID == nullptr) return std::nullopt;
  // For the browser "com.maker.web" and the shortcut "abc" the bundle must be
  // "com.maker.web.app.abc", letter case aside.
  if (!sameLetters(id, *browserID + ".app." + *shortcutID)) return std::nullopt;
  const auto browser = browserNamedBy(*browserID);
  if (!browser) return std::nullopt;
  return WebApp{.browser = std::string(name(*browser)),
                .site = siteAt(info, "CrAppModeShortcutURL")};
}

}  // namespace

std::optional<std::string> site(std::string_view address) {
  std::string_view rest = address;
  // A colon ends a scheme only before the first "/", "?" or "#"; later ones belong to a port or
  // path. With none of the three the search gives `npos`, the largest value, and the comparison
  // still holds. The scheme may be missing, but the "//" may not.
  if (const std::size_t colon = rest.find(':');
      colon != std::string_view::npos && colon < rest.find_first_of("/?#")) {
    if (!isScheme(rest.substr(0, colon))) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);
  // Without a path, query or fragment the end becomes the size, so that the remainder below is a
  // valid empty text.
  const std::size_t end = std::min(rest.find_first_of("/?#"), rest.size());
  const auto host = hostOf(rest.substr(0, end));
  if (!host || host->empty() || !isPathQueryOrFragment(rest.substr(end))) return std::nullopt;
  return std::string(host->starts_with("www.") ? host->substr(4) : *host);
}

std::optional<WebApp> read(const base::PlistDictionary& info, std::string_view id) {
  if (auto safari = safariWebApp(info, id)) return safari;
  return chromiumShortcut(info, id);
}

}  // namespace rimvale::WebApps

using rimvale::WebApp;

std::size_t std::hash<WebApp>::operator()(const WebApp& app) const {
  return base::hashAll(app.browser, app.site);
}

base::Json base::JsonCoding<WebApp>::encode(const WebApp& app) {
  return JsonObjectWriter().field("browser", app.browser).field("site", app.site).take();
}

// A site may be absent, since an app is recognized even when its address is missing or refused.
WebApp base::JsonCoding<WebApp>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return WebApp{.browser = reader.required<std::string>("browser"),
                .site = reader.optional<std::string>("site")};
}
