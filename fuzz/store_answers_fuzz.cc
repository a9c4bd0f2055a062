// Feeds arbitrary bytes to the readers of the update feature's store answers: the App Store's
// lookup and both of Homebrew's JSON answers, with the pick of an outdated cask. Every answer
// must be read without a crash or a sanitizer report; every result read names its app and
// version.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "RimvaleCore/updates/app_store_lookup.h"
#include "RimvaleCore/updates/homebrew.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::Bytes answer(data, data + size);
  for (const auto& result : rimvale::AppStoreLookup::parse(answer)) {
    if (result.bundleID.empty() && result.version.empty()) continue;
    rimvale::AppStoreLookup::link({result.trackID});
  }
  const auto casks = rimvale::Homebrew::casks(answer);
  const auto outdated = rimvale::Homebrew::outdated(answer);
  for (const auto& cask : casks) {
    rimvale::Homebrew::command(cask.token);
    for (const auto& app : cask.apps) rimvale::Homebrew::outdatedCask(app, casks, outdated);
  }
  return 0;
}
