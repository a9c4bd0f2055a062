/*
 * Turns a trust ask into the finished texts and flags of the sheet, so that the view has nothing
 * left to decide. Facts about the ask as a whole, such as its risk or its interpreter, come from
 * the ask, the wording comes from `Words`, and names and paths pass through `shownText` first. The
 * file blocks are built before the line count, which is added up from them.
 */
#include "Tarvik/screens/logic/trust_sheet.h"

#include "Tarvik/screens/logic/shown_text.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

std::string nameOf(const StartupEntry& entry) { return shownText(entry.item.name()); }

std::vector<TrustSheetLook::Block> blocksOf(const TrustAsk& ask) {
  // A heading is needed just to tell entries apart; a single entry is already named in the title.
  const bool several = ask.entries.size() > 1;
  std::vector<TrustSheetLook::Block> blocks;
  for (const StartupEntry& entry : ask.entries) {
    TrustSheetLook::Block block{.id = entry.id(),
                                .heading = several ? std::optional(nameOf(entry)) : std::nullopt,
                                .files = {},
                                .none = std::nullopt};
    if (entry.item.pinFiles.empty()) block.none = Words::trustNoFiles();
    for (const PinFile& file : entry.item.pinFiles) {
      block.files.push_back({shownText(file.path.name()), shownText(file.path.parent().string())});
    }
    blocks.push_back(std::move(block));
  }
  return blocks;
}

}  // namespace

TrustSheetLook trustSheetLook(const TrustAsk& ask) {
  const bool one = ask.entries.size() == 1;
  const auto count = static_cast<std::int64_t>(ask.entries.size());
  TrustSheetLook look;
  look.title = one ? Words::trustTitle(nameOf(ask.entries.front())) : Words::trustTitleMany(count);
  look.risky = ask.isSingleSuspicious();
  if (look.risky) {
    // `front()` is the whole ask here, as `risky` is set only for a single suspicious entry.
    for (const Reason& reason : ask.entries.front().worked.trouble()) {
      look.risks.push_back(shownText(Words::reason(reason)));
    }
  }
  look.body = one ? Words::trustBody(ask.pinnedFileCount()) : Words::trustBodyBatch();
  look.blocks = blocksOf(ask);
  for (const auto& block : look.blocks) {
    // Counts what is drawn, not just files: an entry with 4 files in a batch takes 5 lines with
    // its heading. The sum decides whether the list scrolls.
    look.lineCount +=
        static_cast<int>(block.files.size()) + (block.heading ? 1 : 0) + (block.none ? 1 : 0);
  }
  if (ask.handsOver()) look.otherFiles = Words::trustOtherFiles();
  if (const auto interpreter = ask.homebrewInterpreter()) {
    look.homebrew = Words::trustHomebrew(shownText(*interpreter));
  }
  for (const StartupEntry& entry : ask.left) look.leftOut.push_back(Words::leftOut(nameOf(entry)));
  look.limit = Words::trustLimit();
  // A batch names its count on the button; the "anyway" form is left to the single entry, the one
  // case that can be risky.
  if (count >= 2) {
    look.trustTitle = Words::trustItems(count);
  } else {
    look.trustTitle = look.risky ? Words::trustItAnyway() : Words::trustIt();
  }
  look.trustIsDefault = !look.risky;
  return look;
}

}  // namespace tarvik::screens
