// The rules-engine bridge over libyara: compiling, hits and their metadata, the scanner pool.

#include "mac-adapters/rules/yara_matcher.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "base/bytes.h"

namespace tarvik {
namespace {

// Compiles rules that a test expects to be good. A failure is recorded with its message and gives
// null without stopping the test, so callers must check the result before using it.
std::shared_ptr<YaraMatcher> compiled(const std::string& source, int timeout = 10) {
  auto made = YaraMatcher::compile(source, timeout);
  if (auto* failure = std::get_if<YaraMatcher::Failure>(&made)) {
    ADD_FAILURE() << failure->message;
    return nullptr;
  }
  return std::get<std::shared_ptr<YaraMatcher>>(made);
}

TEST(YaraMatcherTest, LibyaraIsLoadedByTheFirstCompileNotAtStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child is a fresh start of this program
  const auto loaded = [] { return ::dlopen("libyara.so.9", RTLD_NOW | RTLD_NOLOAD) != nullptr; };
  // Runs in a child because other tests in this process load the library. Exit code 0 needs it
  // absent at first, the rule compiled, and the library present afterwards.
  EXPECT_EXIT(
      {
        const bool atStart = loaded();
        const bool compiled = !YaraMatcher::compileError("rule a { condition: true }");
        std::exit(!atStart && compiled && loaded() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(YaraMatcherTest, RefusesBrokenRulesIncludesAndNulBytes) {
  const auto syntax = YaraMatcher::compileError("rule a { condition: tru }");
  ASSERT_TRUE(syntax);
  EXPECT_NE(syntax->find("line 1"), std::string::npos) << *syntax;
  const auto include =
      YaraMatcher::compileError("include \"/etc/other.yar\"\nrule a { condition: true }");
  ASSERT_TRUE(include);
  EXPECT_NE(include->find("include"), std::string::npos) << *include;
  // The length is given because a plain literal would end at the NUL. The first rule takes 26
  // characters, the NUL 1 and the second rule 25, which makes 52. Read only up to the NUL, the
  // text would be one good rule and the broken second one would go unnoticed.
  const std::string withNul =
      std::string("rule a { condition: true }\0rule b { condition: tru }", 52);
  EXPECT_TRUE(YaraMatcher::compileError(withNul));
  EXPECT_EQ(YaraMatcher::compileError("rule a { condition: true }"), std::nullopt);
}

// Shows which metadata wins: a text `family` comes before `malware_family`, a `family` that is a
// number is passed over, `malware` serves as family when alone, and the last of two authors
// counts.
TEST(YaraMatcherTest, HitsCarryNameAndMetadata) {
  const auto matcher = compiled(R"(
    rule both { meta: family = "Fam" malware_family = "Other" author = "A" author = "B"
                condition: true }
    rule malwareOnly { meta: malware = "M" tarvik_source = "tarvik" condition: true }
    rule integerFamily { meta: family = 3 malware_family = "Second" condition: true }
    rule bare { condition: true }
    rule never { strings: $a = "absent" condition: $a }
  )");
  ASSERT_TRUE(matcher);
  // Counts the compiled rules, including `never`, which is missing from the hits below.
  EXPECT_EQ(matcher->count(), 5);
  const auto hits = matcher->match({});  // an empty buffer is scanned too
  ASSERT_TRUE(hits);
  const std::vector<RuleHit> expected{
      {.rule = "both", .family = "Fam", .author = "B"},
      {.rule = "malwareOnly", .family = "M", .source = "tarvik"},
      {.rule = "integerFamily", .family = "Second"},
      {.rule = "bare"},
  };
  EXPECT_EQ(*hits, expected);
}

// The empty list is a result of its own: a scan that did not finish gives nullopt, which would not
// equal it.
TEST(YaraMatcherTest, NoMatchIsAnEmptyList) {
  const auto matcher = compiled("rule a { strings: $a = \"evil\" condition: $a }");
  ASSERT_TRUE(matcher);
  EXPECT_EQ(matcher->match({}), std::vector<RuleHit>{});
  EXPECT_EQ(matcher->match(base::bytesOf("good")), std::vector<RuleHit>{});
  EXPECT_EQ(matcher->match(base::bytesOf("so evil")), (std::vector<RuleHit>{{.rule = "a"}}));
}

TEST(YaraMatcherTest, PoolKeepsAsManyScannersAsWereBusyAndReusesTheLastReturned) {
  const auto matcher = compiled("rule a { condition: true }");
  ASSERT_TRUE(matcher);
  const YaraRules& rules = matcher->rules();
  // Two scanners are out at the same time, so the pool has to hand out two different ones.
  auto* first = rules.takeScanner();
  auto* second = rules.takeScanner();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  // The order decides the last check: `second` goes back last, so the match takes it, returns it,
  // and it is again the next to be handed out.
  rules.giveBack(first);
  rules.giveBack(second);
  EXPECT_EQ(rules.idleScanners(), 2u);
  EXPECT_TRUE(matcher->match(base::bytesOf("x")));
  EXPECT_EQ(rules.idleScanners(), 2u);
  EXPECT_EQ(rules.takeScanner(), second);  // the one the match used and gave back last
  rules.giveBack(second);
}

TEST(YaraMatcherTest, ManyThreadsMatchAtOnce) {
  const auto matcher = compiled("rule a { strings: $a = \"needle\" condition: $a }");
  ASSERT_TRUE(matcher);
  base::Bytes hay(1 << 20, 'x');
  const std::string needle = "needle";
  // Puts the needle at offset 1,048,566 of 1,048,576, so a scan must get almost to the end of the
  // buffer to find it.
  std::copy(needle.begin(), needle.end(), hay.end() - 10);
  std::vector<std::thread> threads;
  // Atomic because four threads add to it; it is read after they are joined.
  std::atomic<int> found = 0;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      for (int round = 0; round < 20; ++round)
        if (matcher->match(hay) == std::vector<RuleHit>{{.rule = "a"}}) ++found;
    });
  for (auto& thread : threads) thread.join();
  // Four threads with 20 rounds each.
  EXPECT_EQ(found, 80);
  // A thread holds one scanner at a time, so four are the most the pool can need. If the threads
  // overlap less, fewer are made, but at least one is back after the joins.
  EXPECT_LE(matcher->rules().idleScanners(), 4u);
  EXPECT_GE(matcher->rules().idleScanners(), 1u);
}

// The slow rule's nested loops take about 20,001 times 20,001 steps, some 400 million, on 20,000
// bytes, but only 5 times 5 on 4 bytes. The quick rule matches at once, yet a scan that runs out
// of time gives no partial list.
TEST(YaraMatcherTest, AScanPastTheTimeOutGivesNothing) {
  const auto matcher = compiled(R"(
    rule quick { condition: true }
    rule slow { condition: for all i in (0..filesize) : (for all j in (0..filesize) : (true)) })",
                                1);
  ASSERT_TRUE(matcher);
  EXPECT_EQ(matcher->match(base::Bytes(20000, 0)), std::nullopt);
  EXPECT_EQ(matcher->rules().idleScanners(), 1u);  // the scanner went back
  EXPECT_TRUE(matcher->match(base::Bytes(4, 0)));  // and the matcher still works
}

}  // namespace
}  // namespace tarvik
