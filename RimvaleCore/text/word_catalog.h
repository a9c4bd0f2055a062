#ifndef TARVIK_RIMVALECORE_TEXT_WORD_CATALOG_H_
#define TARVIK_RIMVALECORE_TEXT_WORD_CATALOG_H_

// How the removal tool's texts are looked up: by a key of the word table in the strings tables
// of RimvaleCore's resource bundle, in the user's language of the moment, with the key's English
// default where the table has no fitting entry. The machinery is the kit's (strings tables,
// placeholders, `localizedText`); `Words` (words.h) names every text. Safe on any thread.

#include <functional>
#include <string>
#include <vector>

#include "CrandleKit/text/text_table.h"
#include "RimvaleCore/text/word_table.h"

namespace rimvale {

using crandle::TextArgument;

// The user's languages at this moment, most preferred first ("de-CH", "fr").
using LanguageSource = std::function<std::vector<std::string>()>;

class WordCatalog {
 public:
  WordCatalog() = delete;

  // The text of `key` in the first of the current languages the bundle has a table for: the
  // table's entry when its placeholders are those of the English default, else the default;
  // the arguments are put in as plain values. Looked up anew on every call, nothing kept. The
  // first call finds the resource bundle (ResourceBundle::shared), which stops the process when
  // it is nowhere.
  static std::string text(WordKey key, const std::vector<TextArgument>& arguments = {});

  // Where the current languages come from; until it is set, the environment's (LANGUAGE, then
  // LC_ALL, LC_MESSAGES, LANG), read at each call. A language that is not a plain tag (letters,
  // digits, "-" and "_") is passed over.
  static void useLanguages(LanguageSource source);
  static std::vector<std::string> currentLanguages();
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_TEXT_WORD_CATALOG_H_
