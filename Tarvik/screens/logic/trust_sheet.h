#ifndef TARVIK_TARVIK_SCREENS_LOGIC_TRUST_SHEET_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_TRUST_SHEET_H_

// What the trust sheet says for an ask: its title, the risk card of a single suspicious entry,
// the body, every file that will be pinned, the lines under them and the Trust button's form.

#include <optional>
#include <string>
#include <vector>

#include "Tarvik/model/trust_ask.h"

namespace tarvik::screens {

struct TrustSheetLook {
  // One entry's files: a heading with its name when the ask holds several entries, then one
  // line per pinned file, its name and its folder. Names and folders are shown escaped.
  struct File {
    std::string name;
    std::string folder;
  };
  struct Block {
    std::string id;  // the entry's id
    std::optional<std::string> heading;
    std::vector<File> files;
    // For an entry with no file to pin: the line that says so, in place of the files.
    std::optional<std::string> none;
  };

  // From this many lines up the file list scrolls in a view 190 high.
  static constexpr int kScrollingLines = 10;
  static constexpr int kScrollHeight = 190;

  std::string title;
  // The strong reasons of a single suspicious entry's worked verdict; the risk card shows them
  // over `Words::trustRisky` when `risky`.
  bool risky = false;
  std::vector<std::string> risks;
  std::string body;
  std::vector<Block> blocks;
  // Files (or the line of an entry with none), plus one heading per entry when there are
  // several.
  int lineCount = 0;
  std::optional<std::string> otherFiles;
  std::optional<std::string> homebrew;
  std::vector<std::string> leftOut;
  std::string limit;
  // "Trust It", "Trust It Anyway" or "Trust N Items"; prominent and Return's own unless the
  // one entry is suspicious, so Return never trusts it.
  std::string trustTitle;
  bool trustIsDefault = true;

  bool scrolls() const { return lineCount >= kScrollingLines; }
};

TrustSheetLook trustSheetLook(const TrustAsk& ask);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_TRUST_SHEET_H_
