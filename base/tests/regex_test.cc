/*
 * Checks searching and replacing with compiled patterns, from groups and anchors to patterns that
 * fail. A pattern that doesn't compile and a search that runs out of work or stack both behave as
 * if nothing was found, so callers get no error from the search itself. What was found or replaced
 * before such a search is kept.
 */
#include "base/regex.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

using testing::ElementsAre;
using testing::Optional;

std::vector<std::string> wholeMatches(const Regex& regex, std::string_view text) {
  std::vector<std::string> found;
  for (const auto& match : regex.allMatches(text)) found.push_back(match.group(0).value_or("?"));
  return found;
}

TEST(RegexTest, GroupsOfTheFirstMatch) {
  // The host class has no slash, so the first match ends before "/x". No port follows there, which
  // leaves group 2 without a value rather than with an empty one.
  const Regex regex(R"(https?:\/\/([A-Za-z0-9.\-]+)(:\d+)?)");
  ASSERT_TRUE(regex.isValid());
  const auto match = regex.firstMatch("get https://Example.com/x and http://b.org:80/");
  ASSERT_TRUE(match.has_value());
  EXPECT_THAT(match->group(0), Optional(std::string("https://Example.com")));
  EXPECT_THAT(match->group(1), Optional(std::string("Example.com")));
  EXPECT_EQ(match->group(2), std::nullopt);  // took no part
  EXPECT_EQ(match->group(9), std::nullopt);  // no such group
  EXPECT_EQ(regex.firstMatch("no address"), std::nullopt);
}

TEST(RegexTest, AllMatchesLeftToRightWithoutOverlap) {
  const Regex regex("aa");
  EXPECT_THAT(wholeMatches(regex, "aaaaa"), ElementsAre("aa", "aa"));
  // Six letters hold three matches; the second argument stops the search after two.
  EXPECT_EQ(regex.allMatches("aaaaaa", 2).size(), 2u);
  // Empty matches move on by one character each.
  EXPECT_EQ(Regex("x*").allMatches("ab").size(), 3u);
}

TEST(RegexTest, AnchorsHoldForTheWholeText) {
  // "^" doesn't match after a line break, so the "#" on the second line isn't found.
  const Regex regex("^#.*$");
  EXPECT_EQ(regex.firstMatch("a\n# b"), std::nullopt);
  EXPECT_TRUE(regex.firstMatch("# b").has_value());
}

TEST(RegexTest, NonAsciiTextAndGroups) {
  const Regex regex("['\"]([^'\"]+)['\"]");
  EXPECT_THAT(regex.firstMatch("x = \"caf\u00E9 \u2603\"")->group(1),
              Optional(std::string("caf\u00E9 \u2603")));
  // Ill-formed bytes are searched as U+FFFD.
  EXPECT_THAT(regex.firstMatch("'a\xFF'")->group(1), Optional(std::string("a\uFFFD")));
}

TEST(RegexTest, PatternThatDoesNotCompileMatchesNothing) {
  const Regex regex("(unclosed");
  EXPECT_FALSE(regex.isValid());
  EXPECT_EQ(regex.firstMatch("(unclosed"), std::nullopt);
  EXPECT_TRUE(regex.allMatches("(unclosed").empty());
}

TEST(RegexTest, SearchThatRunsOutOfWorkFindsNothing) {
  // Nested repetition backtracks exponentially on a run of "a" without "b".
  const Regex regex("x|(a+)+b");
  // Each "x" matches at once through the first alternative; the forty letters then make the second
  // one try the many ways to split them.
  const std::string text = "x x " + std::string(40, 'a');
  // The two matches before the runaway search are kept; the runaway one counts as not found.
  EXPECT_THAT(wholeMatches(regex, text), ElementsAre("x", "x"));
}

TEST(RegexTest, SearchesShareABudget) {
  // The budget is used up across calls: after the runaway search even "x" in "x" isn't found,
  // while the same search with a fresh budget succeeds.
  Regex::Budget budget(64);
  EXPECT_EQ(Regex("(a+)+b").firstMatch(std::string(40, 'a'), budget), std::nullopt);
  EXPECT_TRUE(budget.spent());
  EXPECT_EQ(Regex("x").firstMatch("x", budget), std::nullopt);
  Regex::Budget fresh(64);
  EXPECT_TRUE(Regex("x").firstMatch("x", fresh).has_value());
  EXPECT_FALSE(fresh.spent());
}

TEST(RegexTest, OrdinaryTextOfAMebibyteIsSearchedToTheEnd) {
  // Each 32-byte piece of the text is one word full of slashes, so the optional path part is tried
  // and given back about 32,000 times before the real match at the end.
  const Regex regex(R"((?:^|[\s;&|(])(?:\S*\/)?(?:sh|bash)\s+([^\s;&|<>]+))");
  std::string text;
  while (text.size() < (1u << 20)) text += "a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p ";
  EXPECT_THAT(regex.firstMatch(text + "sh ~/x.sh")->group(1), Optional(std::string("~/x.sh")));
}

TEST(RegexTest, SearchThatRunsOutOfStackFindsNothing) {
  // Each repetition of an alternation keeps backtracking state.
  const Regex regex("(?:a|b)*c", {.stackBytes = 64 << 10});
  EXPECT_TRUE(regex.firstMatch("ababc").has_value());
  std::string text;
  // This makes 200,000 repetitions, too many for the 64 KiB of stack, while the five letters above
  // match under the same cap.
  for (int i = 0; i < 100000; ++i) text += "ab";
  EXPECT_EQ(regex.firstMatch(text + "c"), std::nullopt);
}

TEST(RegexTest, ReplacingAllPutsTheLiteralInPlaceOfEachMatch) {
  // The optional tail takes "2019–2024" as one match, and the word boundary spares "x2019", where
  // a letter touches the digit.
  const Regex years(R"(\b(19|20)\d\d(\s*[-–,]\s*(19|20)\d\d)?\b)");
  EXPECT_EQ(years.replacingAll("© 2019–2024 x2019 2019", "#"), "© # x2019 #");
  EXPECT_EQ(Regex(R"(\s+)").replacingAll("a \t b  c", " "), "a b c");
  // The pattern wants a "1" after the end of the text, so it can't match and the text comes back
  // unchanged, as it does for the broken pattern below.
  EXPECT_EQ(Regex("$1").replacingAll("aa", "$1"), "aa");
  EXPECT_EQ(Regex("(").replacingAll("a(b", "x"), "a(b");
}

TEST(RegexTest, ReplacingStopsWhereTheSearchRunsOutOfWork) {
  // The "b" is replaced first; the search from the letters after it gives up, and they are copied
  // as they stand.
  const std::string text = "b" + std::string(40, 'a');
  EXPECT_EQ(Regex("b|(a+)+c").replacingAll(text, "x"), "x" + std::string(40, 'a'));
}

}  // namespace
}  // namespace base
