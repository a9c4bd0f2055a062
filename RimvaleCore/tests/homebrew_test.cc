// Homebrew's arguments, environment, Terminal command and answers.

#include "RimvaleCore/updates/homebrew.h"

#include <gtest/gtest.h>

#include <string>

namespace rimvale {
namespace {

using Homebrew::Cask;

TEST(HomebrewTest, ArgumentsAndEnvironments) {
  EXPECT_EQ(Homebrew::upgradeArguments("foo"),
            (std::vector<std::string>{"upgrade", "--cask", "foo", "--yes"}));
  // Info and check arguments, and even an empty list, get three variables. The upgrade gets two
  // and is compared as a whole map, so a third variable slipping into it fails here.
  EXPECT_EQ(Homebrew::environment(Homebrew::infoArguments()).size(), 3u);
  EXPECT_EQ(Homebrew::environment(Homebrew::checkArguments()).size(), 3u);
  EXPECT_EQ(Homebrew::environment({}).size(), 3u);
  const auto upgrade = Homebrew::environment(Homebrew::upgradeArguments("foo"));
  EXPECT_EQ(upgrade, (std::map<std::string, std::string>{{"HOMEBREW_NO_ANALYTICS", "1"},
                                                         {"HOMEBREW_NO_ENV_HINTS", "1"}}));
  EXPECT_EQ(Homebrew::places().front().string(), "/opt/homebrew/bin/brew");
}

// Letters, digits and the signs - @ _ . + leave a token bare. One other character, such as a
// space, is enough to put the whole token in single quotes.
TEST(HomebrewTest, TerminalCommandQuotesUnusualTokens) {
  EXPECT_EQ(Homebrew::command("foo"), "brew upgrade --cask foo");
  EXPECT_EQ(Homebrew::command("font-a@2_b.c+d"), "brew upgrade --cask font-a@2_b.c+d");
  EXPECT_EQ(Homebrew::command("x; rm -rf ~"), "brew upgrade --cask 'x; rm -rf ~'");
  // A single quote can't stand inside single quotes, so the quoting closes, adds an escaped quote
  // and opens again; $(id) stays quoted, so the shell won't run it.
  EXPECT_EQ(Homebrew::command("it's$(id)"), "brew upgrade --cask 'it'\\''s$(id)'");
}

std::vector<Cask> casksOf(const std::string& json) { return Homebrew::casks(base::bytesOf(json)); }

TEST(HomebrewTest, CasksFromTheInfoAnswer) {
  // A missing token drops just that entry. For y, the target is standardized to
  // /Applications/Y.app, Z.app is left out for want of a target, and even an empty installer list
  // sets needsTerminal. Artifacts that aren't a list still leave a cask without apps.
  EXPECT_EQ(casksOf(R"({"casks":[
      {"token":"x","artifacts":[{"app":["X.app"],"target":"/Applications/X.app"},{"pkg":["x.pkg"]}]},
      {"name":"no token"},
      {"token":"y","artifacts":[{"app":["Y.app"],"target":"Applications//Y.app"},{"app":["Z.app"]},
                                ["not", "an object"],{"installer":[]}]},
      {"token":"z","artifacts":"text"}]})"),
            (std::vector<Cask>{
                {.token = "x", .apps = {ItemPath("/Applications/X.app")}, .needsTerminal = true},
                {.token = "y", .apps = {ItemPath("/Applications/Y.app")}, .needsTerminal = true},
                {.token = "z"}}));
  // Here the whole answer is refused: the stray 1 costs even the well-formed cask a.
  for (const char* answer : {"not json", "[]", R"({"casks":{}})", R"({"casks":[{"token":"a"},1]})"})
    EXPECT_EQ(casksOf(answer), std::vector<Cask>{}) << answer;
}

TEST(HomebrewTest, OutdatedVersions) {
  // The last installed version counts, so a gives 1.1. A missing list or a number in it gives an
  // empty version, an empty current version or a missing name drops the entry, and the later of
  // two entries named e wins.
  const auto outdated = Homebrew::outdated(base::bytesOf(R"({"casks":[
      {"name":"a","installed_versions":["1.0","1.1"],"current_version":"2.0"},
      {"name":"b","current_version":"3.0"},
      {"name":"c","installed_versions":["1"],"current_version":""},
      {"name":"d","installed_versions":[1],"current_version":"4"},
      {"installed_versions":["1"],"current_version":"5"},
      {"name":"e","current_version":"6"},{"name":"e","current_version":"7"}]})"));
  EXPECT_EQ(outdated,
            (std::map<std::string, Homebrew::Versions>{
                {"a", {"1.1", "2.0"}}, {"b", {"", "3.0"}}, {"d", {"", "4"}}, {"e", {"", "7"}}}));
  EXPECT_TRUE(Homebrew::outdated(base::bytesOf("[]")).empty());
}

TEST(HomebrewTest, OutdatedCaskOfAnApp) {
  const ItemPath app("/Applications/X.app");
  // The cask "current" holds the app but has no outdated entry, so it is passed over; of the two
  // that qualify, the earlier in the list is returned.
  const std::vector<Cask> casks{{.token = "current", .apps = {app}},
                                {.token = "first", .apps = {app}},
                                {.token = "second", .apps = {app}},
                                {.token = "other", .apps = {ItemPath("/Applications/x.app")}}};
  const std::map<std::string, Homebrew::Versions> outdated{
      {"first", {"1", "2"}}, {"second", {"1", "2"}}, {"other", {"1", "2"}}};
  EXPECT_EQ(Homebrew::outdatedCask(app, casks, outdated), casks[1]);
  EXPECT_EQ(Homebrew::outdatedCask(ItemPath("/Applications/Y.app"), casks, outdated), std::nullopt);
}

}  // namespace
}  // namespace rimvale
