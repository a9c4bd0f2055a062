/*
 * Paints the kit's own controls and turns mouse and key input into changes of their state. Paint
 * methods ask UiEnv for the appearance and accent each time, and the rectangles they draw come
 * from helpers that size hints or mouse handling share. Moving parts hold animated values read at
 * the time of the environment's clock; a frame subscription in frames_ repaints them and is
 * dropped once they rest. Drawings that are dear to repeat are kept under a key or a remembered
 * size and look. A card is three widgets: its fill, a border child above the content and a shadow
 * sibling beneath.
 */
#include "CrandleUI/glass.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QChildEvent>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/glass_accessible.h"
#include "CrandleUI/kept_drawing.h"
#include "CrandleUI/motion_effect.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/soft_shadow.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

// Rounding up keeps fractional text from being cut: 61.2 by 15.5 becomes 62 by 16.
QSize ceilSize(double width, double height) {
  return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

QColor white(double alpha) { return qColor(Tone{0xFFFFFF, alpha}); }
QColor black(double alpha) { return qColor(Tone{0x000000, alpha}); }

// A pen straddles its path, so the path is taken from strokeInside(rect) to keep the line within
// the shape. The painter is left with this pen and no brush; callers set their own before the next
// fill.
void strokeCapsule(QPainter& painter, const QRectF& rect, const QBrush& brush) {
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(brush, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  painter.drawPath(capsulePath(strokeInside(rect)));
}

// Ties the accessible value of a GlowSwitch to its "On" or "Off".
class SwitchAccessible final : public QAccessibleWidget {
 public:
  explicit SwitchAccessible(GlowSwitch* control)
      : QAccessibleWidget(control, QAccessible::CheckBox) {}
  QString text(QAccessible::Text kind) const override {
    const auto* control = static_cast<const GlowSwitch*>(widget());
    if (kind == QAccessible::Value) return control->stateText();
    if (kind == QAccessible::Name) return control->text();
    return QAccessibleWidget::text(kind);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = static_cast<const GlowSwitch*>(widget())->isChecked();
    return state;
  }
};

// Qt matches `key` against class names as the meta-object spells them, namespace included, so
// renaming the class means changing this string too. Null lets Qt go on to other factories.
QAccessibleInterface* switchAccessible(const QString& key, QObject* object) {
  if (key == QLatin1String("crandle::ui::GlowSwitch"))
    if (auto* control = qobject_cast<GlowSwitch*>(object)) return new SwitchAccessible(control);
  return nullptr;
}

}  // namespace

// PillButton

PillButton::PillButton(const QString& text, bool prominent, bool large, QWidget* parent)
    : QAbstractButton(parent), prominent_(prominent), large_(large), motion_(this) {
  setText(text);
  setFont(qFont(large ? Fonts::title13 : Fonts::button12.weighted(FontSpec::Weight::semibold)));
  setAttribute(Qt::WA_Hover);
  // Both signals run the same handler, because followPress is given the button itself rather than
  // a pressed flag.
  connect(this, &QAbstractButton::pressed, this, [this] { follow(true); });
  connect(this, &QAbstractButton::released, this, [this] { follow(true); });
  follow(false);
}

// The padding of one side: the width counts left and right, the height top and bottom.
QSize PillButton::padding() const { return large_ ? QSize(20, 9) : QSize(14, 6); }

namespace {
// A pill's symbol: a square as high as the font's pixel size, then a gap before the title.
constexpr double kPillSymbolGap = 5;
// Converts points to pixels at 96 per inch: 12 points give 16. The font must be sized in points,
// as Qt reports -1 for one sized in pixels.
double fontPixels(const QFont& font) { return font.pointSizeF() * 96.0 / 72.0; }
// The gap is part of the width, so an empty symbol takes no room at all.
double pillSymbolWidth(const QFont& font, const std::string& symbol) {
  return symbol.empty() ? 0 : fontPixels(font) + kPillSymbolGap;
}
}  // namespace

void PillButton::setSymbol(std::string symbol) {
  symbol_ = std::move(symbol);
  updateGeometry();
  update();
}

// A small pill with a title 60.3 wide and a leading symbol at 12 points needs 60.3 + 21 + 28 =
// 109.3, so 110. drawFace uses the same parts and has to change with this.
QSize PillButton::sizeHint() const {
  const QFontMetricsF metrics(font());
  const double trailing = trailing_ ? kSymbolGap + trailing_->size : 0;
  return ceilSize(metrics.horizontalAdvance(text()) + pillSymbolWidth(font(), symbol_) + trailing +
                      2 * padding().width(),
                  metrics.height() + 2 * padding().height());
}

void PillButton::setTrailingSymbol(std::string symbol, double size) {
  trailing_ = TrailingSymbol{std::move(symbol), size};
  updateGeometry();
  update();
}

// The corners outside the capsule do not press the button, though they lie within the widget.
bool PillButton::hitButton(const QPoint& position) const {
  return capsulePath(QRectF(rect())).contains(position);
}

void PillButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  // A change of the enabled state takes effect at once, without the press animation.
  if (event->type() == QEvent::EnabledChange) follow(false);
}

void PillButton::follow(bool animated) {
  motion_.followPress(*this, animated);
  update();
}

