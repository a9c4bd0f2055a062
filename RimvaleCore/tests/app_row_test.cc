#include "RimvaleCore/applist/app_row.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "RimvaleCore/applist/maker.h"
#include "RimvaleCore/tests/app_fixture.h"

namespace rimvale {
namespace {

using test_doubles::appAt;

AppIdentity signedBy(std::optional<std::string> signer, std::optional<std::string> team = {}) {
  AppIdentity app = appAt("/Applications/Tool.app", "ex.tool");
  app.signature.signer = std::move(signer);
  app.signature.teamID = std::move(team);
  return app;
}

TEST(MakerTest, DeveloperIDSignerNamesTheHolder) {
  struct Case {
    std::string signer;
    std::optional<std::string> maker;
  };
  // Only the closing parenthesised group is cut, so "Foo (Bar) Inc" keeps its inner one. A bare
  // prefix still counts as a match and gives an empty name; a signer without the prefix falls
  // through to TEAM1.
  const Case cases[] = {
      {"Developer ID Application: Example Maker Ltd (ABCDE12345)", "Example Maker Ltd"},
      {"Developer ID Application: Foo (Bar) Inc (ABCDE12345)", "Foo (Bar) Inc"},
      {"Developer ID Application: Example Maker Ltd", "Example Maker Ltd"},
      {"Developer ID Application: ", ""},
      {"Apple Development: someone", "TEAM1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(maker::name(signedBy(c.signer, "TEAM1")), c.maker) << c.signer;
  }
}

TEST(MakerTest, DeveloperIDComesBeforeAppleAndAppleBeforeCopyright) {
  AppIdentity app = signedBy("Developer ID Application: Holder (T)");
  app.signature.isApple = true;
  EXPECT_EQ(maker::name(app), "Holder");
  app.signature.signer = "Apple Development: someone";
  app.copyright = "Copyright 2020 Example Maker Ltd";
  EXPECT_EQ(maker::name(app), "Apple");
  app.signature.isApple = false;
  app.source = AppSource::apple;
  EXPECT_EQ(maker::name(app), "Apple");
  app.source = AppSource::other;
  EXPECT_EQ(maker::name(app), "Example Maker Ltd");
}

TEST(MakerTest, CopyrightLinesLoseTheirWordsYearsAndPunctuation) {
  struct Case {
    std::string line;
    std::optional<std::string> maker;
  };
  const Case cases[] = {
      {"Copyright © 2019–2024 Example Maker Ltd. All rights reserved.", "Example Maker Ltd"},
      {"Copyright (c) 2020, 2021 Foo,  Inc.", "Foo, Inc"},
      {"© 2024", std::nullopt},
      {"Copyright", std::nullopt},
      {"X", std::nullopt},
      {"COPYRIGHT 2024 Foo", "COPYRIGHT Foo"},
      {"© 1850 Old Maker", "1850 Old Maker"},
      {"© 2100 Future Maker", "2100 Future Maker"},
      {"(C) 1999 - 2003 Spaced\n Maker;", "Spaced Maker"},
      {"© 2024 é\u0301", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(maker::fromCopyright(c.line), c.maker) << c.line;
}

TEST(MakerTest, CopyrightWithoutANameFallsBackToTheTeam) {
  AppIdentity app = signedBy(std::nullopt, "ABCDE12345");
  app.copyright = "© 2024";
  EXPECT_EQ(maker::name(app), "ABCDE12345");
  app.signature.teamID.reset();
  EXPECT_EQ(maker::name(app), std::nullopt);
}

TEST(AppRowTest, MakerKeyPrefersTheTeamEvenWhenEmpty) {
  AppRow row{.identity = signedBy("Developer ID Application: Holder (T)", "TEAM1")};
  EXPECT_EQ(row.makerKey(), "TEAM1");
  // An empty team still wins over the signer, so the key is empty although the signer names
  // Holder.
  row.identity.signature.teamID = "";
  EXPECT_EQ(row.makerKey(), "");
  row.identity.signature.teamID.reset();
  EXPECT_EQ(row.makerKey(), "Holder");
  // With no source left the key is an empty string, while maker() tells the same state as nullopt.
  row.identity.signature.signer.reset();
  EXPECT_EQ(row.makerKey(), "");
  EXPECT_EQ(row.maker(), std::nullopt);
}

TEST(AppRowTest, LastOpenedBecomesTheOpenedCase) {
  const AppIdentity app = appAt("/Applications/Tool.app", "ex.tool");
  EXPECT_EQ(AppRow::withLastOpened(app, 5, std::nullopt).lastSeen, std::nullopt);
  const base::Date when = base::Date(1000);
  EXPECT_EQ(AppRow::withLastOpened(app, 5, when).lastSeen,
            (LastSeen{.kind = LastSeen::Kind::opened, .date = when}));
}

TEST(AppRowTest, RowsOfOnePathWithDifferentSizesDifferButShareTheirID) {
  const AppRow small{.identity = appAt("/Applications/Tool.app", "ex.tool"), .size = 1};
  AppRow large = small;
  large.size = 2;
  // Size takes part in equality but not in the ID.
  EXPECT_NE(small, large);
  EXPECT_EQ(small.id(), large.id());
  // Only equal rows must hash alike; the hashes of small and large are not compared, as a
  // collision between them is allowed.
  EXPECT_EQ(std::hash<AppRow>()(small), std::hash<AppRow>()(AppRow(small)));
}

}  // namespace
}  // namespace rimvale
