#ifndef TARVIK_RIMVALECORE_LEFTOVERS_BROWSER_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_BROWSER_H_

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/enum_table.h"

namespace rimvale {

// The browsers whose profiles the system knows, in this order. Stored by raw text.
enum class Browser { chrome, brave, edge, vivaldi, chromium, arc, firefox };

// The display name ("Chrome", ..., "Firefox").
std::string_view name(Browser browser);
// The bundle identifiers of the browser's app (one each).
std::vector<std::string> bundleIDs(Browser browser);
// Components below the user's Application Support folder of the folder that holds one folder
// per profile.
std::vector<std::string> dataFolder(Browser browser);

}  // namespace rimvale

template <>
struct base::EnumTable<rimvale::Browser> {
  using Browser = rimvale::Browser;
  static constexpr std::array entries{
      std::pair{Browser::chrome, std::string_view("chrome")},
      std::pair{Browser::brave, std::string_view("brave")},
      std::pair{Browser::edge, std::string_view("edge")},
      std::pair{Browser::vivaldi, std::string_view("vivaldi")},
      std::pair{Browser::chromium, std::string_view("chromium")},
      std::pair{Browser::arc, std::string_view("arc")},
      std::pair{Browser::firefox, std::string_view("firefox")},
  };
};

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_BROWSER_H_