void PillButton::paintEvent(QPaintEvent*) {
  const AppearanceMatch match = UiEnv::appearance(this);
  const Accent accent = UiEnv::accent(this);
  std::vector<ShapeShadow> glow;
  if (prominent_ && isEnabled()) {
    glow.push_back({capsulePath(QRectF(rect())), faded(qColor(accent.top.resolve(match)), 0.35), 8,
                    QPointF(0, 2)});
  }
  // The glow goes to the effect because it reaches past the widget's edge, where the widget cannot
  // paint. The list is handed over even when empty, since a pill that has just been disabled no
  // longer asks for one.
  motion_.effect()->requestShadows(std::move(glow));
  // A pill is painted again with the view around it: its face is drawn once per look.
  QString key = QString::number(int(match)) + '|' + QString::fromStdString(accent.name) + '|' +
                QString::number(prominent_) + QString::number(isDown()) + '|' +
                QString::fromStdString(symbol_) + '|' + text();
  if (trailing_)
    key += '|' + QString::fromStdString(trailing_->symbol) + '@' + QString::number(trailing_->size);
  QPainter painter(this);
  // The lambda draws the face when the kept one does not serve. Whatever else drawFace comes to
  // depend on must join the key, or an old face could be shown.
  cache_.paint(painter, *this, key, [&](QPainter& into) { drawFace(into, match, accent); });
  // The ring stays out of the kept face, because focus is not part of the key.
  ring_.paint(painter, QRectF(rect()));
}

void PillButton::drawFace(QPainter& painter, AppearanceMatch match, const Accent& accent) const {
  const QRectF box(rect());
  const QPainterPath capsule = capsulePath(box);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  if (prominent_)
    painter.setBrush(accentGradient(accent, match, box));
  else
    painter.setBrush(tokenColor(isDown() ? Surface::controlPressed() : Surface::control(), this));
  painter.drawPath(capsule);
  strokeCapsule(
      painter, box,
      prominent_ ? QBrush(white(0.28)) : QBrush(tokenColor(Surface::controlStroke(), this)));
  const QColor ink = tokenColor(prominent_ ? Ink::onAccent() : Ink::primary(), this);
  painter.setPen(ink);
  painter.setFont(font());
  const double leading = pillSymbolWidth(font(), symbol_);
  const double trailing = trailing_ ? kSymbolGap + trailing_->size : 0;
  // Narrower than its title, the pill cuts the title in its middle, so both ends still read.
  const QFontMetricsF metrics(font());
  // The title gets what padding and symbols leave: in a plain small pill 100 wide that is 100 - 28
  // = 72.
  const QString title = metrics.elidedText(
      text(), Qt::ElideMiddle, box.width() - 2 * padding().width() - leading - trailing);
  if (leading == 0 && !trailing_) {
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, title);
    return;
  }
  // The symbols and the title between them, centred together.
  const double textWidth = metrics.horizontalAdvance(title);
  // In a box 120 wide, a leading part of 21 and a title of 50 make 71, so the group starts at 60 -
  // 35.5 = 24.5 and the title at 45.5.
  const double left = box.center().x() - (leading + textWidth + trailing) / 2;
  if (leading > 0) {
    const double side = fontPixels(font());
    drawSymbol(painter, symbol_, QRectF(left, box.center().y() - side / 2, side, side), ink, true);
  }
  // The extra unit is slack beyond the measured width; with left alignment it does not move the
  // title.
  painter.drawText(QRectF(left + leading, box.top(), textWidth + 1, box.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
  if (trailing_) {
    const double size = trailing_->size;
    drawSymbol(
        painter, trailing_->symbol,
        QRectF(left + leading + textWidth + kSymbolGap, box.center().y() - size / 2, size, size),
        ink, true);
  }
}

// GlowSwitch

GlowSwitch::GlowSwitch(const QString& label, QWidget* parent)
    : QAbstractButton(parent), motion_(this) {
  // A local static runs its initializer once, so the first switch installs the factory for all
  // later ones.
  static const bool installed = [] {
    QAccessible::installFactory(switchAccessible);
    return true;
  }();
  (void)installed;
  setText(label);
  setCheckable(true);
  setFont(qFont(Fonts::body13));
  setAccessibleName(label);
  // toggled also fires for setChecked() from code, so such changes slide the knob and reach
  // assistive tools too.
  connect(this, &QAbstractButton::toggled, this, [this] {
    slide();
    QAccessibleValueChangeEvent change(this, stateText());
    QAccessible::updateAccessibility(&change);
  });
}

// Hiding the label affects size and painting only; the accessible name stays.
void GlowSwitch::setLabelHidden(bool hidden) {
  labelHidden_ = hidden;
  updateGeometry();
  update();
}

QString GlowSwitch::stateText() const {
  return QString::fromStdString(isChecked() ? Copy::on() : Copy::off());
}

QSize GlowSwitch::sizeHint() const {
  if (labelHidden_) return QSize(kWidth, kHeight);
  const QFontMetricsF metrics(font());
  // label, 12, a spacer of at least 8, 12, the switch
  return ceilSize(metrics.horizontalAdvance(text()) + 12 + 8 + 12 + kWidth,
                  std::max<double>(kHeight, metrics.height()));
}

QRectF GlowSwitch::switchRect() const {
  return QRectF(width() - kWidth, (height() - kHeight) / 2.0, kWidth, kHeight);
}

// The knob's value runs from 0 at the left inset to 1 at the right, and the travel is what the
// knob and both insets leave of the track. Before there is a clock, time 0 serves, which matches
// the unanimated move in slide().
QRectF GlowSwitch::knobRect() const {
  const QRectF track = switchRect();
  const double now = clock_ ? clock_->now() : 0;
  const double travel = kWidth - kKnob - 2 * kInset;
  return QRectF(track.left() + kInset + travel * knob_.value(now), track.top() + kInset, kKnob,
                kKnob);
}

// The whole widget toggles, label and spacer included, not just the track.
bool GlowSwitch::hitButton(const QPoint& position) const { return rect().contains(position); }

void GlowSwitch::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  // Dimmed while disabled, as the kit's buttons are.
  if (event->type() == QEvent::EnabledChange)
    motion_.moveTo({.opacity = isEnabled() ? 1 : EffectMotion::kDisabledOpacity}, std::nullopt);
}

