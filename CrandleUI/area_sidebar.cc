/*
 * Draws a column of rows, each a tile with a title and perhaps a count, and keeps them in step
 * with a shared selection. A click or shortcut only sets that selection; the sidebar's watch on it
 * then tells the rows which of them is selected. Each row holds its motion as tweens read against
 * a clock: a change moves their targets, and frame repaints until they rest. Separately, the
 * sidebar reports where its tiles lie within a named ancestor, gathering moves and resizes into
 * one report on a later turn of the event loop.
 */
#include "CrandleUI/area_sidebar.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QShortcut>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "CrandleUI/logic/clock.h"
#include "CrandleUI/motion_effect.h"
#include "CrandleUI/motion_pieces.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/rolling_number.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"
#include "CrandleUI/view_motions.h"

namespace crandle::ui {
namespace {

constexpr int kRowWidth = 64;
constexpr int kPad = 4;
constexpr int kTileGap = 3;
constexpr double kCountGap = 3;
constexpr QRectF kTrack{8, 26, 24, 3};  // in the tile: 3 px above its bottom edge

QFont sidebarTitleFont() { return qFont(Fonts::label.weighted(FontSpec::Weight::medium)); }

QColor mixed(const QColor& from, const QColor& to, double t) {
  // The clamp keeps a value outside 0 to 1 from giving channels no colour can have. From alpha 0.5
  // to alpha 1, a t of 0.5 gives 0.75.
  const double k = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * k),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * k),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * k),
                          static_cast<float>(from.alphaF() + (to.alphaF() - from.alphaF()) * k));
}

// Up to `lines` lines of `text` wrapped at `width`, the last cut with an ellipsis.
QStringList wrapped(const QString& text, const QFont& font, double width, int lines) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  QStringList out;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    // The last line allowed takes all the remaining text, not just what the layout put on it, and
    // is cut only if that is too wide. With two lines, the first is added as it is and the second,
    // reached when one is stored, is elided and ends the loop.
    if (out.size() == lines - 1) {
      out << QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
      break;
    }
    // The space at a line break belongs to the line before it; left in, it would push the centred
    // title off the middle.
    out << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return out;
}

}  // namespace

// The tile: the highlight, the symbol and the busy mark.
class AreaTile final : public QWidget {
 public:
  explicit AreaTile(AreaRow* row) : QWidget(row), row_(row) {
    setFixedSize(AreaSidebar::kTile);
    // Mouse events pass through the tile to the row's button, which lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void paintEvent(QPaintEvent*) override;

 private:
  AreaRow* row_;
};

// What a row needs between frames: the tweens with the clock they are read against, and the child
// widgets that come and go with the area's data.
struct AreaRow::Parts {
  std::shared_ptr<Clock> clock;
  Tween highlight{0};
  Tween busy{0};  // 1 while work is shown: the symbol 3 px up, the mark in
  Tween fill{3};  // the fill's width
  std::unique_ptr<ClockTicket> frames;
  RollingNumber* count = nullptr;
  FlowDashes* dashes = nullptr;
  // The selection the dashes were made for. Their colour is fixed to it, so a difference from the
  // row's own selection means they must be made anew.
  bool dashesSelected = false;
  std::unique_ptr<Bump<std::int64_t>> bump;
  QShortcut* shortcut = nullptr;
  TileFrameWatch frameWatch;
  // Decided in layOut and relied on by titleLines and paintEvent, so that the title is drawn where
  // the count left room for it.
  bool countBeside = false;
};

void AreaTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AreaRow::Parts& parts = *row_->parts_;
  const double now = parts.clock->now();
  const double lit = std::clamp(parts.highlight.value(now), 0.0, 1.0);
  const AppearanceMatch match = UiEnv::appearance(this);
  const Accent accent = UiEnv::accent(this);
  const QRectF box(rect());
  if (lit > 0) {
    painter.setOpacity(lit);
    painter.fillPath(roundedPath(box, Radius::chip), accentGradient(accent, match, box));
    painter.setOpacity(1);
  }
  // Halfway through the busy motion this is -1.5, which puts the symbol's top at 6 instead of 7.5.
  const double shift = -3 * parts.busy.value(now);
  const QColor symbolColor =
      mixed(tokenColor(Ink::secondary(), this), tokenColor(Ink::onAccent(), this), lit);
  drawSymbol(painter, row_->area().symbol, QRectF(11.5, 7.5 + shift, 17, 17), symbolColor, true);
  if (!row_->area().busy) return;
  painter.setOpacity(std::clamp(parts.busy.value(now), 0.0, 1.0));
  const bool on = row_->selected();
  painter.setPen(Qt::NoPen);
  painter.setBrush(on ? faded(tokenColor(Ink::onAccent(), this), 0.3)
                      : tokenColor(Surface::controlStroke(), this));
  painter.drawPath(capsulePath(kTrack));
  // Work with a known share is drawn here as a filled part of the track. Without one the
  // FlowDashes child lies over the track and shows the movement.
  if (row_->area().busy->share()) {
    painter.setBrush(on ? tokenColor(Ink::onAccent(), this) : tokenColor(accent.ink, this));
    painter.drawPath(capsulePath(QRectF(kTrack.topLeft(), QSizeF(parts.fill.value(now), 3))));
  }
}

