/*
 * Fills the About tab's blocks from the values handed in, taking wording from Copy and addresses
 * from the owner settings, and keeps no state.
 */
#include "CrandleUI/logic/about_settings_tab.h"

#include "CrandleKit/text/copy.h"
#include "CrandleUI/logic/settings_links.h"

namespace crandle::ui {

std::string versionLine(std::string_view version, std::string_view build) {
  return std::string(version) + " (" + std::string(build) + ")";
}

AboutBlocks aboutBlocks(const OwnerConfig& config, const Product& product, std::string_view version,
                        std::string_view build, std::string_view aboutLine,
                        const std::optional<std::string>& privacyLine,
                        const std::vector<VaskelCatalog::App>& others) {
  AboutBlocks blocks;
  blocks.name = product.name;
  blocks.version = Copy::Settings::version(versionLine(version, build));
  blocks.aboutLine = std::string(aboutLine);
  blocks.privacy = privacyLine.value_or(Copy::Settings::privacy(product));
  blocks.seller = Copy::Settings::seller();
  blocks.downloadTitle = Copy::Settings::download();
  if (const auto site = config.siteURL())
    blocks.site = AboutLink{Copy::Settings::siteLink(product), *site};
  // Needs both the address and a mail link formed from the same settings; if either is absent the
  // whole block stays empty, so an address never appears without its link.
  if (const auto email = config.supportEmail())
    if (const auto mail = Links::supportMail(config))
      blocks.support = SupportBlock{*email, *mail, Copy::Settings::supportLine(*email),
                                    Copy::Diagnostics::caption(*email, product.name)};
  // Returning here leaves the heading and the "Get them all" row empty even when the page address
  // is set. A block that does not depend on the other apps has to be filled above this line.
  if (others.empty()) return blocks;
  blocks.othersTitle = Copy::Settings::otherApps(product);
  if (const auto page = config.quodlaneURL())
    blocks.getAll = AboutLink{Copy::Settings::getAllInVaskel(product), *page};
  blocks.others = others;
  return blocks;
}

}  // namespace crandle::ui