// Moves the knob to the end that fits the checked state. A toggle during a slide gives the knob a
// new target and keeps the running subscription.
void GlowSwitch::slide() {
  const double target = isChecked() ? 1 : 0;
  if (!window()->isVisible()) {
    // Set before its window shows (while its row is built): it starts in place, as nobody saw
    // the other end, and the clock of the tree it joins is not known yet.
    knob_.moveTo(target, std::nullopt, 0);
    // A subscription left from an earlier slide would go on asking for frames for a knob that is
    // already in place.
    frames_.reset();
    update();
    return;
  }
  // The clock is looked up again only with no subscription running, so the slide's times and its
  // frames come from one clock.
  if (!frames_) clock_ = UiEnv::clock(this);
  knob_.moveTo(target, Motion::snappyFor(UiEnv::reduceMotion(this)), clock_->now());
  if (!frames_)
    frames_ = clock_->everyFrame([this] {
      // The repaint is asked for before the check, so the frame that finds the knob at rest still
      // draws it in its final place. The subscription is then dropped from inside its own
      // callback.
      update();
      if (!knob_.moving(clock_->now())) frames_.reset();
    });
  update();
}

void GlowSwitch::paintEvent(QPaintEvent*) {
  const AppearanceMatch match = UiEnv::appearance(this);
  const Accent accent = UiEnv::accent(this);
  const QRectF track = switchRect();
  const QPainterPath capsule = capsulePath(track);
  const bool on = isChecked();
  std::vector<ShapeShadow> glow;
  // Glow and track colour follow the checked state at once; only the knob takes time.
  if (on) glow.push_back({capsule, faded(qColor(accent.top.resolve(match)), 0.4), 6, {0, 2}});
  motion_.effect()->requestShadows(std::move(glow));

  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!labelHidden_) {
    painter.setPen(tokenColor(Ink::primary(), this));
    painter.setFont(font());
    // 32 is the 12 + 8 + 12 of sizeHint(), so the label stops short of the track by the same
    // spacing.
    painter.drawText(QRectF(0, 0, track.left() - 32, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
  }
  QPainterPath knob;
  knob.addEllipse(knobRect());
  // It moves in every frame of its spring: its shapes are filled in bands.
  paintInBands(painter, rect(), [&] {
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? QBrush(accentGradient(accent, match, track))
                        : QBrush(tokenColor(Surface::control(), this)));
    painter.drawPath(capsule);
    strokeCapsule(painter, track,
                  on ? QBrush(white(0.25)) : QBrush(tokenColor(Surface::controlStroke(), this)));
    paintSoftShadow(painter, knob, black(0.25), 2, QPointF(0, 1));
    // The knob is filled without an outline, so the stroke's pen must not carry over.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(knob);
  });
  // The focus ring follows the track and leaves the label outside.
  ring_.paint(painter, track);
}

// ChipPicker

namespace {
constexpr double kChipPad = 10;
// Padding on each side of a label. Chips shrink from the full value to this one before any label
// is shortened.
constexpr double kLeastChipPad = 5;
constexpr double kChipHeight = 24;
constexpr double kChipGap = 2;
constexpr double kRowInset = 2;
}  // namespace

ChipPicker::ChipPicker(const QString& title, std::vector<Option> options, std::string selection,
                       QWidget* parent)
    : QWidget(parent), options_(std::move(options)), selection_(std::move(selection)) {
  installGlassAccessibility();
  setAccessibleName(title);
  setFocusPolicy(Qt::StrongFocus);
  setFont(qFont(Fonts::button12.weighted(FontSpec::Weight::semibold)));
  // Puts the lit capsule in place without a slide and gives clock_ its first value.
  moveLit(false);
}

// Serves clicks and keys, and unlike setSelection() it reports to onSelect_. Choosing the chip
// that is already selected reports again; an index past the end does nothing.
void ChipPicker::choose(std::size_t index) {
  if (index >= options_.size()) return;
  setSelection(options_[index].id);
  if (onSelect_) onSelect_(options_[index].id);
}

