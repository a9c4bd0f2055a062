#ifndef TARVIK_TARVIK_SCREENS_ITEMS_CUT_LINE_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_CUT_LINE_H_

// One line of plain text that names a folder after a lead ("From "): where it does not fit,
// the folder is cut at its start, so its own end shows, and the lead stays; a text without the
// lead is cut at its start as a whole. The tooltip and the accessible name are the whole text.
// Main thread only.

#include <QString>
#include <QStringList>
#include <QWidget>

#include "CrandleUI/logic/tokens.h"

namespace tarvik::screens {

class CutLine final : public QWidget {
 public:
  CutLine(const crandle::ui::FontSpec& font, const crandle::ui::TwoTone& ink, QString lead);

  const QString& text() const { return text_; }
  void setText(const QString& text);
  // Where the line is cut: always at its start.
  Qt::TextElideMode cut() const { return Qt::ElideLeft; }
  // The line drawn at `width`.
  QStringList lines(int width) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  crandle::ui::TwoTone ink_;
  QString lead_;
  QString text_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_CUT_LINE_H_