namespace {

class AreaRowAccessible final : public QAccessibleWidget {
 public:
  explicit AreaRowAccessible(AreaRow* row) : QAccessibleWidget(row, QAccessible::Button) {}
  QString text(QAccessible::Text kind) const override {
    const auto* row = static_cast<const AreaRow*>(widget());
    if (kind == QAccessible::Name) return row->area().title;
    if (kind == QAccessible::Value) return row->accessibleValue();
    return QAccessibleWidget::text(kind);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = static_cast<const AreaRow*>(widget())->selected();
    return state;
  }
  // The row is read as one element: its name and value already speak the title and the count, so
  // its child widgets are not offered on their own.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
};

QAccessibleInterface* areaRowAccessible(const QString&, QObject* object) {
  // The key is not needed, since the cast alone decides; for other objects null leaves the choice
  // to Qt's further factories.
  if (auto* row = dynamic_cast<AreaRow*>(object)) return new AreaRowAccessible(row);
  return nullptr;
}

// Clicks on the whole row rectangle, drawn shapes or not.
class RowButton final : public QAbstractButton {
 public:
  explicit RowButton(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::NoFocus); }

 protected:
  // QAbstractButton leaves painting to its subclasses; this one draws nothing, as the row and the
  // tile show all there is to see.
  void paintEvent(QPaintEvent*) override {}
};

}  // namespace

// AreaRow

AreaRow::AreaRow(const FlowArea& area, QWidget* parent)
    : QWidget(parent), area_(area), tile_(new AreaTile(this)), parts_(std::make_unique<Parts>()) {
  // A static initialiser runs once, so the factory is installed with the first row and not again
  // for each later one.
  static const bool installed = [] {
    QAccessible::installFactory(areaRowAccessible);
    return true;
  }();
  (void)installed;
  // The clock has to be in place before setArea below, which reads the time from it.
  parts_->clock = UiEnv::clock(parent);
  parts_->bump = std::make_unique<Bump<std::int64_t>>(tile_, area.bumps, 1.12);
  auto* button = new RowButton(this);
  // Below the tile and the count, so the button covers the whole row without lying over what they
  // draw.
  button->lower();
  connect(button, &QAbstractButton::clicked, this, [this] {
    if (onClick_) onClick_();
  });
  setFixedWidth(kRowWidth);
  // The row already holds this same area, so nothing counts as changed and no motion starts; the
  // call serves to make the count and dashes and to lay out the row.
  setArea(area);
  // The tweens are replaced rather than moved, so a row made while work is running shows its mark
  // at once instead of sliding it in.
  parts_->busy = Tween(area.busy ? 1 : 0);
  if (area.busy)
    parts_->fill =
        Tween(AreaSidebarRules::fillWidth(*area.busy).value_or(AreaSidebarRules::kTrackWidth));
}

AreaRow::~AreaRow() = default;