// With duplicate ids the first one counts. An id that no option has gives nullopt, and then no
// chip is lit.
std::optional<std::size_t> ChipPicker::selectedIndex() const {
  for (std::size_t i = 0; i < options_.size(); ++i)
    if (options_[i].id == selection_) return i;
  return std::nullopt;
}

std::vector<QRectF> ChipPicker::chipRects() const {
  // Narrower than its natural width, the chips give up padding evenly, down to their least;
  // narrower still, the widest labels give up width alike until the row fits.
  const double natural = sizeHint().width();
  const double least = minimumSizeHint().width();
  // Extra width is left empty rather than shared among the chips. The last test also keeps the
  // division below from having a zero divisor.
  if (width() >= natural || options_.empty() || natural <= least) return chipRects(kChipPad);
  // Even the least padding is too wide here, so the labels have to give up the missing width.
  if (width() < least) return chipRects(kLeastChipPad, labelCap(least - width()));
  // Labels of 40 and 60 need 146 at full padding and 126 at the least. At a width of 136 the share
  // is 0.5 and the padding 7.5, so the chips are 55 and 75 wide; with the gap of 2 and both insets
  // that fills 136.
  const double share = (width() - least) / (natural - least);
  return chipRects(kLeastChipPad + share * (kChipPad - kLeastChipPad));
}

std::vector<double> ChipPicker::labelWidths() const {
  const QFontMetricsF metrics(font());  // the semibold face reserves every chip's width
  std::vector<double> widths;
  for (const Option& option : options_)
    widths.push_back(std::ceil(metrics.horizontalAdvance(option.label)));
  return widths;
}

// Widths 80, 60 and 30 with an overflow of 30: cutting one label gives a cap of 50, below the next
// width of 60, so two are cut. (80 + 60 - 30) / 2 = 55 is at least 30, so the cap is 55 and the
// labels give up 25 and 5.
double ChipPicker::labelCap(double overflow) const {
  // The widest labels are cut to one width, the one at which they give up `overflow` in all.
  std::vector<double> widths = labelWidths();
  std::sort(widths.begin(), widths.end(), std::greater<>());
  double wider = 0;  // the widths of the labels cut so far
  for (std::size_t cut = 1; cut <= widths.size(); ++cut) {
    wider += widths[cut - 1];
    const double cap = (wider - overflow) / static_cast<double>(cut);
    // Stops at the first cap that leaves the remaining labels whole, or when every label is cut.
    // An overflow larger than all labels together gives 0 rather than a negative width.
    if (cut == widths.size() || cap >= widths[cut]) return std::max(0.0, cap);
  }
  // Reached only when there are no labels.
  return 0;
}

// Lays the chips from left to right at the given padding without looking at the widget's width.
// `cap` limits the label's share of a chip, not its padding.
std::vector<QRectF> ChipPicker::chipRects(double pad, double cap) const {
  const QFontMetricsF metrics(font());
  std::vector<QRectF> rects;
  double x = kRowInset;
  const double height = std::max(kChipHeight, metrics.height());
  for (const double label : labelWidths()) {
    const double width = std::min(label, cap) + 2 * pad;
    rects.emplace_back(x, kRowInset, width, height);
    x += width + kChipGap;
  }
  return rects;
}

QSize ChipPicker::sizeHint() const { return sizeWith(kChipPad); }

QSize ChipPicker::minimumSizeHint() const { return sizeWith(kLeastChipPad); }

// Uses the overload with an explicit padding. The one without arguments asks for the size hints
// itself and would recurse without end.
QSize ChipPicker::sizeWith(double pad) const {
  const auto rects = chipRects(pad);
  const double width = rects.empty() ? 0 : rects.back().right();
  const double height = rects.empty() ? kChipHeight : rects.back().height();
  return ceilSize(width + kRowInset, height + 2 * kRowInset);
}

// The animated values give the left edge and width, the selected chip gives the top and height.
// During a slide the capsule is therefore between chips, or already wider or narrower than the one
// it left.
std::optional<QRectF> ChipPicker::litRect() const {
  const auto index = selectedIndex();
  if (!index) return std::nullopt;
  const QRectF chip = chipRects()[*index];
  const double now = clock_ ? clock_->now() : 0;
  return QRectF(litX_.value(now), chip.top(), litWidth_.value(now), chip.height());
}

void ChipPicker::setSelection(std::string selection) {
  // Asked before the selection changes: the capsule slides only if it was lit somewhere, and
  // otherwise appears in its place.
  const bool wasLit = selectedIndex().has_value();
  selection_ = std::move(selection);
  moveLit(wasLit);
}

void ChipPicker::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // An animated move would let the capsule trail behind chips that have already moved.
  moveLit(false);  // the chips' widths follow the row's
}

