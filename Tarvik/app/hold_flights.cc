/*
 * Keeps a flight list and the model's hold motion equal in both directions, and paints the face of
 * each flight for the overlay that shows the list. Flights the model adds reach list_ through
 * following_; flights that leave list_ go back through flightsChanged.
 */
#include "Tarvik/app/hold_flights.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"

namespace tarvik {

namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;
using crandle::ui::Radius;
using crandle::ui::Surface;
using crandle::ui::tokenColor;

constexpr double kInset = 12;
constexpr double kGap = 10;
constexpr double kWell = 30;
constexpr double kWellRadius = 8;
constexpr double kSymbol = 14;

}  // namespace

HoldFlights::HoldFlights(QWidget* host, std::shared_ptr<HoldMotion> motion,
                         std::optional<double> frozenAt)
    : QObject(host), motion_(std::move(motion)) {
  overlay_ = new crandle::ui::DockFlightOverlay(
      host, &list_,
      [host](QPainter& painter, const crandle::ui::DockFlight& flight, QRectF frame) {
        paintFlightFace(painter, flight, frame, host);
      },
      frozenAt);
  // Filled before `changed` is connected, so taking over the flights already under way is not
  // reported back to the model.
  list_.setFlights(*motion_->flights);
  following_ = motion_->flights.observe([this](const std::vector<crandle::ui::DockFlight>& now) {
    // This comparison and the one in the `changed` handler end the echo: a change copied to the
    // other side comes back equal and goes no further.
    if (now != list_.flights()) list_.setFlights(now);
  });
  connect(&list_, &crandle::ui::FlightList::changed, this, [this] {
    if (list_.flights() != *motion_->flights) motion_->flightsChanged(list_.flights());
  });
}

HoldFlights::~HoldFlights() {
  // The observation goes first, so that emptying the motion's flights does not call back into
  // list_ while this object is being destroyed.
  following_.reset();
  motion_->flightsChanged({});
}

void paintFlightFace(QPainter& painter, const crandle::ui::DockFlight& flight, QRectF frame,
                     const QWidget* widget) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient edge(frame.topLeft(), frame.bottomLeft());
  edge.setColorAt(0, tokenColor(Surface::cardHighlight(), widget));
  edge.setColorAt(1, tokenColor(Surface::cardStroke(), widget));
  painter.setPen(QPen(QBrush(edge), 1));
  painter.setBrush(tokenColor(Surface::card(), widget));
  painter.drawPath(crandle::ui::roundedPath(crandle::ui::strokeInside(frame), Radius::card - 0.5));

  // For a frame 200 wide and 54 high at (0, 0), the well covers 12 to 42 in both directions and
  // the symbol starts at (20, 20).
  const QRectF well(frame.left() + kInset, frame.center().y() - kWell / 2, kWell, kWell);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tokenColor(Surface::control(), widget));
  painter.drawPath(crandle::ui::roundedPath(well, kWellRadius));
  const QRectF symbol(well.center().x() - kSymbol / 2, well.center().y() - kSymbol / 2, kSymbol,
                      kSymbol);
  crandle::ui::drawSymbol(painter, "doc", symbol, tokenColor(Ink::secondary(), widget), true);

  const QFont font = crandle::ui::qFont(Fonts::title13);
  // In that same frame the name runs from x 52 to 188, which is 136 wide. A frame narrower than 64
  // would give a negative width, so it is held at 0.
  const QRectF text(well.right() + kGap, frame.top(),
                    std::max(0.0, frame.right() - kInset - well.right() - kGap), frame.height());
  painter.setFont(font);
  painter.setPen(tokenColor(Ink::primary(), widget));
  const QString name = QFontMetricsF(font).elidedText(QString::fromStdString(flight.tag),
                                                      Qt::ElideRight, text.width());
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
  painter.restore();
}

}  // namespace tarvik
