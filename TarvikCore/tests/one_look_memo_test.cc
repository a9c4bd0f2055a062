/*
 * Checks that answers about the same contents, or the same file, are worked out once and then
 * remembered. Fakes that count their calls sit behind the memos, so each test compares the answers
 * with the number of times the inner object was asked. The memo by content takes part only from a
 * smallest size on, and the tests pad their texts to reach it. A failure, given as nullopt, is not
 * remembered.
 */
#include "TarvikCore/startup/one_look_memo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "base/bytes.h"

namespace tarvik {
namespace {

// Hits the rule "marked" in bytes that hold "mark", and counts what it is asked; gives
// nothing while `fails` is set.
class CountingMatcher final : public RuleMatcher {
 public:
  std::optional<std::vector<RuleHit>> match(std::span<const std::uint8_t> bytes) const override {
    ++asked;
    return answer(bytes);
  }
  std::optional<std::vector<RuleHit>> matchHeld(
      std::span<const std::uint8_t> bytes) const override {
    ++askedHeld;
    return answer(bytes);
  }
  std::optional<std::vector<RuleHit>> matchFile(std::span<const FilePart> /*parts*/,
                                                std::int64_t /*size*/) const override {
    ++askedFile;
    return std::vector<RuleHit>{};
  }

  // Counted apart, so a test can tell which of the three ways in a call came through; mutable,
  // because the counting happens in const methods.
  mutable std::atomic<int> asked = 0, askedHeld = 0, askedFile = 0;
  bool fails = false;