// Sends the capsule to the selected chip. With no selection the values stay as they were, which
// does not show because litRect() is empty then.
void ChipPicker::moveLit(bool animated) {
  if (!frames_) clock_ = UiEnv::clock(this);
  const auto index = selectedIndex();
  if (index) {
    const QRectF chip = chipRects()[*index];
    const auto animation =
        animated ? std::optional(Motion::snappyFor(UiEnv::reduceMotion(this))) : std::nullopt;
    litX_.moveTo(chip.left(), animation, clock_->now());
    litWidth_.moveTo(chip.width(), animation, clock_->now());
    // One subscription serves both values and ends only when both are at rest, as the left edge
    // and the width may settle at different times.
    if (animated && !frames_)
      frames_ = clock_->everyFrame([this] {
        update();
        if (!litX_.moving(clock_->now()) && !litWidth_.moving(clock_->now())) frames_.reset();
      });
  }
  update();
}

// An accepted press makes this widget receive the matching release, which is where a chip is
// chosen. QWidget's own handler would ignore the press and pass it to the parent.
void ChipPicker::mousePressEvent(QMouseEvent* event) { event->accept(); }

// Arrow keys move the selection itself, as the picker is a single focus stop. A press with a
// modifier such as Ctrl goes to the base class, as does any press when there are no options.
void ChipPicker::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (options_.empty() || !plain) return QWidget::keyPressEvent(event);
  const std::size_t last = options_.size() - 1;
  const std::optional<std::size_t> chosen = selectedIndex();
  std::size_t to = 0;
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      // With nothing selected, Left starts at the last chip and Right at the first. The ends do
      // not wrap: Left on chip 0 stays at 0.
      to = chosen ? (*chosen == 0 ? 0 : *chosen - 1) : last;
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      to = chosen ? std::min(*chosen + 1, last) : 0;
      break;
    case Qt::Key_Home:
      to = 0;
      break;
    case Qt::Key_End:
      to = last;
      break;
    default:
      return QWidget::keyPressEvent(event);
  }
  // Accepted even when the selection is already at the end, so the key does not travel on to a
  // parent and act there.
  event->accept();
  // A key that changes nothing must not call onSelect_ again.
  if (chosen == to) return;
  choose(to);
  reportFocusedChip();
}

void ChipPicker::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  reportFocusedChip();
}

// The chips are not widgets, so the focus event names the chosen one by its child index. It is
// sent only while the picker has focus, since a selection set elsewhere moves no focus.
void ChipPicker::reportFocusedChip() {
  const auto chosen = selectedIndex();
  if (!chosen || !hasFocus()) return;
  QAccessibleEvent focus(this, QAccessible::Focus);
  focus.setChild(static_cast<int>(*chosen));
  QAccessible::updateAccessibility(&focus);
}

// The place of the release decides, even if the press was on another chip. Gaps and the corners
// outside a capsule choose nothing.
void ChipPicker::mouseReleaseEvent(QMouseEvent* event) {
  const auto rects = chipRects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (capsulePath(rects[i]).contains(event->position())) return choose(i);
  }
}

void ChipPicker::paintEvent(QPaintEvent*) {
  const AppearanceMatch match = UiEnv::appearance(this);
  const Accent accent = UiEnv::accent(this);
  const std::optional<QRectF> lit = litRect();
  // The picker is painted again with the view around it: each look is drawn once.
  QString key = QString::number(int(match)) + '|' + QString::fromStdString(accent.name) + '|' +
                QString::fromStdString(selection_);
  if (lit) {
    // 17 significant digits tell any two doubles apart, so each position of a slide gets its own
    // key and no frame shows an earlier one.
    for (const double edge : {lit->x(), lit->y(), lit->width(), lit->height()})
      key += '|' + QString::number(edge, 'g', 17);
  }
  // The null character separates the labels: without it \"ab\", \"c\" and \"a\", \"bc\" would give
  // the same key.
  for (const Option& option : options_) key += QChar(0) + option.label;
  QPainter painter(this);
  cache_.paint(painter, *this, key, [&](QPainter& into) { draw(into, match, accent, lit); });
  // Painted outside the kept drawing, because focus is not in its key.
  ring_.paint(painter, rowRect());
}

QRectF ChipPicker::rowRect() const {
  // The row ends where its chips do, which is narrower than its natural width when squeezed.
  const auto rects = chipRects();
  const QSizeF natural(sizeHint());
  return QRectF(0, 0, rects.empty() ? natural.width() : rects.back().right() + kRowInset,
                natural.height());
}

// Paints from back to front: the row, the lit capsule with its shadow, then the labels, which stay
// readable while the capsule passes beneath them.
void ChipPicker::draw(QPainter& painter, AppearanceMatch match, const Accent& accent,
                      const std::optional<QRectF>& lit) const {
  const auto rects = chipRects();
  const QRectF row = rowRect();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tokenColor(Surface::control(), this));
  painter.drawPath(capsulePath(row));
  strokeCapsule(painter, row, tokenColor(Surface::controlStroke(), this));

  if (lit) {
    const QPainterPath capsule = capsulePath(*lit);
    paintSoftShadow(painter, capsule, faded(qColor(accent.top.resolve(match)), 0.3), 5, {0, 1});
    painter.setPen(Qt::NoPen);
    painter.setBrush(accentGradient(accent, match, *lit));
    painter.drawPath(capsule);
    strokeCapsule(painter, *lit, white(0.25));
  }
  const auto selected = selectedIndex();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    // An empty optional equals no index, so without a selection every label gets the plain look.
    const bool isSelected = selected == i;
    // Changing the weight moves no chip, because labelWidths() measures with the semibold face for
    // all of them.
    painter.setFont(qFont(Fonts::button12.weighted(isSelected ? FontSpec::Weight::semibold
                                                              : FontSpec::Weight::medium)));
    painter.setPen(tokenColor(isSelected ? Ink::onAccent() : Ink::secondary(), this));
    // A label cut to fit its chip loses its middle, so that a count at its end stays.
    const QString label =
        QFontMetricsF(painter.font())
            .elidedText(options_[i].label, Qt::ElideMiddle, rects[i].width() - 2 * kLeastChipPad);
    painter.drawText(rects[i], Qt::AlignCenter | Qt::TextSingleLine, label);
  }
}

