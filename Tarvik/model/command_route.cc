/*
 * Sorts a notification identifier into a route: two prefixes carry a payload, two whole words
 * carry none.
 */
#include "Tarvik/model/command_route.h"

namespace tarvik {

namespace {

constexpr std::string_view kStartupPrefix = "startup|";
constexpr std::string_view kDownloadPrefix = "download|";

}  // namespace

CommandRoute routeCommand(std::string_view identifier) {
  if (identifier.starts_with(kStartupPrefix)) {
    return {CommandRoute::StartupItem{std::string(identifier.substr(kStartupPrefix.size()))}};
  }
  if (identifier.starts_with(kDownloadPrefix)) {
    return {CommandRoute::Download{std::string(identifier.substr(kDownloadPrefix.size()))}};
  }
  if (identifier == "scan") return {CommandRoute::Scan{}};
  if (identifier == "startup-many") return {CommandRoute::StartupMany{}};
  // The empty braces give the variant its first alternative, so `None` must stay first in its
  // list.
  return {};
}

}  // namespace tarvik
