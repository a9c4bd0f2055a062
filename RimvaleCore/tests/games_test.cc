// Steam and Battle.net games, the manifest reader, and the developer tools' launcher.

#include "RimvaleCore/leftovers/games.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/leftovers/jetbrains_toolbox.h"
#include "RimvaleCore/leftovers/vdf.h"
#include "RimvaleCore/tests/app_fixture.h"

namespace rimvale {
namespace {

using Pairs = std::map<std::string, std::string>;

// The reader pairs quoted strings and keeps no nesting, so a later "name" replaces an earlier one
// even from another block. A brace drops a key still waiting for its value, which is why "a" { "b"
// } gives nothing, while blanks, line breaks and unquoted text between the two do no harm.
TEST(VDFTest, ReadsQuotedPairsFlatAndLowersTheKeys) {
  // A backslash doesn't escape the quote after it, so "C:\dir\" ends where it seems to. Comment
  // marks have no effect on quoted text, and an unclosed string is dropped. In the last case a
  // combining accent joins the quote before it into one character, so that quote doesn't close the
  // value, which runs on to the next plain one. Keys are lowered beyond ASCII; values keep their
  // case.
  const struct {
    std::string text;
    Pairs pairs;
  } cases[] = {
      {"", {}},
      {R"("Key" "Value")", {{"key", "Value"}}},
      {R"("a" "b" "a" "c")", {{"a", "c"}}},
      {R"("AppState" { "appid" "730" "name" "Game" } "UserConfig" { "name" "Other" })",
       {{"appid", "730"}, {"name", "Other"}}},
      {R"("path" "C:\dir\" "next" "x")", {{"path", R"(C:\dir\)"}, {"next", "x"}}},
      {"\"k\" \"v\" \"open", {{"k", "v"}}},
      {"// comment \"k\"\t\n\"v\" unquoted", {{"k", "v"}}},
      {R"("a" { "b" })", {}},
      {R"("ÄPFEL" "Ä")", {{"äpfel", "Ä"}}},
      {"\"k\" \"v\"\xCC\x81 x\"", {{"k", "v\"\xCC\x81 x"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(VDF::parse(c.text), c.pairs) << c.text;
}

// The members build on one another in declaration order: the library comes from the roots and the
// common folder from the library, so they can't be reordered. The tree starts without any Steam
// files, and each test adds what it needs.
class GamesTest : public ::testing::Test {
 protected:
  MemoryFileSystem fs{base::Date(0)};
  Roots roots = Roots::fixture(ItemPath("/"));
  ItemPath library = Games::steamApps(roots);
  ItemPath common = library.appending("common");

  // Writing the same file name again replaces the text, which lets a test try several manifests in
  // turn.
  ItemPath manifest(const std::string& file, const std::string& text) {
    return fs.file(library.appending(file).string(), text);
  }
  std::vector<std::string> steamNames() const {
    std::vector<std::string> names;
    for (const Game& game : Games::steam(roots, fs)) names.push_back(game.name);
    return names;
  }
};

TEST_F(GamesTest, ReadsSteamManifestsOfItsOwnName) {
  EXPECT_EQ(Games::steamApps(roots),
            ItemPath("/Users/fixture/Library/Application Support/Steam/steamapps"));
  fs.folder(common.appending("Sample").string());
  // The mixed case of "Name" and "InstallDir" checks that the lookup works on lowered keys.
  const ItemPath read = manifest("appmanifest_730.acf",
                                 R"("AppState" { "appid" "730" "Name" "Sample Game"
                                    "InstallDir" "Sample" })");
  // This manifest and the next point to a folder that exists, so only their file names, a
  // capitalised prefix and a wrong extension, can keep them out.
  manifest("AppManifest_731.acf", R"("name" "Upper" "installdir" "Sample")");
  manifest("appmanifest_732.txt", R"("name" "Text" "installdir" "Sample")");
  const auto games = Games::steam(roots, fs);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0], (Game{.name = "Sample Game",
                            .source = AppSource::steam,
                            .folder = common.appending("Sample"),
                            .manifest = read,
                            .launcherID = "730"}));
}

TEST_F(GamesTest, AcceptsOnlyAnExistingFolderOfOnePlainName) {
  fs.folder(common.appending("Here").string());
  fs.file(common.appending("AFile").string(), "x");
  // Exists beside the common folder, so "../Outside" is refused for its form and not because
  // nothing is there.
  fs.folder(library.appending("Outside").string());
  const struct {
    const char* installDir;
    bool listed;
  } cases[] = {{"Here", true}, {"..", false},      {".", false},    {"../Outside", false},
               {"", false},    {"Here/..", false}, {"Gone", false}, {"AFile", false}};
  for (const auto& c : cases) {
    manifest("appmanifest_1.acf",
             std::string(R"("name" "G" "installdir" ")") + c.installDir + "\"");
    EXPECT_EQ(steamNames().size(), c.listed ? 1u : 0u) << c.installDir;
  }
  // The folder is fine here, but a manifest without a name lists no game.
  manifest("appmanifest_1.acf", R"("installdir" "Here")");
  EXPECT_TRUE(steamNames().empty());
}

TEST_F(GamesTest, ReadsAManifestOnlyUpToItsLimit) {
  fs.folder(common.appending("Here").string());
  manifest("appmanifest_1.acf",
           R"("name" "G" "installdir" ")" + std::string(1'048'576, ' ') + "Here\"");
  EXPECT_TRUE(steamNames().empty());
  // The byte FF is never valid in UTF-8. It becomes the replacement character, EF BF BD in UTF-8,
  // and the game is still listed.
  manifest("appmanifest_1.acf", "\"name\" \"G\xFF\" \"installdir\" \"Here\"");
  EXPECT_EQ(steamNames(), std::vector<std::string>{"G\xEF\xBF\xBD"});
}

TEST_F(GamesTest, SteamFindingsHoldTheFolderAndTheManifestWhileThere) {
  const ItemPath folder = fs.folder(common.appending("Sample").string());
  fs.file(folder.appending("data.bin").string(), "12345");
  const ItemPath file = manifest("appmanifest_9.acf", R"("name" "Sample" "installdir" "Sample")");
  const Game game = Games::steam(roots, fs).at(0);
  // The ID comes from "appid" in the text, not from the 9 in the file name. Without one it is
  // empty, and the identifier below ends in "folder" instead of a number.
  EXPECT_EQ(game.launcherID, "");

  const Findings findings = Games::findings(game, fs, roots);
  EXPECT_EQ(findings.app.bundleID, "game.steam.folder");
  EXPECT_EQ(findings.app.name, "Sample");
  EXPECT_EQ(findings.app.path, folder);
  EXPECT_EQ(findings.app.source, AppSource::steam);
  EXPECT_EQ(findings.app.architectures, std::vector<std::string>{"arm64"});
  EXPECT_EQ(findings.app.signature, SignatureFacts::unsigned_);
  // The folder comes first and the manifest second; the checks below rely on that order.
  ASSERT_EQ(findings.matches.size(), 2u);
  EXPECT_EQ(findings.matches[0].path, folder);
  EXPECT_EQ(findings.matches[0].size, fs.size(folder));
  EXPECT_EQ(findings.matches[1].path, file);
  for (const Match& match : findings.matches) {
    EXPECT_EQ(match.kind, Kind::game);
    EXPECT_EQ(match.tier, Tier::certain);
    EXPECT_EQ(match.rule, Rule::bundle);
    EXPECT_EQ(match.reason, Reason::theApp());
    EXPECT_FALSE(match.needsRoot);
  }

  Game numbered = game;
  numbered.launcherID = "730";
  EXPECT_EQ(Games::findings(numbered, fs, roots).app.bundleID, "game.steam.730");
  // A manifest that is no longer on disk adds no match, so only the folder remains.
  numbered.manifest = library.appending("appmanifest_gone.acf");
  EXPECT_EQ(Games::findings(numbered, fs, roots).matches.size(), 1u);
}

// Each of the other items fails one condition: Tool.app has the build file but is named like an
// app, Plain is a folder without that file, and Loose is not a folder.
TEST_F(GamesTest, BattleNetGamesAreFoldersWithBuildInfoNotNamedLikeApps) {
  const std::string applications = roots.applications.at(0).string();
  fs.file(applications + "/Tool.app/.build.info", "x");
  fs.file(applications + "/Game/.build.info", "x");
  fs.folder(applications + "/Plain");
  fs.file(applications + "/Loose", "x");
  const auto games = Games::battleNet(roots, fs);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0], (Game{.name = "Game",
                            .source = AppSource::battleNet,
                            .folder = ItemPath(applications + "/Game"),
                            .manifest = std::nullopt,
                            .launcherID = ""}));
  const Findings findings = Games::findings(games[0], fs, roots);
  EXPECT_EQ(findings.app.bundleID, "game.battleNet.folder");
  // With no manifest, the folder is the only match.
  ASSERT_EQ(findings.matches.size(), 1u);
  EXPECT_EQ(findings.matches[0].path, games[0].folder);
}