// GlassSlider

namespace {
constexpr double kTrackHeight = 20;
constexpr double kGroove = 6;
// A fixed column for the value, so the track keeps its length while the text beside it changes.
constexpr double kValueWidth = 44;
constexpr double kValueGap = 8;
}  // namespace

GlassSlider::GlassSlider(const QString& title, SliderTrack track, double value, QWidget* parent)
    : QWidget(parent), track_(track), value_(value) {
  installGlassAccessibility();
  setAccessibleName(title);
  setFocusPolicy(Qt::StrongFocus);
  setFont(qFont(Fonts::smallNumber));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Takes the value as given, without snapping it, and does not call onChange_. Changes by the user
// go through take() instead.
void GlassSlider::setValue(double value) {
  value_ = value;
  update();
}

// The text becomes the accessible description even when `shows` is false. Room for it is reserved
// only when it is shown.
void GlassSlider::setValueText(const QString& text, bool shows) {
  valueText_ = text;
  showsValue_ = shows;
  setAccessibleDescription(text);
  updateGeometry();
  update();
}

QSize GlassSlider::sizeHint() const {
  return ceilSize(160 + (showsValue_ ? kValueGap + kValueWidth : 0), kTrackHeight);
}

// At a width of 212 with the value shown, 8 + 44 are reserved and the track is 160 wide. A widget
// narrower than the reserve gets a track of width 0, not a negative one.
QRectF GlassSlider::trackRect() const {
  const double reserved = showsValue_ ? kValueGap + kValueWidth : 0;
  return QRectF(0, (height() - kTrackHeight) / 2, std::max(0.0, width() - reserved), kTrackHeight);
}

QRectF GlassSlider::knobRect() const {
  const QRectF track = trackRect();
  const double x = track_.knobX(value_, track.width());
  // knobX gives the knob's left edge, not its centre.
  return QRectF(track.left() + x, track.center().y() - SliderTrack::kKnob / 2, SliderTrack::kKnob,
                SliderTrack::kKnob);
}

// Mouse, keys and enter() all come through here. An empty or unchanged value stops at once, so a
// drag that stays on one value reports it once. The member is set before the callback runs, so
// code that reads the slider from onChange_ sees the new value.
void GlassSlider::take(std::optional<double> value) {
  if (!value || *value == value_) return;
  value_ = *value;
  update();
  QAccessibleValueChangeEvent change(this, value_);
  QAccessible::updateAccessibility(&change);
  if (onChange_) onChange_(value_);
}

void GlassSlider::step(int direction) { take(track_.stepped(value_, direction)); }

void GlassSlider::enter(double candidate) { take(track_.snap(candidate)); }

void GlassSlider::mousePressEvent(QMouseEvent* event) {
  // A press moves the knob straight to the pointer; it need not start on the knob. The position is
  // measured from the start of the track.
  take(track_.valueAt(event->position().x() - trackRect().left(), trackRect().width()));
}

void GlassSlider::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton)
    take(track_.valueAt(event->position().x() - trackRect().left(), trackRect().width()));
}

