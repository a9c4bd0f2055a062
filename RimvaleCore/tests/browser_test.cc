/*
 * Checks the table behind Browser, then uses its data folders to test which paths count as
 * extension items. The first test compares raw names, display names, bundle IDs and folder parts
 * by index. The second joins the folder parts to a support path, giving the bases that
 * isExtensionItem searches.
 */
#include "RimvaleCore/leftovers/browser.h"

#include <gtest/gtest.h>

#include "RimvaleCore/leftovers/browser_extensions.h"

namespace rimvale {
namespace {

using Parts = std::vector<std::string>;

TEST(BrowserTest, TableInOrder) {
  const auto all = base::allCases<Browser>();
  // An ASSERT, because the loop below indexes arrays of seven by all.size() and a longer list
  // would read past their ends.
  ASSERT_EQ(all.size(), 7u);
  const char* raw[] = {"chrome", "brave", "edge", "vivaldi", "chromium", "arc", "firefox"};
  const char* names[] = {"Chrome", "Brave", "Edge", "Vivaldi", "Chromium", "Arc", "Firefox"};
  const char* ids[] = {"com.google.Chrome",   "com.brave.Browser",     "com.microsoft.edgemac",
                       "com.vivaldi.Vivaldi", "org.chromium.Chromium", "company.thebrowser.Browser",
                       "org.mozilla.firefox"};
  const Parts folders[] = {{"Google", "Chrome"},   {"BraveSoftware", "Brave-Browser"},
                           {"Microsoft Edge"},     {"Vivaldi"},
                           {"Chromium"},           {"Arc", "User Data"},
                           {"Firefox", "Profiles"}};
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(base::rawText(all[i]), raw[i]);
    EXPECT_EQ(base::caseNamed<Browser>(raw[i]), all[i]);
    EXPECT_EQ(name(all[i]), names[i]);
    EXPECT_EQ(bundleIDs(all[i]), Parts{ids[i]});
    EXPECT_EQ(dataFolder(all[i]), folders[i]);
  }
  // Lookup goes by the exact raw text: "chrome" is a case, "Chrome" is not, and an unknown browser
  // gives nullopt.
  EXPECT_EQ(base::caseNamed<Browser>("Chrome"), std::nullopt);
  EXPECT_EQ(base::caseNamed<Browser>("safari"), std::nullopt);
}

TEST(BrowserExtensionsTest, ExtensionItemsAreExactlyThreeBelowTheDataFolder) {
  const ItemPath support("/Users/me/Library/Application Support");
  std::vector<std::pair<Browser, ItemPath>> bases;
  for (const Browser browser : base::allCases<Browser>()) {
    bases.emplace_back(browser, support.appending(dataFolder(browser)));
  }
  const ItemPath chrome = support.appending(Parts{"Google", "Chrome"});
  const ItemPath firefox = support.appending(Parts{"Firefox", "Profiles"});

  // Below a base come profile, extensions folder and item: "Default/Extensions/abcdef" passes,
  // while two or four parts fail. Chrome needs the capital "Extensions"; Firefox needs the
  // lower-case one and a name ending in ".xpi".
  const struct {
    ItemPath path;
    bool isItem;
  } cases[] = {
      {chrome.appending("Default/Extensions/abcdef"), true},
      {chrome.appending("Default/Extensions"), false},
      {chrome.appending("Default/Extensions/abcdef/1.0"), false},
      {chrome.appending("Default/extensions/abcdef"), false},
      {chrome.appending("Default/extensions/x.xpi"), false},
      {firefox.appending("p.default/extensions/x.xpi"), true},
      {firefox.appending("p.default/extensions/x"), false},
      {firefox.appending("p.default/Extensions/x.xpi"), false},
      {ItemPath("/elsewhere/Default/Extensions/abc"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BrowserExtensions::isExtensionItem(c.path, bases), c.isItem) << c.path.string();
  }
  // A base of "/" already ends in the separator, yet "p", "Extensions" and "x" must still count as
  // three parts below it.
  EXPECT_TRUE(BrowserExtensions::isExtensionItem(ItemPath("/p/Extensions/x"),
                                                 {{Browser::edge, ItemPath("/")}}));
}

}  // namespace
}  // namespace rimvale
