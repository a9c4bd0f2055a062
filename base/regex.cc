/*
 * Compiles a pattern once with ICU and runs each search on a fresh matcher that boundedMatcher
 * ties to a work budget and a stack limit. Text goes from UTF-8 to UTF-16 for matching, and
 * captured groups come back as UTF-8. Searches called without a budget make one from the text's
 * size, while a shared budget is drawn down by each search in turn. A bad pattern, a spent budget
 * and a failed matcher setup all look like no match, so only isValid tells a bad pattern apart.
 */
#include "base/regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace base {
namespace {

constexpr std::int64_t kMiB = 1 << 20;

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

Regex::Match matchOf(const icu::RegexMatcher& matcher) {
  Regex::Match match;
  const std::int32_t groups = matcher.groupCount();
  match.groups.reserve(static_cast<std::size_t>(groups) + 1);
  for (std::int32_t n = 0; n <= groups; ++n) {
    UErrorCode status = U_ZERO_ERROR;
    // ICU gives a start of -1 for a group that took no part. A group that matched empty text has a
    // real start, so it is kept as an empty string.
    if (matcher.start(n, status) < 0 || U_FAILURE(status)) {
      match.groups.emplace_back();
      continue;
    }
    const icu::UnicodeString text = matcher.group(n, status);
    match.groups.push_back(U_SUCCESS(status) ? std::optional(utf8(text)) : std::nullopt);
  }
  return match;
}

// Called by the matcher once for each unit of work it does: takes the unit from the budget.
UBool takeWork(const void* context, std::int32_t /*unitsSoFar*/) {
  // Returning true lets the matcher go on; the time limit set in boundedMatcher is what ends a
  // search.
  --*static_cast<std::int64_t*>(const_cast<void*>(context));
  return true;
}

}  // namespace

// Rounds the proportional part up and adds one unit, so even empty text can be searched. At 4000
// units per MiB, 100 bytes give 1 + 1 = 2 units and 0 bytes give 1.
Regex::Budget::Budget(std::size_t bytes, std::int64_t workPerMiB)
    : left_(1 + (static_cast<std::int64_t>(bytes) * workPerMiB + kMiB - 1) / kMiB) {}

std::optional<std::string> Regex::Match::group(std::size_t n) const {
  return n < groups.size() ? groups[n] : std::nullopt;
}

Regex::Regex(std::string_view pattern) : Regex(pattern, Limits{}) {}

Regex::Regex(std::string_view pattern, Limits limits) : limits_(limits) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError where;
  const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), pattern.size()));
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(text, 0, where, status));
  if (U_SUCCESS(status)) pattern_ = std::move(compiled);
}

// Defaulted here because destroying pattern_ needs the complete ICU type, which the header only
// declares.
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

std::optional<Regex::Match> Regex::firstMatch(std::string_view text) const {
  Budget budget(text.size(), limits_.workPerMiB);
  return firstMatch(text, budget);
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view text, Budget& budget) const {
  auto matches = allMatches(text, budget, 1);
  if (matches.empty()) return std::nullopt;
  return std::move(matches.front());
}

std::vector<Regex::Match> Regex::allMatches(std::string_view text, std::size_t limit) const {
  Budget budget(text.size(), limits_.workPerMiB);
  return allMatches(text, budget, limit);
}

std::vector<Regex::Match> Regex::allMatches(std::string_view text, Budget& budget,
                                            std::size_t limit) const {
  std::vector<Match> matches;
  if (limit == 0) return matches;
  // The matcher keeps a reference to its input, so the input lives as long as it.
  const auto input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
  const auto matcher = boundedMatcher(input, budget);
  if (matcher == nullptr) return matches;
  UErrorCode status = U_ZERO_ERROR;
  // find() fails with U_REGEX_TIME_OUT or U_REGEX_STACK_OVERFLOW when a bound is reached.
  while (matches.size() < limit && matcher->find(status) && U_SUCCESS(status)) {
    matches.push_back(matchOf(*matcher));
  }
  return matches;
}

std::string Regex::replacingAll(std::string_view text, std::string_view replacement) const {
  Budget budget(text.size(), limits_.workPerMiB);
  const auto input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
  const auto matcher = boundedMatcher(input, budget);
  if (matcher == nullptr) return std::string(text);
  const auto with =
      icu::UnicodeString::fromUTF8(icu::StringPiece(replacement.data(), replacement.size()));
  icu::UnicodeString out;
  std::int32_t copied = 0;
  UErrorCode status = U_ZERO_ERROR;
  // Copies the gap before each match, then the replacement. Replacing X by - in "aXbX" appends
  // "a-" and then "b-", with `copied` going 0, 2, 4. The replacement is appended directly, so a
  // "$1" in it stays literal.
  while (matcher->find(status) && U_SUCCESS(status)) {
    const std::int32_t start = matcher->start(status);
    const std::int32_t end = matcher->end(status);
    if (U_FAILURE(status)) break;
    out.append(input, copied, start - copied).append(with);
    copied = end;
  }
  out.append(input, copied, input.length() - copied);
  return utf8(out);
}

std::unique_ptr<icu::RegexMatcher> Regex::boundedMatcher(const icu::UnicodeString& input,
                                                         Budget& budget) const {
  // A spent budget must stop here, because ICU takes a time limit of 0 to mean no limit.
  if (pattern_ == nullptr || budget.spent()) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(input, status));
  if (U_FAILURE(status)) return nullptr;
  // The time limit bounds the work of all finds of this matcher together by what is left; the
  // callback takes that work from the budget as it is done.
  matcher->setTimeLimit(static_cast<std::int32_t>(std::min<std::int64_t>(budget.left_, INT32_MAX)),
                        status);
  // The matcher keeps this pointer, so the budget must outlive it.
  matcher->setMatchCallback(takeWork, &budget.left_, status);
  matcher->setStackLimit(limits_.stackBytes, status);
  if (U_FAILURE(status)) return nullptr;
  return matcher;
}

}  // namespace base