void GlassSlider::keyPressEvent(QKeyEvent* event) {
  // Only Left and Right are used. Other keys go to the base class, so they can still reach a
  // parent.
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
    step(event->key() == Qt::Key_Left ? -1 : 1);
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void GlassSlider::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void GlassSlider::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void GlassSlider::paintEvent(QPaintEvent*) {
  const AppearanceMatch match = UiEnv::appearance(this);
  const Accent accent = UiEnv::accent(this);
  const QRectF track = trackRect();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF groove(track.left(), track.center().y() - kGroove / 2, track.width(), kGroove);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tokenColor(Surface::control(), this));
  painter.drawPath(capsulePath(groove));
  strokeCapsule(painter, groove, tokenColor(Surface::controlStroke(), this));
  const QRectF knob = knobRect();
  // The fill ends at the knob's centre, and the knob is painted over that end afterwards.
  const QRectF fill(groove.left(), groove.top(), knob.center().x() - groove.left(), kGroove);
  painter.setPen(Qt::NoPen);
  painter.setBrush(accentGradient(accent, match, fill));
  painter.drawPath(capsulePath(fill));

  QPainterPath disc;
  disc.addEllipse(knob);
  const QColor top = qColor(accent.top.resolve(match));
  paintSoftShadow(painter, disc, black(0.25), 2, {0, 1});
  // Focus shows as a stronger and wider glow in the accent colour; the slider draws no separate
  // ring.
  paintSoftShadow(painter, disc, hasFocus() ? faded(top, 0.7) : faded(top, 0.3), hasFocus() ? 6 : 4,
                  {0, 0});
  painter.setBrush(Qt::white);
  painter.setPen(QPen(black(0.08), 1));
  painter.drawEllipse(strokeInside(knob));

  if (showsValue_) {
    painter.setPen(tokenColor(Ink::secondary(), this));
    painter.setFont(font());
    painter.drawText(QRectF(width() - kValueWidth, 0, kValueWidth, height()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, valueText_);
  }
}

// SectionLabel

SectionLabel::SectionLabel(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text.toUpper()) {
  installGlassAccessibility();
  QFont font = qFont(Fonts::label);
  // The spacing is part of the font, so the metrics in sizeHint() and the layout in paintEvent()
  // both count it.
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
  setFont(font);
  setAccessibleName(text_);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize SectionLabel::sizeHint() const {
  const QFontMetricsF metrics(font());
  return ceilSize(metrics.horizontalAdvance(text_), metrics.height());
}

void SectionLabel::paintEvent(QPaintEvent*) {
  // Laying the text out is most of drawing it, so it is done again only when the font or
  // the width changes; placed as drawText places one left-aligned, vertically centred line.
  if (!layout_ || layout_->font() != font() || laidOutWidth_ != width()) {
    QString shown = text_;
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));  // one line, as TextSingleLine draws it
    layout_ = std::make_unique<QTextLayout>(shown, font(), this);
    QTextOption option;
    // Breaks only where the text has a line break, and those were turned into spaces above. The
    // single line created below therefore holds the whole text.
    option.setWrapMode(QTextOption::ManualWrap);
    layout_->setTextOption(option);
    layout_->beginLayout();
    QTextLine line = layout_->createLine();
    line.setLineWidth(width());
    line.setPosition(QPointF(0, 0));
    layout_->endLayout();
    // Remembered so that the next paint can tell whether the layout still fits the width.
    laidOutWidth_ = width();
  }
  QPainter painter(this);
  // The colour belongs to the painter, not the layout, so a new appearance needs no fresh layout.
  painter.setPen(tokenColor(Ink::tertiary(), this));
  const QTextLine line = layout_->lineAt(0);
  // Centred at each paint, which is why a change of height needs no new layout: a line of 14 in a
  // height of 20 starts at 3.
  line.draw(&painter, QPointF(0, (height() - line.height()) / 2));
}

// Card

namespace {

// The card's border, over its content; it takes no mouse. Stroking the rounded outline with
// its gradient is dear and every frame repaints it, so the line is drawn once per size and
// look, band by band (only the edges hold it, and a tall card's middle is never drawn), and
// copied back while paints keep coming.
class CardBorder final : public QWidget {
 public:
  CardBorder(double radius, QWidget* card)
      : QWidget(card), radius_(radius), kept_([this] {
          drawn_.clear();
          // An invalid size matches no widget, so the next paint draws the bands again. Clearing
          // only the images would leave the size matching and the border blank.
          drawnSize_ = QSize();
        }) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    kept_.painted(*this);
    const QColor top = tokenColor(Surface::cardHighlight(), this);
    const QColor bottom = tokenColor(Surface::cardStroke(), this);
    const qreal ratio = devicePixelRatioF();
    // Size, pixel ratio and both colours decide whether the kept bands still fit. Anything else
    // that comes to affect the line must be compared here as well.
    if (drawnSize_ != size() || drawnRatio_ != ratio || drawnTop_ != top || drawnBottom_ != bottom)
      draw(top, bottom, ratio);
    QPainter painter(this);
    for (const auto& [band, image] : drawn_) painter.drawImage(band.topLeft(), image);
  }