void AreaRow::setArea(const FlowArea& area) {
  // Both comparisons have to come before the new area is stored, or they would compare it with
  // itself.
  const bool busyChanged = area.busy != area_.busy;
  const bool bumped = area.bumps != area_.bumps;
  area_ = area;
  const bool reduce = UiEnv::reduceMotion(this);
  const double now = parts_->clock->now();
  if (busyChanged) {
    // A share that changes while work goes on leaves this target at 1 and moves only the fill.
    // When the work ends the fill keeps its last target.
    parts_->busy.moveTo(area.busy ? 1 : 0, Motion::snappyFor(reduce), now);
    if (area.busy)
      if (auto width = AreaSidebarRules::fillWidth(*area.busy))
        parts_->fill.moveTo(*width, Motion::snappyFor(reduce), now);
  }
  if (bumped) parts_->bump->setTrigger(area.bumps);
  const bool countShown = AreaSidebarRules::showsCount(area.count);
  if (countShown && !parts_->count) {
    parts_->count =
        new RollingNumber(static_cast<double>(*area.count), QString::number(*area.count),
                          qFont(Fonts::smallNumber), this);
    parts_->count->show();  // a child made after its row was shown stays hidden otherwise
  } else if (countShown) {
    parts_->count->setValue(static_cast<double>(*area.count), QString::number(*area.count));
  } else if (parts_->count) {
    // The pointer is cleared along with the delete, because layOut, paintEvent and frame take a
    // set pointer to mean that a count is shown.
    delete std::exchange(parts_->count, nullptr);
  }
  const bool flows = area.busy && !area.busy->share();
  // Dashes go when the work ends, when it gains a share, or when the selection changed since they
  // were made; in the last case the next step makes new ones in the other colour.
  if (parts_->dashes && (!flows || parts_->dashesSelected != selected_))
    delete std::exchange(parts_->dashes, nullptr);
  if (flows && !parts_->dashes) {
    // The selection is captured as it is now, while the accent is looked up when the function is
    // called and so follows the environment.
    const FlowDashes::Color color = [selected = selected_](const QWidget& view) {
      return selected ? Ink::onAccent() : UiEnv::accent(&view).ink;
    };
    parts_->dashes = new FlowDashes({0, 0.5}, {1, 0.5}, color, 0.6, 3, tile_);
    parts_->dashes->setGeometry(kTrack.toRect());
    // The mask cuts the dashes to the capsule shape of the track. It is in the widget's own
    // coordinates, hence the origin at 0, 0.
    parts_->dashes->setMask(QRegion(capsulePath(QRectF(0, 0, 24, 3)).toFillPolygon().toPolygon()));
    parts_->dashes->show();
    parts_->dashesSelected = selected_;
  }
  layOut();
  // Besides repainting, this starts the frame clock if a tween was given a new target above or in
  // setSelected.
  frame();
}

void AreaRow::setSelected(bool selected, const std::optional<Animation>& animation) {
  // The sidebar calls this on all rows for each change of the selection, so rows that keep their
  // state must leave here without restarting a motion or posting an event.
  if (selected == selected_) return;
  selected_ = selected;
  parts_->highlight.moveTo(selected ? 1 : 0, animation, parts_->clock->now());
  const Accent accent = UiEnv::accent(this);
  motionEffectOf(tile_)->setShadows(
      selected
          ? std::vector<ShapeShadow>{{roundedPath(QRectF(tile_->rect()), Radius::chip),
                                      faded(tokenColor(accent.top, this), 0.35), 6, QPointF(0, 2)}}
          : std::vector<ShapeShadow>{});
  setArea(area_);  // the dashes take the new colour
  if (QAccessible::isActive()) {
    QAccessible::State changed;
    // In a state change event the set flags name what changed, not its new value, so this is true
    // for deselecting as well.
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  }
}

double AreaRow::highlight() const { return parts_->highlight.value(parts_->clock->now()); }

std::optional<double> AreaRow::fillWidth() const {
  if (!area_.busy || !area_.busy->share()) return std::nullopt;
  return parts_->fill.value(parts_->clock->now());
}

bool AreaRow::isBumping() const { return parts_->bump->isBumping(); }

std::optional<bool> AreaRow::countBeside() const {
  if (!parts_->count) return std::nullopt;
  return parts_->countBeside;
}

QString AreaRow::accessibleValue() const {
  return QString::fromStdString(
      AreaSidebarRules::value(area_.busy, area_.count, area_.countSpoken.toStdString()));
}

void AreaRow::setShortcutDigit(std::optional<int> digit) {
  // The digit follows the row's position, so a row kept through a reorder drops its old shortcut
  // before it gets another, or none. Digit 3 gives Ctrl+3.
  delete std::exchange(parts_->shortcut, nullptr);
  if (!digit) return;
  parts_->shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + *digit)), this);
  parts_->shortcut->setContext(Qt::WindowShortcut);
  connect(parts_->shortcut, &QShortcut::activated, this, [this] {
    if (onClick_) onClick_();
  });
}

QStringList AreaRow::titleLines() const {
  const QFont font = sidebarTitleFont();
  if (parts_->countBeside) return {area_.title};
  return wrapped(area_.title, font, kRowWidth, 2);
}

