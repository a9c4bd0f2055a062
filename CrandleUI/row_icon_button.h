#ifndef TARVIK_CRANDLEUI_ROW_ICON_BUTTON_H_
#define TARVIK_CRANDLEUI_ROW_ICON_BUTTON_H_

// A small round icon button for list rows: a kit symbol at 11 px in Ink.secondary on a 24 × 24
// disc of Surface.control, the whole disc taking clicks, with `label` as its tooltip and its
// accessible name. No hover look of its own; the kit's focus ring while the keyboard focuses it.
// Main thread only.

#include <QAbstractButton>
#include <functional>
#include <string>

#include "CrandleUI/focus_ring.h"

namespace crandle::ui {

class RowIconButton final : public QAbstractButton {
 public:
  static constexpr int kSide = 24;
  static constexpr double kSymbol = 11;

  RowIconButton(std::string symbol, const QString& label, bool enabled,
                std::function<void()> action, QWidget* parent = nullptr);

  const std::string& symbol() const { return symbol_; }
  QSize sizeHint() const override { return {kSide, kSide}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& position) const override;

 private:
  std::string symbol_;
  FocusRing ring_{this};
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_ROW_ICON_BUTTON_H_