 private:
  void draw(const QColor& top, const QColor& bottom, qreal ratio) {
    drawn_.clear();
    drawnSize_ = size();
    drawnRatio_ = ratio;
    drawnTop_ = top;
    drawnBottom_ = bottom;
    // The gradient spans the whole card rather than one band, so the colours meet where the bands
    // do.
    QLinearGradient edge(0, 0, 0, height());
    edge.setColorAt(0, top);
    edge.setColorAt(1, bottom);
    // The path lies half a pixel inside the card, so its radius is smaller by the same amount: 12
    // becomes 11.5.
    const QPainterPath outline = roundedPath(strokeInside(QRectF(rect())), radius_ - 0.5);
    for (const QRect& band : bands()) {
      // Sized in device pixels: a band of 100 by 13 at ratio 2 gets 200 by 26. The ratio set on
      // the image brings it back to 100 by 13 when drawn.
      QImage image(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(ratio);
      // A new QImage holds undefined pixels, so it has to be cleared before painting.
      image.fill(Qt::transparent);
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      // Lets the outline be drawn in the card's coordinates; the image keeps just the part within
      // its band.
      painter.translate(-band.topLeft());
      painter.setPen(QPen(QBrush(edge), 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(outline);
      drawn_.emplace_back(band, std::move(image));
    }
  }

  // The top and bottom bands as high as a corner and the side columns between them, which
  // hold every pixel of the line.
  std::vector<QRect> bands() const {
    // The bands never overlap: a row copied twice would be blended twice.
    const int corner = static_cast<int>(std::ceil(radius_)) + 1;
    // With radius 12 a corner takes 13. A card 100 high gets bands from 0 to 13 and from 87 to
    // 100, with sides of 74 between. One 20 high gets 13 and 7 and no sides.
    const int topEnd = std::min(corner, height());
    const int bottomStart = std::max(topEnd, height() - corner);
    std::vector<QRect> bands{QRect(0, 0, width(), topEnd),
                             QRect(0, bottomStart, width(), height() - bottomStart)};
    if (const int side = bottomStart - topEnd; side > 0) {
      // One pixel is enough, as the straight edges of the line fill just the outermost column.
      bands.emplace_back(0, topEnd, 1, side);
      // In a card one pixel wide the right column would be the left one again and be blended
      // twice.
      if (width() > 1) bands.emplace_back(width() - 1, topEnd, 1, side);
    }
    std::erase_if(bands, [](const QRect& band) { return band.isEmpty(); });
    return bands;
  }

  double radius_;
  // Each band with its pixels, as last drawn for this size, ratio and look.
  std::vector<std::pair<QRect, QImage>> drawn_;
  QSize drawnSize_;
  qreal drawnRatio_ = 0;
  QColor drawnTop_, drawnBottom_;
  KeptDrawing kept_;
};

}  // namespace

// The shade under a card, drawn by the card's parent beneath it.
class CardShadow final : public QWidget {
 public:
  static constexpr double kBlur = 10;
  static constexpr QPointF kOffset{0, 3};
  // Leaves room for the blur and the downward offset together: 10 + 3 = 13, within a margin of 14.
  static constexpr int kMargin = static_cast<int>(kBlur) + 4;

  CardShadow(Card* card, QWidget* parent) : QWidget(parent), card_(card) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!card_) return;
    // Colours are asked for on behalf of the card, whose environment may differ from that of the
    // parent this widget lives in.
    const QColor fill = tokenColor(Surface::card(), card_);
    QColor shade = tokenColor(Surface::shadow(), card_);
    // The shade falls from the card's fill, so it is as see-through as the fill is.
    shade.setAlphaF(shade.alphaF() * fill.alphaF());
    QPainter painter(this);
    painter.setClipRect(event->rect());
    // The widget is larger than the card by the margin on each side, so the card's outline starts
    // at (14, 14) here.
    const QRectF shape(kMargin, kMargin, card_->width(), card_->height());
    paintSoftRoundedShadow(painter, shape, card_->radius(), shade, kBlur, kOffset);
  }

 private:
  QPointer<Card> card_;
};

Card::Card(double radius, QWidget* parent) : QWidget(parent), radius_(radius) {
  border_ = new CardBorder(radius, this);
  placeShadow();
}

// The shadow is a child of the card's parent and would outlive the card. If the parent has already
// deleted it, the weak pointer is null and the delete does nothing.
Card::~Card() { delete shadow_.data(); }

// The shadow is a sibling, so Qt does not move, resize or hide it along with the card; these
// events bring it back in step.
bool Card::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      placeShadow();
      break;
    default:
      break;
  }
  if (event->type() == QEvent::Resize) {
    border_->setGeometry(rect());
    border_->raise();
  }
  return handled;
}

void Card::setVisible(bool visible) {
  QWidget::setVisible(visible);
  // Showing a card whose parent is still hidden sends no Show event yet, so event() alone would
  // miss the change.
  placeShadow();
}

// Creates the shadow when needed and fits it to the card's present place. It can be called
// repeatedly, as it only brings the shadow in line with the card.
void Card::placeShadow() {
  QWidget* parent = parentWidget();
  // After a move to another parent the old shadow would stay behind in the former one. A card
  // without a parent has no shadow.
  if (shadow_ && shadow_->parentWidget() != parent) delete shadow_.data();
  if (!parent) return;
  if (!shadow_) shadow_ = new CardShadow(this, parent);
  const int margin = CardShadow::kMargin;
  // Both geometries are in the parent's coordinates. A card at (20, 20) of 100 by 50 gets a shadow
  // at (6, 6) of 128 by 78.
  shadow_->setGeometry(geometry().adjusted(-margin, -margin, margin, margin));
  // Visibility relative to the parent is right even before the parent itself is shown; isVisible()
  // would still be false then.
  shadow_->setVisible(isVisibleTo(parent));
  // A new child starts on top of its siblings, so without this the shade would lie over the card.
  shadow_->stackUnder(this);
}

void Card::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  // A child added later would otherwise cover the border. The null check matters in the
  // constructor, where adding the border sends this event before border_ is assigned.
  if (event->added() && border_) border_->raise();
}

void Card::paintEvent(QPaintEvent* event) {
  // The shade under the card is drawn from the same fill; a new appearance repaints both.
  const QColor fill = tokenColor(Surface::card(), this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  // Limits the fill to the area being repainted, while the shape is still built from the whole
  // card so that its corners stay in place.
  painter.setClipRect(event->rect());
  const QPainterPath shape = roundedPath(QRectF(rect()), radius_);
  paintInBands(painter, rect(), [&] { painter.drawPath(shape); });
}

}  // namespace crandle::ui
