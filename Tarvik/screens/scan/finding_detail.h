#ifndef TARVIK_TARVIK_SCREENS_SCAN_FINDING_DETAIL_H_
#define TARVIK_TARVIK_SCREENS_SCAN_FINDING_DETAIL_H_

// The pane beside the findings list for the highlighted finding: the file's name and folder
// with the Known badge, every rule hit numbered in a card (its family or rule name, the rule's
// id and, when the installed pack lists its rule set, where it comes from), the note of a file
// read only in part, the two explanation cards, and Ignore and Show in Finder. Ignore records
// the finding's key; Show in Finder hands the file to the file manager, which shows it in its
// folder and never opens it. Outside texts are plain text with control characters escaped.
// Main thread only.

#include <QWidget>
#include <memory>
#include <vector>

#include "TarvikCore/scan/file_finding.h"
#include "TarvikCore/scan/rule_pack.h"

namespace crandle::ui {
class PillButton;
class PlainText;
}  // namespace crandle::ui

namespace tarvik {
class ScanModel;
}

namespace tarvik::screens {

class FindingDetail final : public QWidget {
 public:
  FindingDetail(std::shared_ptr<ScanModel> model, QWidget* parent = nullptr);

  // Shows `finding`; the same finding under the same rule pack again changes nothing.
  void show(const FileFinding& finding);
  const std::string& shownId() const { return finding_.path.string(); }

  const crandle::ui::PlainText& name() const { return *name_; }
  // Per hit: its number, family, rule and source line (null without one).
  struct HitTexts {
    crandle::ui::PlainText* number;
    crandle::ui::PlainText* family;
    QWidget* rule;
    crandle::ui::PlainText* source;
  };
  const std::vector<HitTexts>& hits() const { return hits_; }
  int dividers() const { return dividers_; }
  crandle::ui::PlainText* partialNote() const { return partial_; }
  crandle::ui::PillButton& ignore() const { return *ignore_; }
  crandle::ui::PillButton& showInFinder() const { return *reveal_; }

 private:
  void fillRules();

  std::shared_ptr<ScanModel> model_;
  FileFinding finding_{.path = {}, .hits = {}, .bytes = 0, .partial = false};
  bool shown_ = false;
  std::optional<RulePack> shownRules_;
  crandle::ui::PlainText* name_;
  QWidget* folderSlot_;
  QWidget* rulesCard_;
  std::vector<HitTexts> hits_;
  int dividers_ = 0;
  crandle::ui::PlainText* partial_ = nullptr;
  crandle::ui::PillButton* ignore_;
  crandle::ui::PillButton* reveal_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_SCAN_FINDING_DETAIL_H_
