// Recognizing Safari web apps and Chromium-family app shortcuts, and the site of an address.

#include "RimvaleCore/bundles/web_app.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace rimvale {
namespace {

using base::PlistDictionary;

// The same UUID stands in the bundle identifier and in TemplateAppUUID, because read() needs the
// two to agree.
constexpr const char* kUUID = "5A0E3D1C-9B7F-4C2E-8D6A-1F2B3C4D5E6F";
const std::string kSafariID = std::string("com.apple.Safari.WebApp.") + kUUID;

// A complete Safari web app, from which the tests change one key at a time. The manifest and the
// push metadata name different hosts, so a result shows which of them gave the site. The parameter
// lets a test put the same malformed UUID here and in the identifier.
PlistDictionary safariInfo(const char* uuid = kUUID) {
  return PlistDictionary{
      {"LSTemplateApplication", true},
      {"LSTemplateApplicationParameters",
       PlistDictionary{{"CFBundleIdentifier", "com.apple.Safari.WebApp"},
                       {"TemplateAppUUID", uuid}}},
      {"Manifest", PlistDictionary{{"start_url", "https://www.example.com/app?x=1"}}},
      {"WKPushBundleMetadata", PlistDictionary{{"manifestId", "https://push.example.org/"}}},
  };
}

WebApp safari(std::optional<std::string> site) {
  return WebApp{.browser = "Safari", .site = std::move(site)};
}

TEST(WebAppsTest, SafariWebApp) {
  EXPECT_EQ(WebApps::read(safariInfo(), kSafariID), safari("example.com"));
  // Letter case of the identifier does not matter.
  std::string upper = kSafariID;
  // toupper is undefined for negative values, so each char goes through unsigned char first.
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(WebApps::read(safariInfo(), upper), safari("example.com"));

  // Not a Safari web app, and not a shortcut either.
  PlistDictionary withExecutable = safariInfo();
  // Having an executable of its own is enough to rule a bundle out, even when the rest matches.
  withExecutable.insert_or_assign("CFBundleExecutable", "Web");
  PlistDictionary notTemplate = safariInfo();
  // The number 1 does not stand in for a boolean true.
  notTemplate.insert_or_assign("LSTemplateApplication", 1);
  PlistDictionary otherTemplate = safariInfo();
  // The template's identifier is compared with its letter case, unlike the bundle identifier
  // above.
  otherTemplate.insert_or_assign("LSTemplateApplicationParameters",
                                 PlistDictionary{{"CFBundleIdentifier", "com.apple.safari.webapp"},
                                                 {"TemplateAppUUID", kUUID}});
  EXPECT_EQ(WebApps::read(withExecutable, kSafariID), std::nullopt);
  EXPECT_EQ(WebApps::read(notTemplate, kSafariID), std::nullopt);
  EXPECT_EQ(WebApps::read(otherTemplate, kSafariID), std::nullopt);
  // Here both places agree, so what fails is the form of the UUID itself.
  EXPECT_EQ(WebApps::read(safariInfo("not-a-uuid"), "com.apple.Safari.WebApp.not-a-uuid"),
            std::nullopt);
  // The UUID must be the whole remainder of the identifier: one more character, or no UUID at all,
  // gives no web app.
  EXPECT_EQ(WebApps::read(safariInfo(), kSafariID + "0"), std::nullopt);
  EXPECT_EQ(WebApps::read(safariInfo(), "com.apple.Safari.WebApp"), std::nullopt);
}

TEST(WebAppsTest, SafariSite) {
  const auto siteWith = [](PlistDictionary manifest) {
    PlistDictionary info = safariInfo();
    info.insert_or_assign("Manifest", std::move(manifest));
    return WebApps::read(info, kSafariID);
  };
  EXPECT_EQ(siteWith({{"start_url", "https://WWW.Example.com/"}}), safari("WWW.Example.com"));
  EXPECT_EQ(siteWith({{"start_url", "https://www2.example.com/"}}), safari("www2.example.com"));
  // A start address without a host wins over the push metadata.
  EXPECT_EQ(siteWith({{"start_url", "/relative/start"}}), safari(std::nullopt));
  // Without a start address text, the manifest identifier names the site.
  EXPECT_EQ(siteWith({{"start_url", 3}}), safari("push.example.org"));
  EXPECT_EQ(siteWith({}), safari("push.example.org"));

  PlistDictionary bare = safariInfo();
  bare.erase("Manifest");
  EXPECT_EQ(WebApps::read(bare, kSafariID), safari("push.example.org"));
  bare.erase("WKPushBundleMetadata");
  // With no source for a site the bundle is still a web app, just one without a site.
  EXPECT_EQ(WebApps::read(bare, kSafariID), safari(std::nullopt));
}

TEST(WebAppsTest, ChromiumShortcuts) {
  // The shortcut ID and address stay fixed while the browser and bundle identifier vary. A match
  // needs the identifier to be the browser's, then ".app.", then the shortcut ID.
  const auto shortcut = [](const char* browserID, const char* id) {
    PlistDictionary info{{"CrBundleIdentifier", browserID},
                         {"CrAppModeShortcutID", "abcdef"},
                         {"CrAppModeShortcutURL", "https://www.mail.example/inbox"}};
    return WebApps::read(info, id);
  };
  const WebApp chromeMail{.browser = "Chrome", .site = "mail.example"};
  EXPECT_EQ(shortcut("com.google.Chrome", "com.google.Chrome.app.abcdef"), chromeMail);
  EXPECT_EQ(shortcut("com.google.Chrome", "COM.GOOGLE.CHROME.APP.ABCDEF"), chromeMail);
  // The beta channel has its own identifier but reads as plain Chrome.
  EXPECT_EQ(shortcut("com.google.Chrome.beta", "com.google.Chrome.beta.app.abcdef"), chromeMail);
  EXPECT_EQ(shortcut("company.thebrowser.Browser", "company.thebrowser.Browser.app.abcdef"),
            (WebApp{.browser = "Arc", .site = "mail.example"}));

  // A known identifier with more letters attached is a different browser, so a prefix match would
  // be wrong here.
  EXPECT_EQ(shortcut("com.google.ChromeX", "com.google.ChromeX.app.abcdef"), std::nullopt);
  EXPECT_EQ(shortcut("org.mozilla.firefox", "org.mozilla.firefox.app.abcdef"), std::nullopt);
  EXPECT_EQ(shortcut("com.other.Browser", "com.other.Browser.app.abcdef"), std::nullopt);
  EXPECT_EQ(shortcut("com.google.Chrome", "com.google.Chrome.app.other"), std::nullopt);
  EXPECT_EQ(shortcut("com.google.Chrome", "com.google.Chrome.abcdef"), std::nullopt);

  // An address that is not text costs only the site. Without the shortcut ID, erased below,
  // nothing is left to match the identifier against and the result is empty.
  PlistDictionary noAddress{{"CrBundleIdentifier", "com.brave.Browser"},
                            {"CrAppModeShortcutID", "x"},
                            {"CrAppModeShortcutURL", PlistDictionary{}}};
  EXPECT_EQ(WebApps::read(noAddress, "com.brave.Browser.app.x"),
            (WebApp{.browser = "Brave", .site = std::nullopt}));
  noAddress.erase("CrAppModeShortcutID");
  EXPECT_EQ(WebApps::read(noAddress, "com.brave.Browser.app.x"), std::nullopt);
  EXPECT_EQ(WebApps::read({}, "com.maker.app"), std::nullopt);
}

TEST(WebAppsTest, SiteOfAnAddress) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"https://www.example.com", "example.com"},
      {"https://user:pw@www.example.com:8443/p?q#f", "example.com"},
      {"//www.example.com/x", "example.com"},
      {"https://caf%C3%A9.example/", "caf%C3%A9.example"},
      {"http://[::1]:8080/", "::1"},
      {"https://www.", ""},
      {"https://", std::nullopt},
      {"https://:80/", std::nullopt},
      {"file:///Users/a/page.html", std::nullopt},
      {"mailto:someone@example.com", std::nullopt},
      {"example.com", std::nullopt},
      {"", std::nullopt},
      // Authorities that are not well formed.
      {"https://a@b@example.com/", std::nullopt},
      {"https://example.com:80x/", std::nullopt},
      {"https://exa mple.com/", std::nullopt},
      {"https://example.com%/", std::nullopt},
      {"https://example.com%4", std::nullopt},
      {"https://[::1/", std::nullopt},
      {"https://[]/", std::nullopt},
      {"https://ex[a]mple.com/", std::nullopt},
      {"1http://example.com/", std::nullopt},
      // Nor is the rest of the address.
      {"https://example.com/a b", std::nullopt},
      {"https://example.com/#a#b", std::nullopt},
  };
  for (const auto& [address, site] : cases) EXPECT_EQ(WebApps::site(address), site) << address;
}

TEST(WebAppsTest, Record) {
  // The site plays no part in this answer: Safari gives false, and another browser gives true even
  // with no site set.
  EXPECT_FALSE(safari("a").browserKeepsData());
  EXPECT_TRUE((WebApp{.browser = "Edge"}).browserKeepsData());
  const WebApp app{.browser = "Vivaldi", .site = "news.example"};
  EXPECT_EQ(base::compactJson(base::toJson(app)), R"({"browser":"Vivaldi","site":"news.example"})");
  EXPECT_EQ(base::fromJson<WebApp>(base::toJson(app)), app);
  // A missing site decodes as none, while a missing browser, as in the last check, throws.
  EXPECT_EQ(base::fromJson<WebApp>(base::Json::parse(R"({"browser":"Arc"})")),
            (WebApp{.browser = "Arc"}));
  EXPECT_THROW(base::fromJson<WebApp>(base::Json::parse(R"({"site":"x"})")), base::DecodeError);
}

}  // namespace
}  // namespace rimvale