TEST_F(GamesTest, ToolboxLocationsComeFromAnArrayOfToolObjects) {
  const std::string state = JetBrainsToolbox::stateFile(roots).string();
  EXPECT_TRUE(JetBrainsToolbox::locations(roots, fs).empty());
  // An object whose location is absent or not a string is skipped alone, but an element that isn't
  // an object, such as "/b", voids the whole list, even the good entry before it. Locations come
  // out as normalised paths.
  const struct {
    const char* text;
    std::vector<ItemPath> locations;
  } cases[] = {
      {R"({"tools":[{"installLocation":"/Users/fixture/Applications//Tools/"},{"other":1},
                    {"installLocation":3},{"installLocation":"/Opt/Editor.app"}]})",
       {ItemPath("/Users/fixture/Applications/Tools"), ItemPath("/Opt/Editor.app")}},
      {R"({"tools":[{"installLocation":"/a"}, "/b"]})", {}},
      {R"({"tools":{"installLocation":"/a"}})", {}},
      {R"([{"installLocation":"/a"}])", {}},
      {"not json", {}},
  };
  for (const auto& c : cases) {
    fs.file(state, c.text);
    EXPECT_EQ(JetBrainsToolbox::locations(roots, fs), c.locations) << c.text;
  }
}

// Tools2 shares its first letters with the location but not a whole component, so it stays
// unmarked. The parent folder is marked because the location lies inside it.
TEST(JetBrainsToolboxTest, MarksAppsAtInsideOrAroundALocationByWholeComponents) {
  using test_doubles::appAt;
  const std::vector<AppIdentity> apps{
      appAt("/Users/me/Applications/Tools/Editor.app", "a"),
      appAt("/Users/me/Applications/Tools", "b"),
      appAt("/Users/me/Applications/Tools2/Editor.app", "c"),
      appAt("/Users/me/Applications", "d"),
  };
  const auto marked = JetBrainsToolbox::mark(apps, {ItemPath("/Users/me/Applications/Tools")});
  ASSERT_EQ(marked.size(), apps.size());
  EXPECT_EQ(marked[0].source, AppSource::jetBrains);
  EXPECT_EQ(marked[1].source, AppSource::jetBrains);
  EXPECT_EQ(marked[2].source, AppSource::other);
  EXPECT_EQ(marked[3].source, AppSource::jetBrains);
  // The root contains every path, so even the Tools2 app is marked now.
  EXPECT_EQ(JetBrainsToolbox::mark(apps, {ItemPath("/")})[2].source, AppSource::jetBrains);
}

}  // namespace
}  // namespace rimvale
