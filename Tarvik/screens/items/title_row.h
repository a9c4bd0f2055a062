#ifndef TARVIK_TARVIK_SCREENS_ITEMS_TITLE_ROW_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_TITLE_ROW_H_

// The head of a detail: a leading tile, a column of a title and the lines under it, and a
// trailing badge. The title breaks between words: where its widest word would not fit beside
// the badge, the badge stands under the lines (leading) instead and the title takes the row's
// width beside the tile; only a word wider than that breaks inside. Main thread only.

#include <QWidget>
#include <functional>
#include <vector>

namespace crandle::ui {
class PlainText;
}

namespace tarvik::screens {

class TitleRow final : public QWidget {
 public:
  struct Gaps {
    int tile;   // between the tile and the column
    int lines;  // between the column's lines
    int badge;  // before the badge, beside the column or above it
  };

  // Takes every widget given; `badge` makes the badge, once for each place it can stand.
  TitleRow(QWidget* tile, crandle::ui::PlainText* title, const std::vector<QWidget*>& lines,
           const std::function<QWidget*()>& badge, Gaps gaps, QWidget* parent = nullptr);

  // Whether the badge stands under the lines rather than beside them.
  bool badgeBelow() const;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Stands the badge where the title keeps its words whole.
  void place();

  QWidget* tile_;
  crandle::ui::PlainText* title_;
  Gaps gaps_;
  QWidget* beside_;  // the badge beside the column, after its gap
  QWidget* below_;   // the badge under the lines, after its gap
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_TITLE_ROW_H_
