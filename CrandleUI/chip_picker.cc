/*
 * Lays out a row of capsule chips, holds the chosen option by its id and slides a lit capsule to
 * it. Taps and keys both end in choose(), which sets the selection and then reports it;
 * setSelection() alone moves the capsule but stays silent. The chip rectangles are worked out
 * afresh from font, labels and width, so hit testing and painting agree. The capsule's left edge
 * and width are kept apart from them as tweens, so moveLit() must run whenever the selection or
 * the row's width changes.
 */
#include "CrandleUI/chip_picker.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "CrandleUI/glass_accessible.h"
#include "CrandleUI/glass_paint.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/soft_shadow.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {

namespace {
constexpr double kChipPad = 10;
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
  moveLit(false);
}

// An index past the end does nothing. The handler runs last, so it already finds the new
// selection(); a tap on the chosen chip reports it again.
void ChipPicker::choose(std::size_t index) {
  if (index >= options_.size()) return;
  setSelection(options_[index].id);
  if (onSelect_) onSelect_(options_[index].id);
}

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
  // The last test also keeps the division below from a span of zero.
  if (width() >= natural || options_.empty() || natural <= least) return chipRects(kChipPad);
  if (width() < least) return chipRects(kLeastChipPad, labelCap(least - width()));
  // Three chips have 30 px of padding to give: with a natural width of 200 and a least of 170, a
  // row of 185 has a share of 0.5 and a padding of 7.5 px.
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

double ChipPicker::labelCap(double overflow) const {
  // The widest labels are cut to one width, the one at which they give up `overflow` in all.
  std::vector<double> widths = labelWidths();
  std::sort(widths.begin(), widths.end(), std::greater<>());
  double wider = 0;  // the widths of the labels cut so far
  for (std::size_t cut = 1; cut <= widths.size(); ++cut) {
    wider += widths[cut - 1];
    // Widths of 100, 60 and 40 with 50 to lose: cutting one label gives 50, below the next one's
    // 60, so two are cut to (160 - 50) / 2 = 55. They lose 45 and 5, and the 40 stays whole. An
    // overflow beyond all the widths together ends at 0.
    const double cap = (wider - overflow) / static_cast<double>(cut);
    if (cut == widths.size() || cap >= widths[cut]) return std::max(0.0, cap);
  }
  return 0;
}

// Does not look at the widget's width: the size hints are built on this overload and the public
// one asks for the hints, so reading the width rules here would go round in a circle.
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

QSize ChipPicker::sizeWith(double pad) const {
  const auto rects = chipRects(pad);
  // The left inset is already in the chips' x; the right one is added below.
  const double width = rects.empty() ? 0 : rects.back().right();
  const double height = rects.empty() ? kChipHeight : rects.back().height();
  return ceilSize(width + kRowInset, height + 2 * kRowInset);
}

std::optional<QRectF> ChipPicker::litRect() const {
  const auto index = selectedIndex();
  if (!index) return std::nullopt;
  const QRectF chip = chipRects()[*index];
  const double now = clock_ ? clock_->now() : 0;
  return QRectF(litX_.value(now), chip.top(), litWidth_.value(now), chip.height());
}

void ChipPicker::setSelection(std::string selection) {
  // Read before the selection changes: a capsule that was not lit has no place to slide from, so
  // it appears at its chip without motion.
  const bool wasLit = selectedIndex().has_value();
  selection_ = std::move(selection);
  moveLit(wasLit);
}

void ChipPicker::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  moveLit(false);  // the chips' widths follow the row's
}

void ChipPicker::moveLit(bool animated) {
  // The clock is kept for the length of a slide, because the tweens' times are read against it; it
  // is looked up again only when no slide is running.
  if (!frames_) clock_ = UiEnv::clock(this);
  const auto index = selectedIndex();
  if (index) {
    const QRectF chip = chipRects()[*index];
    const auto animation =
        animated ? std::optional(Motion::snappyFor(UiEnv::reduceMotion(this))) : std::nullopt;
    litX_.moveTo(chip.left(), animation, clock_->now());
    litWidth_.moveTo(chip.width(), animation, clock_->now());
    // One ticket serves both tweens, and a choice made in mid-slide only gives them new targets
    // under the running callback. The callback drops the ticket once both have stopped, so an idle
    // picker asks for no frames.
    if (animated && !frames_)
      frames_ = clock_->everyFrame([this] {
        update();
        if (!litX_.moving(clock_->now()) && !litWidth_.moving(clock_->now())) frames_.reset();
      });
  }
  update();
}

// Accepting the press brings the release to this widget, and the release is what chooses.
void ChipPicker::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ChipPicker::keyPressEvent(QKeyEvent* event) {
  // Arrows on the keypad carry the keypad modifier, so it is let through; with any other modifier
  // the key goes to the base class.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (options_.empty() || !plain) return QWidget::keyPressEvent(event);
  const std::size_t last = options_.size() - 1;
  const std::optional<std::size_t> chosen = selectedIndex();
  std::size_t to = 0;
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      // With nothing chosen, Left and Up start at the last chip, Right and Down at the first. The
      // ends do not wrap: from the last of three chips, Right gives min(3, 2) = 2.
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
  event->accept();
  // At an end of the row the key is taken but nothing is reported. An empty `chosen` equals no
  // index, so the first key does choose.
  if (chosen == to) return;
  choose(to);
  reportFocusedChip();
}

void ChipPicker::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  reportFocusedChip();
}

void ChipPicker::reportFocusedChip() {
  const auto chosen = selectedIndex();
  if (!chosen || !hasFocus()) return;
  QAccessibleEvent focus(this, QAccessible::Focus);
  focus.setChild(static_cast<int>(*chosen));
  QAccessible::updateAccessibility(&focus);
}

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
    // Seventeen digits tell any two doubles apart, so each step of a slide has its own key.
    for (const double edge : {lit->x(), lit->y(), lit->width(), lit->height()})
      key += '|' + QString::number(edge, 'g', 17);
  }
  // The null character keeps labels "ab" and "c" apart from "a" and "bc".
  for (const Option& option : options_) key += QChar(0) + option.label;
  QPainter painter(this);
  cache_.paint(painter, *this, key, [&](QPainter& into) { draw(into, match, accent, lit); });
  // Painted outside the cached picture, as the key says nothing about focus.
  ring_.paint(painter, rowRect());
}

QRectF ChipPicker::rowRect() const {
  // The row ends where its chips do, which is narrower than its natural width when squeezed.
  const auto rects = chipRects();
  const QSizeF natural(sizeHint());
  return QRectF(0, 0, rects.empty() ? natural.width() : rects.back().right() + kRowInset,
                natural.height());
}

// Paints from back to front: the row, the lit capsule over its shadow, then the labels, so a
// sliding capsule passes beneath the text.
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
    const bool isSelected = selected == i;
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

}  // namespace crandle::ui
