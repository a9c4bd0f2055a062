#ifndef TARVIK_CRANDLEUI_PILL_BUTTON_H_
#define TARVIK_CRANDLEUI_PILL_BUTTON_H_

// The capsule button of the kit's glass controls. It draws only with the design tokens, in the
// environment's accent and appearance (UiEnv), and moves through Motion, honouring Reduce Motion.
// Its title is plain text. Main thread only.

#include <QAbstractButton>
#include <QString>
#include <optional>
#include <string>

#include "CrandleUI/effect_motion.h"
#include "CrandleUI/focus_ring.h"
#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/paint_cache.h"

namespace crandle::ui {

// A capsule button: the accent gradient with a glow when prominent, else the control fill.
// Disabled it is drawn at 0.4; pressed at 0.85 and scaled to 0.97 (not under Reduce Motion),
// both moving with Motion::press. Only the capsule takes clicks. Focused from the keyboard it
// shows the kit's focus ring.
class PillButton final : public QAbstractButton {
  Q_OBJECT

 public:
  PillButton(const QString& text, bool prominent, bool large, QWidget* parent = nullptr);

  bool prominent() const { return prominent_; }
  bool large() const { return large_; }
  // The inner space: 20 × 9 large, 14 × 6 otherwise.
  QSize padding() const;
  MotionEffect* effect() const { return motion_.effect(); }
  // A kit symbol (symbols.h) drawn before the title, in the title's colour; "" for none.
  void setSymbol(std::string symbol);
  const std::string& symbol() const { return symbol_; }
  // One of the kit's symbols, bold and `size` high, 4 after the text in the text's colour.
  void setTrailingSymbol(std::string symbol, double size);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& position) const override;
  void changeEvent(QEvent* event) override;

 private:
  static constexpr double kSymbolGap = 4;
  struct TrailingSymbol {
    std::string symbol;
    double size;
  };
  void follow(bool animated);
  void drawFace(QPainter& painter, AppearanceMatch match, const Accent& accent) const;

  bool prominent_;
  bool large_;
  std::optional<TrailingSymbol> trailing_;
  EffectMotion motion_;
  std::string symbol_;
  PaintCache cache_;
  FocusRing ring_{this};
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_PILL_BUTTON_H_