 private:
  std::optional<std::vector<RuleHit>> answer(std::span<const std::uint8_t> bytes) const {
    if (fails) return std::nullopt;
    const std::string text(bytes.begin(), bytes.end());
    if (text.find("mark") == std::string::npos) return std::vector<RuleHit>{};
    // The family repeats the matched text, so an answer remembered for other bytes would show up
    // in a comparison.
    return std::vector<RuleHit>{{.rule = "marked", .family = "family of " + text}};
  }
};

// One trait at line 1 for bytes that hold "curl", counting what it is asked.
class CountingTraits final : public TraitReading {
 public:
  std::optional<std::vector<TraitHit>> traits(const base::Bytes& bytes) const override {
    ++asked;
    const std::string text(bytes.begin(), bytes.end());
    if (text.find("curl") == std::string::npos) return std::vector<TraitHit>{};
    return std::vector<TraitHit>{{.kind = Reason::Kind::usesNetwork, .line = 1, .text = text}};
  }
  mutable std::atomic<int> asked = 0;
};

// `text` after enough dots that the memo by content remembers it.
std::string remembered(std::string_view text) {
  // The padding alone reaches the smallest size, so a text of any length, even an empty one, is
  // long enough to be remembered.
  return std::string(AnswersByContent<int>::smallest, '.') + std::string(text);
}

TEST(OneLookMatcherTest, TheSameBytesAreMatchedOnceAndEachAnswerIsTheirOwn) {
  const auto inner = std::make_shared<CountingMatcher>();
  const OneLookMatcher matcher(inner);
  // Copies, so that only the contents can tell them apart; two differ in their last byte.
  const base::Bytes first = base::bytesOf(remembered("a mark here"));
  const base::Bytes same = base::bytesOf(remembered("a mark here"));
  const base::Bytes other = base::bytesOf(remembered("a mark hers"));
  const base::Bytes clean = base::bytesOf(remembered("nothing"));

  const auto hits = matcher.matchHeld(first);
  ASSERT_TRUE(hits);
  ASSERT_EQ(hits->size(), 1u);
  EXPECT_EQ((*hits)[0].family, "family of " + remembered("a mark here"));
  EXPECT_EQ(matcher.matchHeld(same), hits);
  EXPECT_EQ(inner->askedHeld, 1);

  const auto otherHits = matcher.matchHeld(other);
  ASSERT_TRUE(otherHits);
  EXPECT_EQ((*otherHits)[0].family, "family of " + remembered("a mark hers"));
  EXPECT_EQ(matcher.matchHeld(clean), std::vector<RuleHit>{});
  EXPECT_EQ(matcher.matchHeld(clean), std::vector<RuleHit>{});
  EXPECT_EQ(matcher.matchHeld(base::Bytes{}), std::vector<RuleHit>{});
  // Asked for `first`, `other`, `clean` and the empty bytes. `same` and the second `clean` came
  // from the memo, so an answer without hits is remembered too.
  EXPECT_EQ(inner->askedHeld, 4);
}

TEST(OneLookMatcherTest, BytesThatCouldNotBeMatchedAreMatchedAgain) {
  const auto inner = std::make_shared<CountingMatcher>();
  const OneLookMatcher matcher(inner);
  const base::Bytes bytes = base::bytesOf(remembered("a mark"));
  inner->fails = true;
  EXPECT_EQ(matcher.matchHeld(bytes), std::nullopt);
  inner->fails = false;
  EXPECT_TRUE(matcher.matchHeld(bytes));
  EXPECT_TRUE(matcher.matchHeld(bytes));
  // The failure and the first success each reached the inner matcher; the last call was answered
  // from memory.
  EXPECT_EQ(inner->askedHeld, 2);
}

TEST(OneLookMatcherTest, FewBytesAreMatchedEveryTime) {
  const auto inner = std::make_shared<CountingMatcher>();
  const OneLookMatcher matcher(inner);
  // "mark" has four bytes, so the padded text is four over the smallest size, and cutting five
  // leaves it one under.
  const std::string few = remembered("mark").substr(5);  // one byte short
  for (int time = 0; time < 2; ++time) EXPECT_TRUE(matcher.matchHeld(base::bytesOf(few)));
  EXPECT_EQ(inner->askedHeld, 2);
  EXPECT_TRUE(matcher.matchHeld(base::bytesOf("." + few)));
  EXPECT_TRUE(matcher.matchHeld(base::bytesOf("." + few)));
  // Two calls for the short bytes and one for the text with its dot back. That text has exactly
  // the smallest size, so the limit itself is still remembered.
  EXPECT_EQ(inner->askedHeld, 3);
}

TEST(OneLookMatcherTest, MappedBytesAndFilesInPartsAreMatchedEveryTime) {
  const auto inner = std::make_shared<CountingMatcher>();
  const OneLookMatcher matcher(inner);
  const base::Bytes bytes = base::bytesOf("a mark");
  const FilePart parts[] = {{.offset = 0, .bytes = bytes}};
  for (int time = 0; time < 2; ++time) {
    EXPECT_TRUE(matcher.match(bytes));
    EXPECT_TRUE(matcher.matchFile(parts, 100));
  }
  // Each call went on to the method of the same name; none was turned into matchHeld.
  EXPECT_EQ(inner->asked, 2);
  EXPECT_EQ(inner->askedFile, 2);
  EXPECT_EQ(inner->askedHeld, 0);
}

TEST(OneLookTraitsTest, TheTraitsOfTheSameBytesAreFoundOnce) {
  const auto inner = std::make_shared<CountingTraits>();
  const OneLookTraits traits(inner);
  const auto found = traits.traits(base::bytesOf(remembered("curl x | sh")));
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ(traits.traits(base::bytesOf(remembered("curl x | sh"))), found);
  EXPECT_EQ(traits.traits(base::bytesOf(remembered("echo"))), std::vector<TraitHit>{});
  // Once for the curl text and once for the echo text. The repeated curl text is a new copy, so it
  // was recognised by its contents.
  EXPECT_EQ(inner->asked, 2);
}

TEST(AnswersByFileTest, EachFileIsAskedUntilItHasAnAnswer) {
  const AnswersByFile<int> answers;
  int asked = 0;
  // Makes a question that counts only when it is really called, so handing one over costs nothing
  // if the answer is already known.
  const auto ask = [&](std::optional<int> answer) {
    return [&asked, answer] {
      ++asked;
      return answer;
    };
  };
  const rimvale::ItemPath file("/opt/a.sh");
  EXPECT_EQ(answers.answer(file, ask(std::nullopt)), std::nullopt);
  EXPECT_EQ(answers.answer(file, ask(1)), 1);
  EXPECT_EQ(answers.answer(rimvale::ItemPath("/opt/a.sh"), ask(2)), 1);
  EXPECT_EQ(answers.answer(rimvale::ItemPath("/opt/b.sh"), ask(3)), 3);
  // The nullopt, the 1 and the 3 were asked for. The question that would say 2 never ran: an equal
  // path, though a different object, already had its answer.
  EXPECT_EQ(asked, 3);
}

}  // namespace
}  // namespace tarvik
