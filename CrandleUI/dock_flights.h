#ifndef TARVIK_CRANDLEUI_DOCK_FLIGHTS_H_
#define TARVIK_CRANDLEUI_DOCK_FLIGHTS_H_

// The flights in the air over one window, and the overlay that draws them. `FlightList` is
// the list the caller admits flights into (DockFlight::admit); the overlay, laid over its
// host widget, draws each flight with the caller's face and moves it along its path on the
// collapse spring (the settle spring for a flight back), removing it from the list when the
// spring has settled. An overlay frozen at a progress draws every flight there and lands
// none. The overlay takes no clicks. Main thread only.

#include <QObject>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/dock_flight.h"
#include "CrandleUI/logic/motion.h"

namespace crandle::ui {

class FlightList final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  const std::vector<DockFlight>& flights() const { return flights_; }
  void setFlights(std::vector<DockFlight> flights);
  // Admits `flight` under the rule of DockFlight::admit.
  void admit(DockFlight flight, bool reduceMotion);
  // Removes every flight with this id.
  void land(std::uint64_t id);

 signals:
  void changed();

 private:
  std::vector<DockFlight> flights_;
};

class DockFlightOverlay final : public QWidget {
 public:
  // Draws one flight's face filling `frame` (the size of the flight's `from`, centred at the
  // origin); the overlay has already moved, scaled and faded the painter.
  using Face = std::function<void(QPainter& painter, const DockFlight& flight, QRectF frame)>;

  // Covers `host` and follows its size.
  DockFlightOverlay(QWidget* host, FlightList* flights, Face face,
                    std::optional<double> frozenAt = std::nullopt);
  ~DockFlightOverlay() override;

  // The progress of a flight now (its frozen one when frozen), or nothing for one not shown.
  std::optional<double> progressOf(std::uint64_t id) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Starts the flights new to the list and forgets those gone from it.
  void follow();
  void frame();

  FlightList* flights_;
  Face face_;
  std::optional<double> frozenAt_;
  std::shared_ptr<Clock> clock_;
  std::map<std::uint64_t, Tween> progress_;
  std::unique_ptr<ClockTicket> frames_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_DOCK_FLIGHTS_H_
