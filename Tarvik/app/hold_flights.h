#ifndef TARVIK_TARVIK_APP_HOLD_FLIGHTS_H_
#define TARVIK_TARVIK_APP_HOLD_FLIGHTS_H_

// The faces of held rows flying over the main window: the kit's flight overlay over a host
// widget, fed from the model's hold motion, whose landings it reports back. When it goes, every
// flight still in the air lands at once. Main thread only.

#include <QObject>
#include <QRectF>
#include <memory>
#include <optional>

#include "CrandleUI/dock_flights.h"
#include "Tarvik/model/hold_motion.h"

class QPainter;
class QWidget;

namespace tarvik {

class HoldFlights final : public QObject {
 public:
  // Covers `host`; `frozenAt` draws every flight standing at that progress, landing none.
  HoldFlights(QWidget* host, std::shared_ptr<HoldMotion> motion,
              std::optional<double> frozenAt = std::nullopt);
  ~HoldFlights() override;

  crandle::ui::DockFlightOverlay* overlay() const { return overlay_; }

 private:
  std::shared_ptr<HoldMotion> motion_;
  crandle::ui::FlightList list_;
  crandle::ui::DockFlightOverlay* overlay_;
  Observation following_;
};

// One flying face filling `frame`: a card of radius 14, 12 px in on each side an icon well of
// 30 × 30 (the document symbol on the control fill, radius 8), then 10 px on the row's name
// (the flight's tag) in the 13 px title font on one line, all centred vertically.
void paintFlightFace(QPainter& painter, const crandle::ui::DockFlight& flight, QRectF frame,
                     const QWidget* widget);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_HOLD_FLIGHTS_H_
