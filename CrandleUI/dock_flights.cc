/*
 * Keeps the flights of one window and paints them over a host widget. The list's changed() signal
 * leads the overlay to follow(), which matches its tweens to the list by id, and on to frame(),
 * which repaints, lands settled flights and keeps a per-frame callback while something moves.
 * Landing changes the list and so enters follow() again. The overlay holds a plain pointer to the
 * list, which must outlive its use here.
 */
#include "CrandleUI/dock_flights.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

#include "CrandleUI/ui_env.h"

namespace crandle::ui {

void FlightList::setFlights(std::vector<DockFlight> flights) {
  flights_ = std::move(flights);
  emit changed();
}

void FlightList::admit(DockFlight flight, bool reduceMotion) {
  const std::size_t before = flights_.size();
  flights_ = DockFlight::admit(std::move(flight), std::move(flights_), reduceMotion);
  if (flights_.size() != before) emit changed();
}

void FlightList::land(std::uint64_t id) {
  const auto removed =
      std::erase_if(flights_, [id](const DockFlight& flight) { return flight.id == id; });
  // An id that is no longer listed changes nothing and emits nothing, so landing the same flight
  // twice does not start another round of updates.
  if (removed > 0) emit changed();
}

DockFlightOverlay::DockFlightOverlay(QWidget* host, FlightList* flights, Face face,
                                     std::optional<double> frozenAt)
    : QWidget(host),
      flights_(flights),
      face_(std::move(face)),
      frozenAt_(frozenAt),
      clock_(UiEnv::clock(host)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(host->rect());
  host->installEventFilter(this);
  connect(flights_, &FlightList::changed, this, [this] { follow(); });
  follow();
  raise();
  show();
}

DockFlightOverlay::~DockFlightOverlay() = default;

std::optional<double> DockFlightOverlay::progressOf(std::uint64_t id) const {
  const auto found = progress_.find(id);
  if (found == progress_.end()) return std::nullopt;
  return frozenAt_ ? *frozenAt_ : found->second.value(clock_->now());
}

void DockFlightOverlay::follow() {
  const double now = clock_->now();
  std::map<std::uint64_t, Tween> kept;
  for (const DockFlight& flight : flights_->flights()) {
    const auto found = progress_.find(flight.id);
    if (found != progress_.end()) {
      // A flight already in the air keeps its tween and start time, so admitting another one does
      // not restart it.
      kept.emplace(flight.id, found->second);
      continue;
    }
    Tween t(0);
    if (!frozenAt_)
      t.moveTo(1, Animation::of(flight.back ? MotionSpec::settle : MotionSpec::collapse), now);
    kept.emplace(flight.id, t);
  }
  progress_ = std::move(kept);
  frame();
}

void DockFlightOverlay::frame() {
  update();
  if (frozenAt_) return;
  const double now = clock_->now();
  std::vector<std::uint64_t> landed;
  for (const auto& [id, t] : progress_)
    if (!t.moving(now)) landed.push_back(id);
  // Landing changes the list, which calls back into follow(); take the ids first.
  for (const std::uint64_t id : landed) flights_->land(id);
  // Checked after landing, because those calls may have rebuilt progress_.
  const bool moving = std::any_of(progress_.begin(), progress_.end(),
                                  [now](const auto& entry) { return entry.second.moving(now); });
  if (!moving) {
    // Without a ticket no frames are requested while all is still. The next new flight comes
    // through follow() and asks for them again.
    frames_.reset();
    return;
  }
  if (!frames_) frames_ = clock_->everyFrame([this] { frame(); });
}

bool DockFlightOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    raise();
  }
  return QWidget::eventFilter(watched, event);
}

void DockFlightOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  for (const DockFlight& flight : flights_->flights()) {
    const std::optional<double> t = progressOf(flight.id);
    if (!t) continue;
    const FlightPlace place = flight.at(*t);
    if (place.opacity <= 0) continue;
    painter.save();
    painter.setOpacity(place.opacity);
    // Moving before scaling keeps the position in host pixels: with x = 200 and scale 0.5 the
    // centre lands at 200, where the opposite order would put it at 100.
    painter.translate(place.x, place.y);
    painter.scale(place.scale, place.scale);
    const QRectF frame(-flight.from.width / 2, -flight.from.height / 2, flight.from.width,
                       flight.from.height);
    face_(painter, flight, frame);
    painter.restore();
  }
}

}  // namespace crandle::ui
