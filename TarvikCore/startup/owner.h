#ifndef TARVIK_TARVIKCORE_STARTUP_OWNER_H_
#define TARVIK_TARVIKCORE_STARTUP_OWNER_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "RimvaleCore/files/item_path.h"
#include "base/enum_table.h"
#include "base/json.h"

namespace tarvik {

// Who a startup item belongs to, and how the inventory tied the item to it. The inventory makes
// three shapes (an app with its identifier and path, "Homebrew", "macOS"); the record itself
// does not enforce them.
struct Owner {
  enum class Kind { app, homebrew, apple };

  // Why the item belongs to its owner.
  enum class How {
    inside,    // its program or its own file lies inside the app's bundle
    label,     // its label names the app, and its program is signed by the app's team
    team,      // its program is signed by the app's team, and no identifier named an app
    homebrew,  // its program lies in a Homebrew folder
    apple,     // Apple signed its program
  };

  Kind kind;
  std::string name;                            // for an app, the name shown with it
  std::optional<std::string> bundleID = {};    // the owning app's identifier
  std::optional<rimvale::ItemPath> path = {};  // where the owning app lies
  How how;

  // All five fields; texts by canonical equivalence.
  friend bool operator==(const Owner& a, const Owner& b);
};

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::Owner::Kind> {
  using Kind = tarvik::Owner::Kind;
  static constexpr std::array entries{std::pair{Kind::app, std::string_view("app")},
                                      std::pair{Kind::homebrew, std::string_view("homebrew")},
                                      std::pair{Kind::apple, std::string_view("apple")}};
};

template <>
struct base::EnumTable<tarvik::Owner::How> {
  using How = tarvik::Owner::How;
  static constexpr std::array entries{std::pair{How::inside, std::string_view("inside")},
                                      std::pair{How::label, std::string_view("label")},
                                      std::pair{How::team, std::string_view("team")},
                                      std::pair{How::homebrew, std::string_view("homebrew")},
                                      std::pair{How::apple, std::string_view("apple")}};
};

template <>
struct std::hash<tarvik::Owner> {
  std::size_t operator()(const tarvik::Owner& owner) const;
};

// JSON form: "kind", "name", "bundleID", "path", "how"; the two optionals are left out when
// absent and may be missing or null when decoding. The other three are required.
template <>
struct base::JsonCoding<tarvik::Owner> {
  static Json encode(const tarvik::Owner& owner);
  static tarvik::Owner decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_STARTUP_OWNER_H_
