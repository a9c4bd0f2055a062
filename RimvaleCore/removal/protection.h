#ifndef TARVIK_RIMVALECORE_REMOVAL_PROTECTION_H_
#define TARVIK_RIMVALECORE_REMOVAL_PROTECTION_H_

// Which installed apps must not be removed, and why; and the road an app bundle takes to the
// Trash.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "RimvaleCore/bundles/app_identity.h"
#include "RimvaleCore/files/roots.h"
#include "base/enum_table.h"

namespace rimvale {

class Protection {
 public:
  // Why an app is kept; stored as its case name.
  enum class Refusal {
    apple,            // Apple signed it, or its source is Apple
    unsignedAppleID,  // it uses an Apple identifier without being Apple's
    system,           // it lies in a system folder
    ignored,          // the user chose to keep it
    itself,           // it is the removal tool
    notAnID,          // its bundle identifier is not an identifier
  };
  // How a bundle goes to the Trash; stored as its case name.
  enum class Route { trash, finder };

  // `selfID` and `ignored` are kept lower-cased; only `system` and `systemApplications` of the
  // roots are used.
  Protection(Roots roots, std::string_view selfID, const std::unordered_set<std::string>& ignored);

  // The first that applies, in this order: the tool itself; Apple's; an Apple identifier on
  // an app that is not a web app; not an identifier; in the system folder, "/System" or inside
  // a system application folder; ignored. Nothing when the app may be removed.
  std::optional<Refusal> refusal(const AppIdentity& app) const;
  // `finder` for a bundle owned by root, else `trash`.
  static Route route(const AppIdentity& app);

  const std::unordered_set<std::string>& ignored() const { return ignored_; }

 private:
  Roots roots_;
  std::string selfID_;
  std::unordered_set<std::string> ignored_;
};

}  // namespace rimvale

template <>
struct base::EnumTable<rimvale::Protection::Refusal> {
  using R = rimvale::Protection::Refusal;
  static constexpr std::array entries{
      std::pair{R::apple, std::string_view("apple")},
      std::pair{R::unsignedAppleID, std::string_view("unsignedAppleID")},
      std::pair{R::system, std::string_view("system")},
      std::pair{R::ignored, std::string_view("ignored")},
      std::pair{R::itself, std::string_view("itself")},
      std::pair{R::notAnID, std::string_view("notAnID")},
  };
};

template <>
struct base::EnumTable<rimvale::Protection::Route> {
  using R = rimvale::Protection::Route;
  static constexpr std::array entries{std::pair{R::trash, std::string_view("trash")},
                                      std::pair{R::finder, std::string_view("finder")}};
};

#endif  // TARVIK_RIMVALECORE_REMOVAL_PROTECTION_H_
