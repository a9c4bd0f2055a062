// The facts of the chosen Mac, from its own SystemVersion.plist.

#include "rimvale-adapters/updates/current_system.h"

#include <gtest/gtest.h>

#include "platform/tests/temporary_folder.h"

namespace rimvale {
namespace {

using platform::testing::TemporaryFolder;

// Writes SystemVersion.plist into folders that stand for Macs and checks the version that
// `currentSystemFacts` reports for a demo and for a mounted choice.
constexpr const char* kVersionPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>ProductVersion</key><string>26.1</string></dict></plist>)";

TEST(CurrentSystemTest, VersionOfTheDemoAndTheMountedMac) {
  TemporaryFolder host;
  host.folder("demo/Users/fixture");
  host.file("demo/System/Library/CoreServices/SystemVersion.plist", kVersionPlist);
  host.folder("mounted/Users/ann");
  host.file("mounted/System/Library/CoreServices/SystemVersion.plist", kVersionPlist);
  host.folder("bare/Users/fixture");
  using Kind = platform::MacChoice::Kind;
  // The plist says "26.1" and the fact reads "26.1.0": a missing third part is filled with zero.
  EXPECT_EQ(currentSystemFacts({.kind = Kind::demo, .folder = host.at("demo"), .user = "fixture"}),
            (SystemFacts{.macOS = "26.1.0", .arm = true}));
  EXPECT_EQ(currentSystemFacts({.kind = Kind::mounted, .folder = host.at("mounted"), .user = "ann"})
                .macOS,
            "26.1.0");
  // A Mac without the plist, and below it a folder that does not exist, give "0.0.0" and no error,
  // so callers must expect that value.
  EXPECT_EQ(
      currentSystemFacts({.kind = Kind::demo, .folder = host.at("bare"), .user = "fixture"}).macOS,
      "0.0.0");
  EXPECT_EQ(
      currentSystemFacts({.kind = Kind::demo, .folder = host.at("gone"), .user = "fixture"}).macOS,
      "0.0.0");
}

}  // namespace
}  // namespace rimvale
