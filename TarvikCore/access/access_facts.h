#ifndef TARVIK_TARVIKCORE_ACCESS_ACCESS_FACTS_H_
#define TARVIK_TARVIKCORE_ACCESS_ACCESS_FACTS_H_

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "RimvaleCore/apps/last_seen.h"
#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/access/grant.h"

namespace tarvik {

// The program on this Mac that a grant's client was found to be.
struct FoundApp {
  std::string name;
  rimvale::ItemPath path;

  friend bool operator==(const FoundApp&, const FoundApp&) = default;
};

// Who signed a program.
struct ProgramSigner {
  enum class Case { apple, developer, notSigned, unknown };
  Case signer = Case::unknown;
  std::string developerName = {};  // for `developer` only

  static ProgramSigner developer(std::string name) {
    return {.signer = Case::developer, .developerName = std::move(name)};
  }
  static ProgramSigner of(Case signer) { return {.signer = signer}; }

  friend bool operator==(const ProgramSigner&, const ProgramSigner&) = default;
};

// One program that uses a device now.
struct LiveProgram {
  std::string name;
  std::optional<std::string> bundleID = {};
  std::optional<rimvale::ItemPath> path = {};
  ProgramSigner signer = {};

  // Its identity in lists: the bundle identifier, else the path's string, else the name.
  const std::string& id() const;

  friend bool operator==(const LiveProgram&, const LiveProgram&) = default;
};

// One sample of live use.
struct LiveUse {
  bool cameraOn = false;
  std::vector<LiveProgram> microphone;
  std::vector<LiveProgram> keys;

  // Camera off, nobody recording or reading keys: the value before the first sample.
  static const LiveUse none;

  friend bool operator==(const LiveUse&, const LiveUse&) = default;
};

// What is known about the clients of the privacy grants at one reading.
struct AccessFacts {
  std::unordered_map<GrantClient, FoundApp> apps;     // a client without an entry was not found
  std::unordered_map<GrantClient, bool> requirement;  // a client without an entry was not tested
  std::unordered_map<rimvale::ItemPath, rimvale::LastSeen> lastSeen;  // by the found path
  LiveUse live;
  std::set<std::string> selfIDs;  // the bundle identifiers of this application itself
};

}  // namespace tarvik

template <>
struct std::hash<tarvik::FoundApp> {
  std::size_t operator()(const tarvik::FoundApp& app) const;
};
template <>
struct std::hash<tarvik::ProgramSigner> {
  std::size_t operator()(const tarvik::ProgramSigner& signer) const;
};
template <>
struct std::hash<tarvik::LiveProgram> {
  std::size_t operator()(const tarvik::LiveProgram& program) const;
};

#endif  // TARVIK_TARVIKCORE_ACCESS_ACCESS_FACTS_H_
