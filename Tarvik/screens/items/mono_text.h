#ifndef TARVIK_TARVIK_SCREENS_ITEMS_MONO_TEXT_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_MONO_TEXT_H_

// A path or command in the system's fixed font at a size in pixels, as plain text: one line
// cut at its start (paths) or in the middle, or up to `maxLines` lines, broken first at the
// break points of ids and paths (CrandleUI/break_points.h), with the last cut at its end (script
// lines, rule names). Cut at its start or on several lines, its whole text is its tooltip. It
// asks for its whole width and gives way down to nothing. Its accessible name is the text. Main
// thread only.

#include <QString>
#include <QWidget>

#include "CrandleUI/logic/tokens.h"

namespace tarvik::screens {

class MonoText final : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kPathSize = 11.5;

  // `cut` applies to a single line; several lines always cut the last at its end.
  MonoText(const QString& text, const crandle::ui::TwoTone& ink, int maxLines,
           Qt::TextElideMode cut, double size = kPathSize, QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  Qt::TextElideMode cut() const { return cut_; }
  // The lines drawn at `width`.
  QStringList lines(int width) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int lineHeight() const;

  QString text_;
  crandle::ui::TwoTone ink_;
  int maxLines_;
  Qt::TextElideMode cut_;
};

// The system's fixed font at `size` pixels.
QFont monoFont(double size);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_MONO_TEXT_H_
