#ifndef TARVIK_BASE_REGEX_H_
#define TARVIK_BASE_REGEX_H_

// Regular expressions in ICU's dialect (Perl-like), safe to run over hostile text.
//
// Every search is bounded in work and memory. Work is counted in ICU's time-limit units, each
// about ten thousand steps of the matcher, so the bound is the same on every machine; a search
// may take work in proportion to the text it is given (plus one unit), several times what the
// patterns of this project need over ordinary text. A search that runs out of work or of
// backtracking memory stops there and counts as finding nothing, so no pattern can hang or
// exhaust a reader, whatever text it is given.
//
// Matching is not multi-line: "^" and "$" anchor at the start and end of the searched text.
// Texts that are not valid UTF-8 are searched in their repaired form (U+FFFD for each
// ill-formed sequence); groups are UTF-8.

#include <unicode/uversion.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

U_NAMESPACE_BEGIN
class RegexPattern;
class RegexMatcher;
class UnicodeString;
U_NAMESPACE_END

namespace base {

// Units of work a search may take for each MiB of text it is given.
inline constexpr std::int64_t kRegexWorkPerMiB = 4000;
// Bytes of backtracking state one search may keep.
inline constexpr std::int32_t kRegexStackBytes = 4 << 20;

class Regex {
 public:
  struct Limits {
    std::int64_t workPerMiB = kRegexWorkPerMiB;
    std::int32_t stackBytes = kRegexStackBytes;
  };

  // Work that several searches share: once it is spent, every later search with it finds
  // nothing. Searching the pieces of one text (its lines, say) with one budget costs no more
  // than searching the whole text at once.
  class Budget {
   public:
    // The work allowed for searching `bytes` of text once.
    explicit Budget(std::size_t bytes, std::int64_t workPerMiB = kRegexWorkPerMiB);

    bool spent() const { return left_ <= 0; }

   private:
    friend class Regex;
    std::int64_t left_;
  };

  // One match: group 0 is the whole match, then each capture group; a group that took no part
  // in the match is nothing.
  struct Match {
    std::vector<std::optional<std::string>> groups;

    // Group `n`, or nothing when it took no part or there is no such group.
    std::optional<std::string> group(std::size_t n) const;
  };

  // Compiles `pattern`, with the default limits or the given ones. A pattern that does not
  // compile makes a regex that matches nothing.
  explicit Regex(std::string_view pattern);
  Regex(std::string_view pattern, Limits limits);
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;
  ~Regex();

  bool isValid() const { return pattern_ != nullptr; }

  // The first match in `text`, or nothing (also when the search ran out of its bounds).
  std::optional<Match> firstMatch(std::string_view text) const;
  std::optional<Match> firstMatch(std::string_view text, Budget& budget) const;

  // The matches in `text` from left to right, without overlap, at most `limit` of them. A
  // search that runs out of its bounds ends the list: the matches before it are kept. Without
  // a budget, the search has the work its own text allows.
  std::vector<Match> allMatches(std::string_view text,
                                std::size_t limit = std::numeric_limits<std::size_t>::max()) const;
  std::vector<Match> allMatches(std::string_view text, Budget& budget,
                                std::size_t limit = std::numeric_limits<std::size_t>::max()) const;

  // `text` with every match, from left to right and without overlap, replaced by the literal
  // `replacement`. A search that runs out of its bounds leaves the rest of the text as it is.
  std::string replacingAll(std::string_view text, std::string_view replacement) const;

 private:
  // A matcher over `input` that takes its work from `budget`, or nothing.
  std::unique_ptr<icu::RegexMatcher> boundedMatcher(const icu::UnicodeString& input,
                                                    Budget& budget) const;

  std::unique_ptr<icu::RegexPattern> pattern_;
  Limits limits_;
};

}  // namespace base

#endif  // TARVIK_BASE_REGEX_H_
