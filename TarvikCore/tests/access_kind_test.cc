/*
 * Pins the fixed vocabulary of access kinds: their raw names, the settings pane and usage keys
 * that belong to a kind, and the kind a TCC service name stands for. The first two tests query the
 * kinds directly, while the third runs a table through grantTab, which also tells whether the
 * service covers every file. The tests share no state and can run in any order.
 */
#include "TarvikCore/access/access_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "TarvikCore/access/grant.h"

namespace tarvik {
namespace {

TEST(AccessKind, CasesAndRawTexts) {
  constexpr auto kinds = base::allCases<AccessKind>();
  ASSERT_EQ(kinds.size(), 9u);
  EXPECT_EQ(kinds.front(), AccessKind::camera);
  EXPECT_EQ(kinds.back(), AccessKind::keyboard);
  // The round trip also proves the raw texts distinct: if two kinds shared one, the lookup could
  // return just one of them and the other would fail here.
  for (AccessKind kind : kinds) EXPECT_EQ(base::caseNamed<AccessKind>(base::rawText(kind)), kind);
  EXPECT_EQ(base::caseNamed<AccessKind>("keyboard"), AccessKind::keyboard);
  EXPECT_FALSE(base::caseNamed<AccessKind>("Camera"));
  EXPECT_FALSE(base::caseNamed<AccessKind>(""));
}

TEST(AccessKind, SettingsAddressesAndKeys) {
  // Prefix and pane are joined with nothing between them, so the question mark must come from one
  // of the two.
  EXPECT_EQ(std::string(kSettingsAddressPrefix) + std::string(settingsPane(AccessKind::contacts)),
            "x-apple.systempreferences:com.apple.preference.security?Privacy");
  EXPECT_EQ(settingsPane(AccessKind::keyboard), "Privacy_ListenEvent");
  const auto& files = usageKeys(AccessKind::files);
  ASSERT_EQ(files.size(), 6u);
  EXPECT_EQ(files.front(), "NSDocumentsFolderUsageDescription");
  EXPECT_EQ(files.back(), "NSFileProviderDomainUsageDescription");
  for (AccessKind kind : {AccessKind::screen, AccessKind::control, AccessKind::keyboard}) {
    EXPECT_TRUE(usageKeys(kind).empty());
  }
}

TEST(AccessKind, ServicesMapToKinds) {
  struct Case {
    const char* service;
    std::optional<AccessKind> kind;
    bool everyFile;
  };
  const Case cases[] = {
      {"kTCCServiceSystemPolicyAllFiles", AccessKind::files, true},
      {"kTCCServiceSystemPolicyDesktopFolder", AccessKind::files, false},
      {"kTCCServicePhotosAdd", AccessKind::contacts, false},
      {"kTCCServicePostEvent", AccessKind::control, false},
      {"kTCCServiceListenEvent", AccessKind::keyboard, false},
      {"kTCCServiceAppleEvents", AccessKind::automation, false},
      {"kTCCServicecamera", std::nullopt, false},
      {"kTCCServiceBluetoothAlways", std::nullopt, false},
  };
  for (const Case& c : cases) {
    const std::optional<GrantTab> tab = grantTab(c.service);
    // Must stop the test on a mismatch, because the kind is dereferenced below as soon as a tab
    // exists.
    ASSERT_EQ(tab.has_value(), c.kind.has_value()) << c.service;
    if (!tab) continue;
    EXPECT_EQ(tab->kind, *c.kind) << c.service;
    EXPECT_EQ(tab->everyFile, c.everyFile) << c.service;
  }
}

}  // namespace
}  // namespace tarvik
