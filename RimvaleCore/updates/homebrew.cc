/*
 * Prepares calls of the brew tool and reads its JSON answers; running the tool is left to the
 * caller. The answer to infoArguments goes to casks, and the answer to checkArguments goes to
 * outdated. outdatedCask then joins the two to find the cask behind an app, whose token feeds
 * upgradeArguments or command. An answer of the wrong shape reads as empty, just like one that
 * lists nothing.
 */
#include "RimvaleCore/updates/homebrew.h"

#include <algorithm>

#include "base/hash.h"
#include "base/json.h"
#include "base/shell_word.h"

namespace rimvale::Homebrew {
namespace {

// The array of objects under "casks" of a JSON answer; nothing for any other shape.
std::optional<base::Json> caskObjects(const base::Bytes& answer) {
  std::optional<base::Json> json = base::parseJson(base::rawText(answer));
  if (!json || !json->is_object()) return std::nullopt;
  const auto casks = json->find("casks");
  // One element that is not an object rejects the whole array, so callers can look up members
  // without testing each element again.
  if (casks == json->end() || !casks->is_array() ||
      !std::all_of(casks->begin(), casks->end(), [](const base::Json& c) { return c.is_object(); }))
    return std::nullopt;
  // Moves the array out of the local document, which is not used afterwards.
  return std::move(*casks);
}

// The pointer refers into `object` and lasts only as long as it does.
const std::string* stringAt(const base::Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get_ptr<const std::string*>()
                                                     : nullptr;
}

// A cask without a list of artifacts is still returned, but with no apps, so outdatedCask can
// never match it.
Cask caskOf(std::string token, const base::Json& object) {
  Cask cask{.token = std::move(token)};
  const auto artifacts = object.find("artifacts");
  if (artifacts == object.end() || !artifacts->is_array()) return cask;
  for (const base::Json& artifact : *artifacts) {
    if (!artifact.is_object()) continue;
    // One such artifact is enough, and later ones never reset the flag.
    if (artifact.contains("pkg") || artifact.contains("installer")) cask.needsTerminal = true;
    // An app counts only if the artifact also states its target as a text, since that path is what
    // outdatedCask compares.
    if (const std::string* target = stringAt(artifact, "target");
        target && artifact.contains("app"))
      cask.apps.emplace_back(*target);
  }
  return cask;
}

// The last text of "installed_versions", "" unless that is a list of texts.
std::string installedVersion(const base::Json& object) {
  const auto versions = object.find("installed_versions");
  // The test for an empty list is needed on its own: all_of is true for an empty list, and back()
  // would then have nothing to return. ["1.0","1.2"] gives "1.2".
  if (versions == object.end() || !versions->is_array() || versions->empty() ||
      !std::all_of(versions->begin(), versions->end(),
                   [](const base::Json& v) { return v.is_string(); }))
    return "";
  return versions->back().get<std::string>();
}

}  // namespace

// Lists the usual place on Apple silicon first, then the one on Intel Macs.
const std::vector<ItemPath>& places() {
  static const std::vector<ItemPath> shared{ItemPath("/opt/homebrew/bin/brew"),
                                            ItemPath("/usr/local/bin/brew")};
  return shared;
}

const std::vector<std::string>& infoArguments() {
  static const std::vector<std::string> shared{"info", "--cask", "--json=v2", "--installed"};
  return shared;
}

const std::vector<std::string>& checkArguments() {
  static const std::vector<std::string> shared{"outdated", "--cask", "--greedy", "--json=v2"};
  return shared;
}

std::vector<std::string> upgradeArguments(std::string_view token) {
  return {"upgrade", "--cask", std::string(token), "--yes"};
}

// Unlike upgradeArguments, this is one line of shell text, so the token goes through shellWord,
// and it carries no "--yes".
std::string command(std::string_view token) {
  return "brew upgrade --cask " + base::shellWord(token, "@._+-");
}

std::map<std::string, std::string> environment(const std::vector<std::string>& arguments) {
  std::map<std::string, std::string> variables{{"HOMEBREW_NO_ANALYTICS", "1"},
                                               {"HOMEBREW_NO_ENV_HINTS", "1"}};
  // Only an upgrade may let brew refresh itself first. Every other call, an empty argument list
  // included, is told not to.
  if (arguments.empty() || arguments.front() != "upgrade")
    variables.emplace("HOMEBREW_NO_AUTO_UPDATE", "1");
  return variables;
}

std::vector<Cask> casks(const base::Bytes& infoJSON) {
  const std::optional<base::Json> objects = caskObjects(infoJSON);
  if (!objects) return {};
  std::vector<Cask> found;
  for (const base::Json& object : *objects)
    if (const std::string* token = stringAt(object, "token"))
      found.push_back(caskOf(*token, object));
  return found;
}

std::map<std::string, Versions> outdated(const base::Bytes& json) {
  const std::optional<base::Json> objects = caskObjects(json);
  if (!objects) return {};
  std::map<std::string, Versions> found;
  for (const base::Json& object : *objects) {
    const std::string* name = stringAt(object, "name");
    const std::string* current = stringAt(object, "current_version");
    // An entry without a new version is skipped, but a missing installed version only leaves
    // `from` empty.
    if (name == nullptr || current == nullptr || current->empty()) continue;
    // Keyed by "name", which outdatedCask compares with the "token" read by casks. If a name comes
    // twice, the later entry wins.
    found.insert_or_assign(*name, Versions{.from = installedVersion(object), .to = *current});
  }
  return found;
}

std::optional<Cask> outdatedCask(const ItemPath& app, const std::vector<Cask>& casks,
                                 const std::map<std::string, Versions>& outdated) {
  // Takes the first cask in list order that is both outdated and installs exactly this path; an
  // app no cask claims gives nothing.
  for (const Cask& cask : casks)
    if (outdated.contains(cask.token) &&
        std::find(cask.apps.begin(), cask.apps.end(), app) != cask.apps.end())
      return cask;
  return std::nullopt;
}

}  // namespace rimvale::Homebrew

// Uses the list of apps in order, so the same apps in another order generally hash differently.
std::size_t std::hash<rimvale::Homebrew::Cask>::operator()(
    const rimvale::Homebrew::Cask& cask) const {
  std::size_t seed = base::hashAll(cask.token);
  base::hashList(seed, cask.apps);
  base::hashCombine(seed, cask.needsTerminal);
  return seed;
}

// Both answers go into one seed, info first, so swapping their contents generally changes the
// hash.
std::size_t std::hash<rimvale::BrewAnswers>::operator()(const rimvale::BrewAnswers& answers) const {
  std::size_t seed = 0;
  base::hashList(seed, answers.info);
  base::hashList(seed, answers.outdated);
  return seed;
}
