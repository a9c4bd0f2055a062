#ifndef TARVIK_CRANDLEUI_LOGIC_ABOUT_SETTINGS_TAB_H_
#define TARVIK_CRANDLEUI_LOGIC_ABOUT_SETTINGS_TAB_H_

// What the About tab shows, worked out from the app's owner settings, its product record, its
// version and the family's other apps: every block, with a block left out when the setting it
// needs is absent or unusable. Both looks of the tab draw these blocks. All texts are plain
// text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CrandleKit/catalog/vaskel_catalog.h"
#include "CrandleKit/config/owner_config.h"

namespace crandle::ui {

struct AboutLink {
  std::string title;
  std::string url;

  friend bool operator==(const AboutLink&, const AboutLink&) = default;
};

// How to reach support: the address, the mail link that opens it, the line that names it and
// the caption of the report button.
struct SupportBlock {
  std::string email;
  std::string mailURL;
  std::string line;
  std::string caption;
};

struct AboutBlocks {
  std::string name;
  std::string version;  // "Version 1.2 (34)"
  std::string aboutLine;
  std::string privacy;
  std::string seller;
  std::optional<AboutLink> site;        // KRSiteURL
  std::optional<SupportBlock> support;  // KRSupportEmail that forms a mail link (Links)
  // Only while there are other apps: the heading, the "Get them all" row (KRQuodlaneURL) and
  // the apps in catalog order.
  std::optional<std::string> othersTitle;
  std::optional<AboutLink> getAll;
  std::vector<VaskelCatalog::App> others;
  std::string downloadTitle;
};

// The version + " (" + the build + ")"; "1.0 ()" for an app without either.
std::string versionLine(std::string_view version, std::string_view build);

// `privacyLine` replaces the family's default privacy text, also when it is empty.
AboutBlocks aboutBlocks(const OwnerConfig& config, const Product& product, std::string_view version,
                        std::string_view build, std::string_view aboutLine,
                        const std::optional<std::string>& privacyLine,
                        const std::vector<VaskelCatalog::App>& others);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_ABOUT_SETTINGS_TAB_H_
