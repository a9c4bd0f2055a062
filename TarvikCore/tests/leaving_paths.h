#ifndef TARVIK_TARVIKCORE_TESTS_LEAVING_PATHS_H_
#define TARVIK_TARVIKCORE_TESTS_LEAVING_PATHS_H_

// Path texts a stored record may hold that do not stay on the Mac, for the tests of each store.

#include <array>
#include <string_view>

namespace tarvik::testing {

inline constexpr std::array<std::string_view, 5> kPathsLeavingTheMac{
    "/Users/fixture/../../../etc/passwd",          // climbs out
    "../../home/ann/.ssh/id_ed25519",              // relative and climbing
    "Users/fixture/Library/LaunchAgents/a.plist",  // relative
    "/Library/./LaunchAgents/a.plist",             // a "." piece
    "/Library/LaunchAgents/..",                    // ends climbing
};

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIKCORE_TESTS_LEAVING_PATHS_H_
