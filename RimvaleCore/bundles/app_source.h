#ifndef TARVIK_RIMVALECORE_BUNDLES_APP_SOURCE_H_
#define TARVIK_RIMVALECORE_BUNDLES_APP_SOURCE_H_

#include <array>
#include <string_view>
#include <utility>

#include "base/enum_table.h"

namespace rimvale {

// Where an app came from. The bundle reader gives `appStore`, `otherStore`, `iPhone`, `apple`
// and `other`; the readers of games, tools, add-ons and browser extensions give the rest.
enum class AppSource {
  appStore,          // the Mac App Store
  otherStore,        // another app store (an app below a folder named "Setapp")
  iPhone,            // an iPhone or iPad app wrapped for the Mac
  steam,             // a game of the Steam launcher
  battleNet,         // a game of the Battle.net launcher
  jetBrains,         // a tool installed by JetBrains' tool manager
  addOn,             // a plug-in of the system or of another app
  browserExtension,  // a browser extension
  apple,             // part of macOS, or signed by Apple
  other,             // anything else
};

}  // namespace rimvale

// The raw texts are the case names; JSON stores a source as its raw text.
template <>
struct base::EnumTable<rimvale::AppSource> {
  using Source = rimvale::AppSource;
  static constexpr std::array entries{
      std::pair{Source::appStore, std::string_view("appStore")},
      std::pair{Source::otherStore, std::string_view("otherStore")},
      std::pair{Source::iPhone, std::string_view("iPhone")},
      std::pair{Source::steam, std::string_view("steam")},
      std::pair{Source::battleNet, std::string_view("battleNet")},
      std::pair{Source::jetBrains, std::string_view("jetBrains")},
      std::pair{Source::addOn, std::string_view("addOn")},
      std::pair{Source::browserExtension, std::string_view("browserExtension")},
      std::pair{Source::apple, std::string_view("apple")},
      std::pair{Source::other, std::string_view("other")}};
};

#endif  // TARVIK_RIMVALECORE_BUNDLES_APP_SOURCE_H_
