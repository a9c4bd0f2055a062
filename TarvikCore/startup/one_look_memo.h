#ifndef TARVIK_TARVIKCORE_STARTUP_ONE_LOOK_MEMO_H_
#define TARVIK_TARVIKCORE_STARTUP_ONE_LOOK_MEMO_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/text_arena.h"
#include "TarvikCore/scan/rule_matcher.h"
#include "TarvikCore/startup/traits.h"
#include "base/bytes.h"
#include "base/hash.h"
#include "base/mutex.h"

namespace tarvik {

// Answers remembered with the bytes they were asked about, for as long as the memo lives; the
// same bytes are answered from memory. Only answers are remembered: a question that gave
// nothing is asked again, and so is one about fewer than `smallest` bytes, which costs about
// what remembering it would. The bytes are kept in an arena of the memo's own, given back at once
// when it goes, so that a look's copies neither spread over the heap nor wait to be freed one by
// one. Safe to use from any number of threads; no lock is held while a question is asked.
template <class Answer>
class AnswersByContent {
 public:
  static constexpr std::size_t smallest = 4096;

  // `ask` is called with no arguments and gives a std::optional<Answer>; taken as it is (no
  // std::function), it costs no allocation of its own.
  template <class Ask>
  std::optional<Answer> answer(std::span<const std::uint8_t> bytes, const Ask& ask) const {
    if (bytes.size() < smallest) return ask();
    // Held as a text, so that the arena keeps its copy and the standard hash reads it in place.
    const std::string_view held(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::size_t hash = std::hash<std::string_view>()(held);
    {
      const base::MutexLock guard(lock_);
      if (const Answer* found = remembered(hash, held)) return *found;
    }
    std::optional<Answer> asked = ask();
    if (asked) {
      const base::MutexLock guard(lock_);
      if (remembered(hash, held) == nullptr)
        answers_.emplace(hash, Asked{arena_.kept(held), *asked});
    }
    return asked;
  }

 private:
  struct Asked {
    std::string_view bytes;  // in `arena_`
    Answer answer;
  };

  const Answer* remembered(std::size_t hash, std::string_view bytes) const TARVIK_REQUIRES(lock_) {
    const auto [first, last] = answers_.equal_range(hash);
    for (auto at = first; at != last; ++at)
      if (at->second.bytes == bytes) return &at->second.answer;
    return nullptr;
  }

  mutable base::Mutex lock_;
  mutable rimvale::TextArena arena_ TARVIK_GUARDED_BY(lock_);
  mutable std::unordered_multimap<std::size_t, Asked> answers_ TARVIK_GUARDED_BY(lock_);
};

// Answers remembered by the file they were asked about, for one look: the look's picture of the
// disk keeps each file as it was first read, so a file's answer holds for the rest of the look.
// Files are told apart by their paths' texts (two spellings of one path are asked apart). Only
// answers are remembered: a question that gave nothing is asked again. Safe to use from any
// number of threads; no lock is held while a question is asked.
template <class Answer>
class AnswersByFile {
 public:
  // `ask` as for AnswersByContent::answer.
  template <class Ask>
  std::optional<Answer> answer(const rimvale::ItemPath& file, const Ask& ask) const {
    {
      const base::MutexLock guard(lock_);
      const auto found = answers_.find(file.string());
      if (found != answers_.end()) return found->second;
    }
    std::optional<Answer> asked = ask();
    if (asked) {
      const base::MutexLock guard(lock_);
      answers_.try_emplace(file.string(), *asked);
    }
    return asked;
  }

 private:
  mutable base::Mutex lock_;
  mutable std::unordered_map<std::string, Answer, base::TextHash, std::equal_to<>> answers_
      TARVIK_GUARDED_BY(lock_);
};

struct ScriptFindings;

// What one look found in the files its items name, by file, so that a file several items name
// (an app's program that several jobs run, a helper script they share) is read, matched and
// examined once in the look.
struct OneLookFiles {
  // The rule hits of a file matched whole (`checkRules`); the same whichever size limit let it
  // be matched, as only a file within the limit is matched, and then all of it.
  AnswersByFile<std::vector<RuleHit>> ruleHits;
  // What a script's bytes tell (`readScript`).
  AnswersByFile<std::shared_ptr<const ScriptFindings>> scripts;
};

// A rule matcher for one look at the startup items: bytes held in memory that several files hold
// (copies of one program in several apps) are matched once, unless they are few
// (AnswersByContent::smallest). Bytes that may be a file's pages, and files read in parts, are
// matched every time.
class OneLookMatcher final : public RuleMatcher {
 public:
  explicit OneLookMatcher(std::shared_ptr<const RuleMatcher> matcher)
      : matcher_(std::move(matcher)) {}

  std::optional<std::vector<RuleHit>> match(std::span<const std::uint8_t> bytes) const override {
    return matcher_->match(bytes);
  }
  std::optional<std::vector<RuleHit>> matchHeld(std::span<const std::uint8_t> bytes) const override;
  std::optional<std::vector<RuleHit>> matchFile(std::span<const FilePart> parts,
                                                std::int64_t size) const override {
    return matcher_->matchFile(parts, size);
  }

 private:
  std::shared_ptr<const RuleMatcher> matcher_;
  AnswersByContent<std::vector<RuleHit>> answers_;
};

// A trait reader for one look: the traits of the same bytes, unless few, are found once.
class OneLookTraits final : public TraitReading {
 public:
  explicit OneLookTraits(std::shared_ptr<const TraitReading> traits) : traits_(std::move(traits)) {}

  std::optional<std::vector<TraitHit>> traits(const base::Bytes& bytes) const override;

 private:
  std::shared_ptr<const TraitReading> traits_;
  AnswersByContent<std::vector<TraitHit>> answers_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_ONE_LOOK_MEMO_H_
