#ifndef TARVIK_CRANDLEUI_GLASS_PAINT_H_
#define TARVIK_CRANDLEUI_GLASS_PAINT_H_

// What the glass controls (PillButton, GlowSwitch, ChipPicker, GlassSlider, SectionLabel)
// share in sizing and drawing themselves.

#include <QBrush>
#include <QColor>
#include <QRectF>
#include <QSize>

class QPainter;

namespace crandle::ui {

// A size of `width` × `height` rounded up to whole pixels.
QSize ceilSize(double width, double height);

// White and black at `alpha`.
QColor white(double alpha);
QColor black(double alpha);

// A 1 px line of `brush` just inside the edge of the capsule over `rect`; leaves the painter
// without a brush.
void strokeCapsule(QPainter& painter, const QRectF& rect, const QBrush& brush);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_GLASS_PAINT_H_