void AreaRow::layOut() {
  const QFontMetricsF metrics(sidebarTitleFont());
  const double top = kPad + AreaSidebar::kTile.height() + kTileGap;
  double height = 0;
  // Reset before measuring, because titleLines answers with one unwrapped line while this is set.
  parts_->countBeside = false;
  if (parts_->count) {
    const QSize count = parts_->count->sizeHint();
    const double title = metrics.horizontalAdvance(area_.title);
    // A title 40 wide and a count 15 wide need 40 + 3 + 15 = 58 of 64 and share a line, starting
    // at (64 - 58) / 2 = 3 with the count at 46. A title 50 wide would need 68, so the count goes
    // below the wrapped title.
    parts_->countBeside = title + kCountGap + count.width() <= kRowWidth;
    const double lineHeight = std::ceil(metrics.height());
    if (parts_->countBeside) {
      const double left = (kRowWidth - title - kCountGap - count.width()) / 2;
      parts_->count->setGeometry(static_cast<int>(std::round(left + title + kCountGap)),
                                 static_cast<int>(top), count.width(),
                                 static_cast<int>(lineHeight));
      height = lineHeight;
    } else {
      height = titleLines().size() * lineHeight + 1;
      parts_->count->setGeometry((kRowWidth - count.width()) / 2, static_cast<int>(top + height),
                                 count.width(), count.height());
      height += count.height();
    }
    parts_->count->setColor(selected_ ? Ink::primary() : Ink::secondary());
  } else {
    height = titleLines().size() * std::ceil(metrics.height());
  }
  tile_->move((kRowWidth - AreaSidebar::kTile.width()) / 2, kPad);
  // The height follows from the title lines and the count, so it is fixed again on each layout and
  // the column above adapts to it.
  setFixedHeight(static_cast<int>(std::ceil(top + height + kPad)));
  for (auto* button : findChildren<RowButton*>(Qt::FindDirectChildrenOnly))
    button->setGeometry(rect());
  update();
}

QSize AreaRow::sizeHint() const { return QSize(kRowWidth, height()); }

void AreaRow::resizeEvent(QResizeEvent*) {
  for (auto* button : findChildren<RowButton*>(Qt::FindDirectChildrenOnly))
    button->setGeometry(rect());
}

void AreaRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double lit = std::clamp(highlight(), 0.0, 1.0);
  painter.setFont(sidebarTitleFont());
  painter.setPen(mixed(tokenColor(Ink::secondary(), this), tokenColor(Ink::primary(), this), lit));
  const QFontMetricsF metrics(sidebarTitleFont());
  const double lineHeight = std::ceil(metrics.height());
  // Starts at the same offset and steps by the same rounded line height as layOut; the two must
  // change together or the title would run into the count.
  double y = kPad + AreaSidebar::kTile.height() + kTileGap;
  if (parts_->countBeside) {
    const double width = metrics.horizontalAdvance(area_.title);
    const double total = width + kCountGap + parts_->count->width();
    painter.drawText(QRectF((kRowWidth - total) / 2, y, width + 1, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, area_.title);
    return;
  }
  for (const QString& line : titleLines()) {
    painter.drawText(QRectF(0, y, kRowWidth, lineHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                     line);
    y += lineHeight;
  }
}

// Called directly after a change and then by the clock for each frame. It repaints before it
// checks for movement, so the resting values are drawn too before the clock is let go.
void AreaRow::frame() {
  tile_->update();
  update();
  if (parts_->count) parts_->count->setColor(selected_ ? Ink::primary() : Ink::secondary());
  const double now = parts_->clock->now();
  const bool moving =
      parts_->highlight.moving(now) || parts_->busy.moving(now) || parts_->fill.moving(now);
  if (!moving) {
    parts_->frames.reset();
    return;
  }
  // Asked for only when none is held, so several changes during one motion share a single frame
  // callback.
  if (!parts_->frames) parts_->frames = parts_->clock->everyFrame([this] { frame(); });
}

// AreaSidebar

AreaSidebar::AreaSidebar(std::vector<FlowArea> areas, std::shared_ptr<Selection> selection,
                         std::optional<QString> dockSpace, std::optional<TileFrameReport> tileFrame,
                         QWidget* parent)
    : QWidget(parent),
      selection_(std::move(selection)),
      dockSpace_(std::move(dockSpace)),
      tileFrame_(std::move(tileFrame)) {
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 8);
  column->setSpacing(4);
  // The stretch stays the last item; rows are inserted before it by index, which keeps them
  // together at the top.
  column->addStretch();
  selectionWatch_ =
      selection_->watch([this](const std::optional<Animation>& a) { followSelection(a); });
  setAreas(std::move(areas));
}

AreaSidebar::~AreaSidebar() = default;

