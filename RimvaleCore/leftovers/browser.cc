/*
 * Answers the three look-ups about a browser from one table with a row for each, built on first
 * use.
 */
#include "RimvaleCore/leftovers/browser.h"

namespace rimvale {
namespace {

struct BrowserFacts {
  std::string_view name;
  std::string_view bundleID;
  std::vector<std::string> dataFolder;
};

const BrowserFacts& factsOf(Browser browser) {
  static const std::array<BrowserFacts, 7> table{{
      {"Chrome", "com.google.Chrome", {"Google", "Chrome"}},
      {"Brave", "com.brave.Browser", {"BraveSoftware", "Brave-Browser"}},
      {"Edge", "com.microsoft.edgemac", {"Microsoft Edge"}},
      {"Vivaldi", "com.vivaldi.Vivaldi", {"Vivaldi"}},
      {"Chromium", "org.chromium.Chromium", {"Chromium"}},
      {"Arc", "company.thebrowser.Browser", {"Arc", "User Data"}},
      {"Firefox", "org.mozilla.firefox", {"Firefox", "Profiles"}},
  }};
  // The enumerator's number is the row index, so rows must stay in the enum's order: arc is 5 and
  // picks the sixth row. A new browser needs a row and a larger array size.
  return table[static_cast<std::size_t>(browser)];
}

}  // namespace

std::string_view name(Browser browser) { return factsOf(browser).name; }

std::vector<std::string> bundleIDs(Browser browser) {
  return {std::string(factsOf(browser).bundleID)};
}

std::vector<std::string> dataFolder(Browser browser) { return factsOf(browser).dataFolder; }

}  // namespace rimvale
