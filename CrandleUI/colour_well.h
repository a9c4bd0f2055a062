#ifndef TARVIK_CRANDLEUI_COLOUR_WELL_H_
#define TARVIK_CRANDLEUI_COLOUR_WELL_H_

// GlassColorWell shows the owner's colour as an 18 px swatch with a faint white rim in a
// small Surface.control capsule; pressing it opens the process's one colour panel (a
// non-modal colour dialog without OK and Cancel, with its alpha channel exactly when this
// well supports opacity) on that colour, and the colours the user then picks are written
// into the owner's binding, as long as this is the well opened last. The swatch reads the
// binding each time it draws; the panel keeps its colour until a well is pressed again. A well
// that is hidden or destroyed closes its link, so later colours reach no binding. Main thread
// only.

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <memory>

#include "CrandleUI/logic/colour_well.h"
#include "CrandleUI/logic/value_binding.h"

class QColorDialog;

namespace crandle::ui {

// The process's colour panel, made on first use.
std::shared_ptr<ColorPanel> sharedColorPanel();
// The dialog behind it (made on first use too).
QColorDialog* sharedColorDialog();

Rgba rgbaOf(const QColor& color);
QColor qColorOf(const Rgba& color);

class GlassColorWell final : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr double kSwatch = 18;
  static constexpr double kInset = 4;

  GlassColorWell(const QString& title, ValueBinding<QColor> selection, bool supportsOpacity,
                 QWidget* parent = nullptr);
  ~GlassColorWell() override;

  bool supportsOpacity() const { return supportsOpacity_; }
  QRectF swatchRect() const;
  // Null before the first press.
  const std::shared_ptr<ColorLink>& link() const { return link_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool hitButton(const QPoint& position) const override;

 private:
  void openPanel();

  ValueBinding<QColor> selection_;
  bool supportsOpacity_;
  std::shared_ptr<ColorLink> link_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_COLOUR_WELL_H_