void AreaSidebar::setAreas(std::vector<FlowArea> areas) {
  areas_ = std::move(areas);
  auto* column = static_cast<QVBoxLayout*>(layout());
  std::map<std::string, AreaRow*> kept;
  // Rows are taken out of the layout but kept by id, so an area that stays keeps its widget and
  // its running motions even if its position changes.
  for (AreaRow* row : rows_) {
    column->removeWidget(row);
    kept[row->area().id] = row;
  }
  rows_.clear();
  for (std::size_t i = 0; i < areas_.size(); ++i) {
    const FlowArea& area = areas_[i];
    AreaRow* row = nullptr;
    if (auto found = kept.find(area.id); found != kept.end()) {
      row = found->second;
      // What is still in the map after the loop belongs to areas that are gone, and those rows are
      // deleted.
      kept.erase(found);
      row->setArea(area);
    } else {
      row = new AreaRow(area, this);
      row->tile()->installEventFilter(this);
    }
    // The click carries the id and not the position, so it still names the right area after a
    // reorder.
    row->onClick([this, id = area.id] { select(id); });
    row->setShortcutDigit(AreaSidebarRules::shortcutDigit(i));
    column->insertWidget(static_cast<int>(i), row, 0, Qt::AlignHCenter);
    rows_.push_back(row);
  }
  for (auto& [id, row] : kept) delete row;
  // New rows start out unselected, so the selection is applied again, without animation because it
  // did not itself change.
  followSelection(std::nullopt);
  scheduleFrames();
}

AreaRow* AreaSidebar::row(std::size_t index) const {
  return index < rows_.size() ? rows_[index] : nullptr;
}

QSize AreaSidebar::sizeHint() const { return QSize(kWidth, QWidget::sizeHint().height()); }

void AreaSidebar::select(const std::string& id) {
  // Sets the selection and leaves the rows alone; they change through the watch, the same way as
  // when other code sets it.
  selection_->set(id, Motion::snappyFor(UiEnv::reduceMotion(this)));
}

void AreaSidebar::followSelection(const std::optional<Animation>& animation) {
  for (AreaRow* row : rows_) row->setSelected(row->area().id == selection_->get(), animation);
}

void AreaSidebar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), faded(tokenColor(Surface::control(), this), 0.5));
  painter.fillRect(QRect(width() - 1, 0, 1, height()), tokenColor(Surface::hairline(), this));
}

bool AreaSidebar::event(QEvent* event) {
  // A new parent means other ancestors to follow, so the watch is set up again here and whenever
  // the sidebar is shown.
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) watchAncestors();
  if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
      event->type() == QEvent::Show)
    scheduleFrames();
  return QWidget::event(event);
}

bool AreaSidebar::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
      event->type() == QEvent::ParentChange)
    scheduleFrames();
  // Events are only observed, never held back from the tiles and ancestors they were meant for.
  return false;
}

// The sidebar moves within the named space when any widget between them moves.
void AreaSidebar::watchAncestors() {
  if (!dockSpace_) return;
  // Stops before the named space itself: moving that space does not change where the tiles lie
  // within it.
  for (QWidget* above = parentWidget(); above && above->objectName() != *dockSpace_;
       above = above->parentWidget()) {
    // Removing first leaves a single filter on an ancestor that was already watched.
    above->removeEventFilter(this);
    above->installEventFilter(this);
  }
}

void AreaSidebar::scheduleFrames() {
  if (!dockSpace_ || !tileFrame_ || framesPending_) return;
  framesPending_ = true;
  // Waiting for the next turn lets a layout pass finish, and the pending flag turns its many moves
  // and resizes into one report.
  QTimer::singleShot(0, this, [this] { reportFrames(); });
}

void AreaSidebar::reportFrames() {
  // Cleared before anything else, so that a move caused by the report itself can schedule another.
  // A hidden sidebar reports nothing now and is scheduled again when it is shown.
  framesPending_ = false;
  if (!isVisible()) return;
  QWidget* space = parentWidget();
  while (space && space->objectName() != *dockSpace_) space = space->parentWidget();
  // Without an ancestor of that name there are no coordinates to report in; mapTo below needs the
  // space to be a parent of the tile.
  if (!space) return;
  for (AreaRow* row : rows_) {
    const QPoint at = row->tile()->mapTo(space, QPoint(0, 0));
    const TileFrame frame{double(at.x()), double(at.y()), double(kTile.width()),
                          double(kTile.height())};
    if (row->parts_->frameWatch.take(frame))
      (*tileFrame_)(row->area().id, QRectF(frame.x, frame.y, frame.width, frame.height));
  }
}

}  // namespace crandle::ui
