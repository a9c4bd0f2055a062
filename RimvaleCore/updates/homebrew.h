#ifndef TARVIK_RIMVALECORE_UPDATES_HOMEBREW_H_
#define TARVIK_RIMVALECORE_UPDATES_HOMEBREW_H_

// What the update feature knows of Homebrew casks: where `brew` lives, the arguments and
// environment of its runs, the command typed in Terminal, and the reading of its JSON answers.
// Nothing here starts a process.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "base/bytes.h"

namespace rimvale {

// The standard outputs of the two listing runs of `brew`.
struct BrewAnswers {
  base::Bytes info;      // run with `Homebrew::infoArguments()`
  base::Bytes outdated;  // run with `Homebrew::checkArguments()`

  friend bool operator==(const BrewAnswers&, const BrewAnswers&) = default;
};

namespace Homebrew {

// One installed cask as the info answer describes it.
struct Cask {
  std::string token;                // its name on the command line
  std::vector<ItemPath> apps = {};  // the app bundles it installs
  bool needsTerminal = false;       // it runs an installer package: its upgrade goes to Terminal

  friend bool operator==(const Cask&, const Cask&) = default;
};

// An outdated cask's installed and current version.
struct Versions {
  std::string from;
  std::string to;
  friend bool operator==(const Versions&, const Versions&) = default;
};

// The candidate places of the executable, in order.
const std::vector<ItemPath>& places();
const std::vector<std::string>& infoArguments();   // info --cask --json=v2 --installed
const std::vector<std::string>& checkArguments();  // outdated --cask --greedy --json=v2
// upgrade --cask TOKEN --yes, the token one argument of its own.
std::vector<std::string> upgradeArguments(std::string_view token);

// The command line for Terminal: "brew upgrade --cask " and the token. The line is pasted
// into a shell, so a token holding anything but letters, digits and "@._+-" is written in
// single quotes (a quote inside as '\'').
std::string command(std::string_view token);

// The environment of a run: no analytics, no hints, and no self-update unless the run is an
// upgrade.
std::map<std::string, std::string> environment(const std::vector<std::string>& arguments);

// The casks of the info answer, in its order: [] unless it is an object whose "casks" is an
// array of objects only. A cask without a string "token" is skipped.
std::vector<Cask> casks(const base::Bytes& infoJSON);

// The outdated answer as token → versions; a later entry of the same name replaces an earlier.
std::map<std::string, Versions> outdated(const base::Bytes& json);

// The first cask, in list order, that is outdated and installs the app at exactly `app`.
std::optional<Cask> outdatedCask(const ItemPath& app, const std::vector<Cask>& casks,
                                 const std::map<std::string, Versions>& outdated);

}  // namespace Homebrew
}  // namespace rimvale

template <>
struct std::hash<rimvale::Homebrew::Cask> {
  std::size_t operator()(const rimvale::Homebrew::Cask& cask) const;
};
template <>
struct std::hash<rimvale::BrewAnswers> {
  std::size_t operator()(const rimvale::BrewAnswers& answers) const;
};

#endif  // TARVIK_RIMVALECORE_UPDATES_HOMEBREW_H_
