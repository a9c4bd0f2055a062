#ifndef TARVIK_RIMVALECORE_UPDATES_UPDATE_FINDING_H_
#define TARVIK_RIMVALECORE_UPDATES_UPDATE_FINDING_H_

// The vocabulary of the update feature: one newer version of one installed app, and the route
// by which it is installed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/updates/appcast_item.h"
#include "base/date.h"
#include "base/enum_table.h"

namespace rimvale {
namespace UpdateRoute {

// Download the item's archive and replace the app in place.
struct Install {
  AppcastItem item;
  friend bool operator==(const Install&, const Install&) = default;
};
// Upgrade the Homebrew cask from within the tool.
struct Brew {
  std::string token;
  friend bool operator==(const Brew&, const Brew&) = default;
};
// The cask upgrade has to run in Terminal.
struct BrewInTerminal {
  std::string token;
  friend bool operator==(const BrewInTerminal&, const BrewInTerminal&) = default;
};
// Open the app's App Store page (the store's track identifier when known).
struct AppStore {
  std::optional<std::int64_t> trackID;
  friend bool operator==(const AppStore&, const AppStore&) = default;
};
// Open the app and let it update itself.
struct OpenApp {
  friend bool operator==(const OpenApp&, const OpenApp&) = default;
};
// Open macOS Software Update.
struct SoftwareUpdate {
  friend bool operator==(const SoftwareUpdate&, const SoftwareUpdate&) = default;
};

using Route = std::variant<Install, Brew, BrewInTerminal, AppStore, OpenApp, SoftwareUpdate>;

// The kind of an update archive.
enum class Archive { zip, dmg, tar };

}  // namespace UpdateRoute

struct UpdateFinding {
  // Where an offer came from; raw texts are the case names.
  enum class Source { feed, appStore, brew, macOS };
  // The outside place that takes an update over when the tool does not install it itself.
  enum class Note { appStore, openApp, terminal, softwareUpdate };

  AppIdentity app;                        // the installed app
  Source source;                          //
  std::string version;                    // offered, as shown
  std::string from;                       // installed, as shown
  std::optional<base::Date> date = {};    // of the release
  std::optional<std::int64_t> size = {};  // of the download, in bytes
  std::optional<std::string> notes = {};  // release notes, or their address
  UpdateRoute::Route route;               //

  // A finding whose `from` is the app's version ("" without one) unless given.
  static UpdateFinding make(AppIdentity app, Source source, std::string version,
                            std::optional<std::string> from, std::optional<base::Date> date,
                            std::optional<std::int64_t> size, std::optional<std::string> notes,
                            UpdateRoute::Route route);

  // The identity of a finding in lists: its app's path.
  const ItemPath& id() const { return app.path; }
  // Follows from the route: none for `install` and `brew`.
  std::optional<Note> note() const;

  friend bool operator==(const UpdateFinding&, const UpdateFinding&) = default;
};

}  // namespace rimvale

template <>
struct base::EnumTable<rimvale::UpdateFinding::Source> {
  using Source = rimvale::UpdateFinding::Source;
  static constexpr std::array entries{std::pair{Source::feed, std::string_view("feed")},
                                      std::pair{Source::appStore, std::string_view("appStore")},
                                      std::pair{Source::brew, std::string_view("brew")},
                                      std::pair{Source::macOS, std::string_view("macOS")}};
};

// Hashing covers the case and its payload; a finding's covers its eight fields in order.
template <>
struct std::hash<rimvale::UpdateRoute::Route> {
  std::size_t operator()(const rimvale::UpdateRoute::Route& route) const;
};
template <>
struct std::hash<rimvale::UpdateFinding> {
  std::size_t operator()(const rimvale::UpdateFinding& finding) const;
};

#endif  // TARVIK_RIMVALECORE_UPDATES_UPDATE_FINDING_H_
