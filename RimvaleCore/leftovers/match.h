#ifndef TARVIK_RIMVALECORE_LEFTOVERS_MATCH_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_MATCH_H_

// One leftover of an app as the finder reports it (`Match`), and all it found for one app
// (`Findings`). Plain values, compared, hashed and stored as JSON.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/node.h"
#include "RimvaleCore/leftovers/labels.h"
#include "RimvaleCore/leftovers/reason.h"
#include "base/json.h"

namespace rimvale {

struct Match {
  ItemPath path;                            // where it is; also its identity
  Kind kind;                                //
  Tier tier;                                //
  Rule rule;                                //
  Reason reason;                            //
  std::int64_t size;                        // bytes, as the producer measured them
  Node node;                                // the file-system facts when it was found
  bool needsRoot;                           // moving it needs administrator rights
  std::optional<std::string> clash = {};    // the other installed app it also belongs to
  std::optional<std::string> label = {};    // the launchd job label, when known
  std::optional<std::string> receipt = {};  // the package whose record lists the path

  const ItemPath& id() const { return path; }
  // The path itself is a symbolic link.
  bool isLink() const { return node.isLink(); }
  // Ticked by default in a removal plan: certain, claimed by no other app, not an installer
  // record.
  bool ticked() const { return tier == Tier::certain && !clash && kind != Kind::receipt; }
  // May be moved at all: certain or likely.
  bool movable() const { return tier == Tier::certain || tier == Tier::likely; }
  FileGroup group() const { return rimvale::group(tier, kind, needsRoot); }

  friend bool operator==(const Match&, const Match&) = default;
};

struct Findings {
  AppIdentity app;                   // whose leftovers these are
  std::vector<Match> matches;        // in the producer's order
  std::vector<ItemPath> refused;     // found but not offered: a link on the way, or unsafe
  std::vector<ItemPath> unreadable;  // folders that failed to list

  // The certain matches, in their order.
  std::vector<Match> certain() const;
  // The first match whose path is exactly `path` (as text), or nothing.
  std::optional<Match> match(const ItemPath& path) const;

  friend bool operator==(const Findings&, const Findings&) = default;
};

}  // namespace rimvale

// The fields in declaration order; optionals as a presence flag and their text.
template <>
struct std::hash<rimvale::Match> {
  std::size_t operator()(const rimvale::Match& match) const;
};

template <>
struct std::hash<rimvale::Findings> {
  std::size_t operator()(const rimvale::Findings& findings) const;
};

// JSON form: the eleven field names as keys; "clash", "label" and "receipt" only when set (a
// missing or null one reads as unset), every other field required. Fields are read in order
// and the first failure fails the whole match; other keys are ignored.
template <>
struct base::JsonCoding<rimvale::Match> {
  static Json encode(const rimvale::Match& match);
  static rimvale::Match decode(const Json& json);
};

// JSON form: "app", "matches", "refused" and "unreadable", all always written and required.
template <>
struct base::JsonCoding<rimvale::Findings> {
  static Json encode(const rimvale::Findings& findings);
  static rimvale::Findings decode(const Json& json);
};

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_MATCH_H_
