#ifndef TARVIK_RIMVALECORE_LEFTOVERS_KNOWN_APPS_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_KNOWN_APPS_H_

// The known-apps table: apps whose data lives in folders named after the app or its maker
// rather than its bundle identifier, each row with the folders and the web source of that
// knowledge. Shipped as "known-apps.json" in RimvaleCore's resource bundle.

#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"
#include "RimvaleCore/text/resource_bundle.h"
#include "base/json.h"

namespace rimvale {

struct KnownApps {
  struct Row {
    std::string bundleID;            // any case
    std::vector<std::string> paths;  // each begins with "~/" (the home folder) or "/"
    std::string source;              // begins with "https://"

    friend bool operator==(const Row&, const Row&) = default;
  };

  // Why a document was not loaded: the first problem found.
  class LoadError : public std::runtime_error {
   public:
    enum class Case {
      noSource,    // a row's source is no "https://" address (carries its bundle identifier)
      notAllowed,  // a path is not confined to a Library (carries the path as written)
      malformed,   // not a JSON array of complete rows
    };
    LoadError(Case kind, std::string text = "");

    Case kind() const { return kind_; }
    const std::string& text() const { return text_; }

    friend bool operator==(const LoadError& a, const LoadError& b) {
      return a.kind_ == b.kind_ && a.text_ == b.text_;
    }

   private:
    Case kind_;
    std::string text_;
  };

  std::vector<Row> rows;  // in document order
  // Lower-cased bundle identifier to its folders, rows of the same identifier joined.
  std::map<std::string, std::vector<ItemPath>> resolved;

  // No rows.
  static const KnownApps& empty();

  // The table of a known-apps document. Every path must lie inside the user's or the local
  // Library, without "." or ".." parts, and pass path safety. Throws LoadError; nothing
  // partial is returned.
  static KnownApps load(std::string_view document, const Roots& roots);
  // The table shipped in `bundle`, or the empty one when its resource is missing or
  // unreadable; a resource that does not load throws as `load` does.
  static KnownApps shipped(const Roots& roots, const ResourceBundle& bundle);
  // The same from the process's resource bundle.
  static KnownApps shipped(const Roots& roots);

  // The folders of the app, compared lower-cased; empty when none.
  std::vector<ItemPath> paths(std::string_view bundleID) const;
  // The source of the first row of the app, compared lower-cased.
  std::optional<std::string> source(std::string_view bundleID) const;
};

}  // namespace rimvale

template <>
struct std::hash<rimvale::KnownApps::Row> {
  std::size_t operator()(const rimvale::KnownApps::Row& row) const;
};

// JSON form of a row: "bundleID", "paths" and "source", all required.
template <>
struct base::JsonCoding<rimvale::KnownApps::Row> {
  static Json encode(const rimvale::KnownApps::Row& row);
  static rimvale::KnownApps::Row decode(const Json& json);
};

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_KNOWN_APPS_H_
