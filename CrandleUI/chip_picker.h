#ifndef TARVIK_CRANDLEUI_CHIP_PICKER_H_
#define TARVIK_CRANDLEUI_CHIP_PICKER_H_

// The one-of-several picker of the kit's glass controls. It draws only with the design tokens, in
// the environment's accent and appearance (UiEnv), and moves through Motion, honouring Reduce
// Motion. Its labels are plain text. Main thread only.

#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CrandleUI/focus_ring.h"
#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/motion.h"
#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/paint_cache.h"

namespace crandle::ui {

// A row of capsule chips, one per option, that picks one; the lit capsule slides to the
// chosen chip. A selection that matches no option lights none. Chip widths never change with
// the selection: each is as wide as its label at the selected weight, with 10 px on either
// side, or less (down to 5 px) where the row is given less than its natural width. Given less
// than that, the widest labels are cut alike in their middle until the row fits. The row is
// one stop of the keyboard: the arrow keys choose the chip before or after the chosen one, Home
// and End the first and the last, each as a tap does; focused from the keyboard it shows the
// kit's focus ring, and assistive tools follow the chosen chip as the focused one.
class ChipPicker final : public QWidget {
  Q_OBJECT

 public:
  struct Option {
    std::string id;
    QString label;
  };

  ChipPicker(const QString& title, std::vector<Option> options, std::string selection,
             QWidget* parent = nullptr);

  const std::string& selection() const { return selection_; }
  // Sets the selection as a tap does (with motion), without reporting it.
  void setSelection(std::string selection);
  // Runs with the option's id when a tap selects it.
  void onSelect(std::function<void(const std::string&)> action) { onSelect_ = std::move(action); }
  // Selects the option at `index` and reports it, as a tap on its chip does.
  void choose(std::size_t index);
  const std::vector<Option>& options() const { return options_; }

  // The index of the selected option; nothing when none matches.
  std::optional<std::size_t> selectedIndex() const;
  std::vector<QRectF> chipRects() const;
  // The lit capsule as drawn now; nothing when no option is selected.
  std::optional<QRectF> litRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  // The chips with `pad` on either side of their labels, each label at most `cap` wide.
  std::vector<QRectF> chipRects(double pad,
                                double cap = std::numeric_limits<double>::infinity()) const;
  std::vector<double> labelWidths() const;
  // The widest a label may be so that the labels give up `overflow` in all.
  double labelCap(double overflow) const;
  // The capsule behind the chips.
  QRectF rowRect() const;
  // Tells assistive tools that the chosen chip holds the focus.
  void reportFocusedChip();
  QSize sizeWith(double pad) const;
  void moveLit(bool animated);
  void draw(QPainter& painter, AppearanceMatch match, const Accent& accent,
            const std::optional<QRectF>& lit) const;

  std::vector<Option> options_;
  std::string selection_;
  std::function<void(const std::string&)> onSelect_;
  Tween litX_{0}, litWidth_{0};
  std::shared_ptr<Clock> clock_;
  std::unique_ptr<ClockTicket> frames_;
  PaintCache cache_;
  FocusRing ring_{this};
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_CHIP_PICKER_H_
