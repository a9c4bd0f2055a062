#ifndef TARVIK_TARVIK_SCREENS_SCAN_FINDING_ROW_H_
#define TARVIK_TARVIK_SCREENS_SCAN_FINDING_ROW_H_

// One matched file of the findings list, a cell the list fills again for whichever finding
// scrolls into view: a hairline above every row but the first, the tick box ("Hold <name>"),
// the document tile (or the own icon of the app the file lies in, on the model's Mac), the
// file's name over its folder, and the Known badge. The chosen row sits
// on the accent's top colour at 0.14; a row whose file is still flying back is laid out but
// drawn empty. Outside texts are plain text with control characters escaped. Main thread only.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "CrandleUI/recycling_row_view.h"
#include "TarvikCore/scan/file_finding.h"

namespace crandle::ui {
class PlainText;
class TickBox;
}  // namespace crandle::ui

namespace tarvik {
class SharedModel;
}

namespace tarvik::screens {

class LevelBadge;
class SymbolTile;

class FindingRow final : public crandle::ui::RecycledCell {
 public:
  static constexpr const char* kKind = "finding";
  // 1 of hairline, then the row: 9 above and below its name and folder lines (or its 30 high
  // tile, where the fonts are smaller).
  static int height();

  FindingRow(QWidget* parent, std::shared_ptr<SharedModel> model,
             std::function<void(const std::string& id)> tick);

  // Shows `finding` as row `index` of the list.
  void fill(const FileFinding& finding, std::size_t index, bool chosen, bool ticked, bool arriving);

  const std::string& id() const { return id_; }
  bool chosen() const { return chosen_; }
  bool hasDivider() const { return divider_; }
  bool arriving() const { return arriving_; }
  crandle::ui::TickBox& tickBox() const { return *tickBox_; }
  const crandle::ui::PlainText& name() const { return *name_; }
  const crandle::ui::PlainText& folder() const { return *folder_; }
  const LevelBadge& badge() const { return *badge_; }
  SymbolTile& tile() const { return *tile_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::weak_ptr<SharedModel> model_;
  std::function<void(const std::string& id)> tick_;
  QWidget* content_;
  crandle::ui::TickBox* tickBox_;
  SymbolTile* tile_;
  crandle::ui::PlainText* name_;
  crandle::ui::PlainText* folder_;
  LevelBadge* badge_;
  std::string id_;
  std::string shownName_;
  bool chosen_ = false;
  bool divider_ = false;
  bool arriving_ = false;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_SCAN_FINDING_ROW_H_
