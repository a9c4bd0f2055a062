#ifndef TARVIK_CRANDLEKIT_TESTS_COUNT_AGREEMENT_H_
#define TARVIK_CRANDLEKIT_TESTS_COUNT_AGREEMENT_H_

// A reader of English catalog texts for the catalogs' tests: whether the words around a count
// agree with it. Knows the nouns, verbs and pronouns the catalogs count with; a text with words
// it does not know passes.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace crandle::testing {

struct AgreementWord {
  std::string text;
  bool endsSentence = false;  // followed by ".", "?" or "!"
  bool endsPhrase = false;    // followed by any punctuation
};

inline std::vector<AgreementWord> agreementWords(std::string_view text) {
  std::vector<AgreementWord> words;
  std::string word;
  const auto close = [&](bool sentence, bool phrase) {
    if (!word.empty()) words.push_back({std::move(word), false, false});
    word.clear();
    if (!words.empty()) {
      words.back().endsSentence = words.back().endsSentence || sentence;
      words.back().endsPhrase = words.back().endsPhrase || phrase;
    }
  };
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '\'') {
      word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    } else if (c == '.' || c == '?' || c == '!') {
      close(true, true);
    } else if (c == ',' || c == ':' || c == ';') {
      close(false, true);
    } else {
      close(false, false);
    }
  }
  close(true, true);
  return words;
}

template <class Words>
bool isOneOf(std::string_view word, const Words& list) {
  return std::ranges::find(list, word) != std::ranges::end(list);
}

// The nouns the catalogs count, and verbs that agree with a plural subject only.
constexpr std::string_view kPluralNouns[] = {
    "files", "items",   "apps",    "lines",   "entries", "programs", "things",   "rules", "days",
    "hours", "minutes", "seconds", "changes", "places",  "images",   "archives", "ones"};
constexpr std::string_view kSingularNouns[] = {
    "file", "item", "app",    "line",   "entry",  "program", "thing", "rule",
    "day",  "hour", "minute", "second", "change", "place",   "image", "archive"};
constexpr std::string_view kPluralVerbs[] = {"were", "are", "have", "match"};
constexpr std::string_view kPluralPronouns[] = {"they",  "them",  "these",
                                                "those", "their", "themselves"};

// What reads wrong in `text` whose counts are `count`: after 1, a plural noun within the next
// three words of its phrase, a plural verb in its sentence, "all 1", and (when every count of the
// text is 1) a plural pronoun anywhere but in `allowed`; after any other count a singular noun
// right after it. "N of M" counts the M. Empty when nothing does.
inline std::string disagreement(std::string_view text, std::int64_t count,
                                const std::vector<std::string_view>& allowed = {}) {
  const std::vector<AgreementWord> words = agreementWords(text);
  const std::string number = std::to_string(count);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i].text != number || words[i].endsPhrase) continue;
    if (i + 1 < words.size() && words[i + 1].text == "of") continue;
    if (count == 1 && i > 0 && words[i - 1].text == "all") return "\"all 1\"";
    if (count != 1) {
      if (i + 1 < words.size() && isOneOf(words[i + 1].text, kSingularNouns))
        return "a singular \"" + words[i + 1].text + "\" after " + number;
      continue;
    }
    for (std::size_t j = i + 1; j < words.size() && j <= i + 3; ++j) {
      if (isOneOf(words[j].text, kPluralNouns)) return "a plural \"" + words[j].text + "\" after 1";
      if (words[j].endsPhrase) break;
    }
    for (std::size_t j = i + 1; j < words.size(); ++j) {
      if (isOneOf(words[j].text, kPluralVerbs)) return "a plural \"" + words[j].text + "\" after 1";
      if (words[j].endsSentence) break;
    }
  }
  if (count == 1) {
    for (const AgreementWord& word : words) {
      if (isOneOf(word.text, kPluralPronouns) && !isOneOf(word.text, allowed))
        return "a plural \"" + word.text + "\" about one";
    }
  }
  return {};
}

}  // namespace crandle::testing

#endif  // TARVIK_CRANDLEKIT_TESTS_COUNT_AGREEMENT_H_
