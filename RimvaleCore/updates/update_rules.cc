/*
 * Decides, without fetching or changing anything, which apps are asked for updates and where,
 * whether an offer is newer, how versions read and which route a feed item takes. `plan` picks the
 * apps and feed addresses, `compare` and `shown` judge and word an offer, and `fromFeed` chooses
 * between installing in place and opening the app. Addresses go through the same https test, and
 * archive kind and ending come from one shared lookup, so the two cannot disagree.
 */
#include "RimvaleCore/updates/update_rules.h"

#include <array>

#include "RimvaleCore/updates/version_order.h"
#include "base/text.h"

namespace rimvale {
namespace {

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text and lives no longer than that text.
std::string_view trimmedBlanks(std::string_view text) {
  while (!text.empty() && isBlankOrTab(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlankOrTab(text.back())) text.remove_suffix(1);
  return text;
}

// A version as shown: trimmed, a trailing "(...)" that follows other text cut; nothing when
// that leaves nothing.
std::optional<std::string> cleanedVersion(const std::optional<std::string>& version) {
  if (!version) return std::nullopt;
  std::string_view text = trimmedBlanks(*version);
  if (text.empty()) return std::nullopt;
  // A "(" at the very start is kept, so "(beta)" stays whole while "1.2 (45)" becomes "1.2". As
  // the text is already trimmed, something other than blanks stands before the cut and the result
  // is not empty.
  if (const std::size_t open = text.rfind('(');
      text.ends_with(')') && open != 0 && open != std::string_view::npos)
    text = trimmedBlanks(text.substr(0, open));
  return std::string(text);
}

bool isHttps(const base::Url& url) { return url.scheme() == "https"; }

struct KnownEnding {
  std::string_view ending;
  UpdateRoute::Archive kind;
};
// No entry is the end of another one, so their order does not affect which is found; a new entry
// such as ".gz" would change that.
constexpr std::array<KnownEnding, 7> kEndings{{{".zip", UpdateRoute::Archive::zip},
                                               {".dmg", UpdateRoute::Archive::dmg},
                                               {".tar", UpdateRoute::Archive::tar},
                                               {".tar.gz", UpdateRoute::Archive::tar},
                                               {".tgz", UpdateRoute::Archive::tar},
                                               {".tar.bz2", UpdateRoute::Archive::tar},
                                               {".tar.xz", UpdateRoute::Archive::tar}}};

// The returned `ending` points into the constant table, not into the lowered name, so it stays
// valid after the call. "Tool.TAR.GZ" gives ".tar.gz" and the tar kind.
std::optional<KnownEnding> knownEnding(std::string_view address) {
  const std::optional<base::Url> url = base::Url::parse(address);
  if (!url) return std::nullopt;
  const std::string name = base::lowercased(url->lastPathComponent());
  for (const KnownEnding& known : kEndings)
    if (name.ends_with(known.ending)) return known;
  return std::nullopt;
}

}  // namespace

namespace Updates {

Comparison compare(const std::optional<std::string>& installedVersion,
                   const std::optional<std::string>& installedBuild, const AppcastItem& offered) {
  // Builds are compared with builds and shown versions with shown versions. An installed 3.0 with
  // build 120 and an offered 3.0 with build 121 is therefore newer, though both read the same.
  const std::weak_ordering order =
      installedBuild && !offered.version.empty()
          ? Updates::order(offered.version, *installedBuild)
          : Updates::order(offered.shown(), installedVersion.value_or("0"));
  if (std::is_gt(order)) return Comparison::newer;
  return std::is_lt(order) ? Comparison::older : Comparison::same;
}

ShownVersions shown(const std::optional<std::string>& installedVersion,
                    const std::optional<std::string>& installedBuild,
                    const std::optional<std::string>& offeredVersion,
                    const std::optional<std::string>& offeredBuild) {
  ShownVersions pair{.from = cleanedVersion(installedVersion).value_or(installedBuild.value_or("")),
                     .to = cleanedVersion(offeredVersion).value_or(offeredBuild.value_or(""))};
  // "3.0 (a)" with build 310 and "3.0" with build 311 both clean to "3.0", so they become "3.0
  // (310)" and "3.0 (311)"; otherwise the update would seem to change nothing.
  if (pair.from == pair.to && installedBuild && offeredBuild && *installedBuild != *offeredBuild) {
    pair.from += " (" + *installedBuild + ")";
    pair.to += " (" + *offeredBuild + ")";
  }
  return pair;
}

bool allowsFeed(const base::Url& url) { return isHttps(url) && url.host().has_value(); }

bool allowsRedirect(const base::Url& from, const base::Url& to) {
  const auto lowered = [](const std::optional<std::string>& host) {
    return host ? std::optional(base::lowercased(*host)) : std::nullopt;
  };
  return isHttps(to) && lowered(to.host()) == lowered(from.host());
}

Plan plan(const std::vector<AppIdentity>& apps) {
  Plan plan;
  for (const AppIdentity& app : apps) {
    // Comes before the store test, so an Apple app from the App Store is not looked up there
    // either.
    if (app.isApple() || app.source == AppSource::otherStore) continue;
    if (app.source == AppSource::appStore) {
      plan.appStore.push_back(app);
      continue;
    }
    if (!app.feedURL) continue;
    const std::optional<base::Url> feed = base::Url::parse(*app.feedURL);
    // An address that does not parse or is not acceptable drops the app without a report.
    if (feed && allowsFeed(*feed)) plan.feeds.emplace_back(app, *feed);
  }
  return plan;
}

}  // namespace Updates

namespace UpdateRoute {

std::optional<Archive> archive(std::string_view address) {
  const auto known = knownEnding(address);
  if (!known) return std::nullopt;
  return known->kind;
}

std::optional<std::string_view> archiveEnding(std::string_view address) {
  const auto known = knownEnding(address);
  if (!known) return std::nullopt;
  return known->ending;
}

Route fromFeed(const AppIdentity& app, const AppcastItem& item) {
  const SignatureFacts& signature = app.signature;
  if (signature.state != SignatureFacts::State::signed_ || !signature.teamID || app.ownedByRoot)
    return OpenApp{};
  // macOS runs a quarantined app from such a read-only, temporary path, which is not where the
  // bundle really lies and cannot be swapped.
  if (app.path.string().find("/AppTranslocation/") != std::string::npos) return OpenApp{};
  const std::optional<base::Url> url = item.url ? base::Url::parse(*item.url) : std::nullopt;
  if (!url || !isHttps(*url) || !archive(*item.url)) return OpenApp{};
  // With a minimum of 200, build 180 opens the app, while 200 itself may still be installed over.
  if (item.minimumAutoupdate &&
      std::is_lt(Updates::order(app.build ? *app.build : app.version.value_or("0"),
                                *item.minimumAutoupdate)))
    return OpenApp{};
  return Install{item};
}

}  // namespace UpdateRoute
}  // namespace rimvale
