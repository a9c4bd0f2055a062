#ifndef TARVIK_CRANDLEUI_GLASS_H_
#define TARVIK_CRANDLEUI_GLASS_H_

// The glass controls of the family look: the capsule button (PillButton), the capsule switch
// (GlowSwitch), a row of chips that picks one option (ChipPicker), the slider (GlassSlider),
// the upper-case section heading (SectionLabel) and the card behind any content (Card). They
// draw only with the design tokens, in the environment's accent and appearance (UiEnv), and
// move through Motion, honouring Reduce Motion. Texts are plain text. Main thread only.

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CrandleUI/effect_motion.h"
#include "CrandleUI/focus_ring.h"
#include "CrandleUI/logic/motion.h"
#include "CrandleUI/logic/slider_track.h"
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

// A 38 × 22 capsule switch with a 17 px knob, beside its label unless that is hidden. Its
// accessible value is "On" or "Off". The knob slides with Motion::snappyFor
// once the switch's window shows; set before that, it starts in place. Disabled, it is
// dimmed as the kit's buttons are, and focused from the keyboard it rings its track.
class GlowSwitch final : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kWidth = 38;
  static constexpr int kHeight = 22;
  static constexpr double kKnob = 17;
  static constexpr double kInset = 2.5;

  explicit GlowSwitch(const QString& label, QWidget* parent = nullptr);

  void setLabelHidden(bool hidden);
  bool labelHidden() const { return labelHidden_; }
  // "On" or "Off" from the kit's texts.
  QString stateText() const;
  // The switch's rectangle and the knob's, as drawn now.
  QRectF switchRect() const;
  QRectF knobRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& position) const override;
  void changeEvent(QEvent* event) override;

 private:
  void slide();

  bool labelHidden_ = false;
  Tween knob_{0};  // 0 at the leading end, 1 at the trailing end
  std::shared_ptr<Clock> clock_;
  std::unique_ptr<ClockTicket> frames_;
  EffectMotion motion_;
  FocusRing ring_{this};
};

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

// A 20 px high track with a 16 px knob over a range with a step. Drags and the arrow keys set
// snapped and clamped values; an unusable range, step or width shows the knob at the start
// and ignores input.
class GlassSlider final : public QWidget {
  Q_OBJECT

 public:
  GlassSlider(const QString& title, SliderTrack track, double value, QWidget* parent = nullptr);

  double value() const { return value_; }
  void setValue(double value);
  // The caller formats the value's text; shown at the right when `shows`.
  void setValueText(const QString& text, bool shows);
  const QString& valueText() const { return valueText_; }
  void onChange(std::function<void(double)> action) { onChange_ = std::move(action); }
  // Input as the arrow keys give it (one step down or up) and as a value entered outright,
  // snapped and clamped; each reports a change to `onChange` and does nothing on an unusable
  // slider.
  void step(int direction);
  void enter(double candidate);
  const SliderTrack& track() const { return track_; }
  // The track's rectangle and the knob's.
  QRectF trackRect() const;
  QRectF knobRect() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void take(std::optional<double> value);

  SliderTrack track_;
  double value_;
  QString valueText_;
  bool showsValue_ = false;
  std::function<void(double)> onChange_;
};

// An upper-case heading in Fonts::label with 0.6 px tracking, in Ink.tertiary.
class SectionLabel final : public QWidget {
 public:
  explicit SectionLabel(const QString& text, QWidget* parent = nullptr);

  // The text as drawn.
  QString shownText() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  // The text laid out once for its font and width, as QPainter::drawText lays it out.
  std::unique_ptr<QTextLayout> layout_;
  double laidOutWidth_ = -1;
};

// A card behind its content: a rounded rectangle of Surface.card with a Surface.shadow
// shadow, and over the content a 1 px border from Surface.cardHighlight at the top to
// Surface.cardStroke at the bottom. No inner space; give the card a layout with margins. The
// shadow is a sibling widget just under the card (not a graphics effect), so pieces inside
// the card keep their own motion effects: Qt cannot draw an effect inside another.
class Card final : public QWidget {
 public:
  explicit Card(double radius, QWidget* parent = nullptr);
  ~Card() override;

  double radius() const { return radius_; }
  // Its shadow (a widget beside it) is shown and hidden with it, also before the first show.
  void setVisible(bool visible) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void childEvent(QChildEvent* event) override;

 private:
  void placeShadow();

  double radius_;
  QWidget* border_ = nullptr;  // made in the constructor's body: child events come first
  QPointer<QWidget> shadow_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_GLASS_H_
