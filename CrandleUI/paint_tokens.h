#ifndef TARVIK_CRANDLEUI_PAINT_TOKENS_H_
#define TARVIK_CRANDLEUI_PAINT_TOKENS_H_

// The design tokens as Qt paints them: a resolved tone becomes a QColor, a FontSpec a QFont
// whose pixel size is the token's size, and shapes the kit draws over and over.

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPalette>
#include <QRectF>
#include <functional>

#include "CrandleUI/logic/tokens.h"

class QWidget;

class QPainter;

namespace crandle::ui {

QColor qColor(const Tone& tone);
// The token's tone in the widget's appearance (UiEnv).
QColor tokenColor(const TwoTone& token, const QWidget* widget);
// `color` at `opacity` times its own alpha.
QColor faded(QColor color, double opacity);

// The platform widgets' palette in the tokens' colours of the widget's appearance, for the
// few places that show plain platform widgets (a sheet's text view and push buttons): windows
// in Surface.windowTop, text backgrounds in the card surface over it, buttons in the control
// surface, text in the inks, selection in the accent.
QPalette appearancePalette(const QWidget* widget);

// The desktop's default family at the token's size in pixels (11.5 stays 11.5).
QFont qFont(const FontSpec& spec);

// The accent gradient over `rect`: top colour at the top edge, bottom colour at the bottom.
QLinearGradient accentGradient(const Accent& accent, AppearanceMatch match, const QRectF& rect);

// A capsule (fully rounded rectangle) and a rounded rectangle.
QPainterPath capsulePath(const QRectF& rect);
QPainterPath roundedPath(const QRectF& rect, double radius);

// `rect` shrunk by half a pixel on each side, so a 1 px stroke lies inside the shape's edge.
QRectF strokeInside(const QRectF& rect);

// The standard control face: a capsule over `box` in the control fill with a 1 px control stroke
// inside its edge, in `widget`'s appearance. Leaves the painter without a pen or brush.
void paintControlCapsule(QPainter& painter, const QRectF& box, const QWidget* widget);

// Runs `paint` once for each band of at most kBandRows device rows of `area` within the
// painter's clip (all of `area` when it has none), clipped to the band. Qt's raster engine hands
// a fill of about a hundred spans to its thread pool (a row of a smooth shape's edge is several
// spans), which costs more in waking threads, and in the frame's waiting for them, than the
// fill itself; bands keep the fill on this thread and leave every pixel as one fill would.
inline constexpr int kBandRows = 16;
void paintInBands(QPainter& painter, const QRect& area, const std::function<void()>& paint);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_PAINT_TOKENS_H_
