/*
 * Draws named symbols from small vector recipes whose coordinates and stroke widths are fractions
 * of the symbol's side, so one recipe serves every size. drawSymbol looks the name up in the
 * tables, runs the recipe on a transparent layer scaled to the box, and then copies the layer onto
 * the caller's painter; symbolIcon takes the same path into a fixed-size pixmap. Recipes leave the
 * pen, brush and composition mode as they last set them, because the layer's painter is dropped
 * after one symbol.
 */
#include "CrandleUI/symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <functional>

namespace crandle::ui {
namespace {

// Each symbol draws in a unit square (0...1 both ways) already mapped onto its box.
using SymbolPainter = void (*)(QPainter&, const QColor&, double stroke);

QPen strokePen(const QColor& color, double width) {
  QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  // The width must scale with the painter: 0.1 on a 24-point side gives a 2.4-point line. A
  // cosmetic pen would take 0.1 as device pixels and draw a hairline.
  pen.setCosmetic(false);
  return pen;
}

void tick(QPainter& p, const QColor& color, double stroke, double scale) {
  QPainterPath path;
  // The points shrink towards the middle with `scale`, except that the first one keeps its height
  // of 0.52. At 1 they are (0.2, 0.52), (0.42, 0.72) and (0.82, 0.26); at 0.62 the tick runs only
  // from about 0.31 to 0.70 across, which fits inside a disc or ring.
  path.moveTo(0.5 - 0.3 * scale, 0.52);
  path.lineTo(0.5 - 0.08 * scale, 0.5 + 0.22 * scale);
  path.lineTo(0.5 + 0.32 * scale, 0.5 - 0.24 * scale);
  p.strokePath(path, strokePen(color, stroke));
}

// `half` is the reach from the centre along each axis: 0.28 spans 0.22 to 0.78, and 0.17 spans
// 0.33 to 0.67.
void cross(QPainter& p, const QColor& color, double stroke, double half) {
  p.setPen(strokePen(color, stroke));
  p.drawLine(QPointF(0.5 - half, 0.5 - half), QPointF(0.5 + half, 0.5 + half));
  p.drawLine(QPointF(0.5 + half, 0.5 - half), QPointF(0.5 - half, 0.5 + half));
}

// A filled disc with `inner` cut out of it (drawn in the clear).
void discWith(QPainter& p, const QColor& color, const std::function<void()>& inner) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(QRectF(0.04, 0.04, 0.92, 0.92));
  // From here on drawing removes what lies under it, in proportion to the alpha of what is drawn.
  // So `inner` must paint in an opaque colour, for which the callers use black, and must bring its
  // own pen, as the disc was drawn with none. The mode stays set on return, so a disc has to be
  // the last thing its symbol draws.
  p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
  inner();
}

// A folder's outline from 0.1 to `right` across, with the line under its tab.
void folderOutline(QPainter& p, const QColor& c, double s, double right) {
  QPainterPath folder;
  // `right` has to stay beyond 0.48, where the tab's slope ends, or the outline would fold back on
  // itself. The callers pass 0.9 and 0.62.
  folder.moveTo(0.1, 0.26);
  folder.lineTo(0.4, 0.26);
  folder.lineTo(0.48, 0.34);
  folder.lineTo(right, 0.34);
  folder.lineTo(right, 0.8);
  folder.lineTo(0.1, 0.8);
  folder.closeSubpath();
  p.setPen(QPen(c, s * 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(folder);
  // Uses the pen set for the outline, so both keep the same weight.
  p.drawLine(QPointF(0.1, 0.44), QPointF(right, 0.44));
}

// A page with a folded corner, its right edge at `right` and its foot at `foot`.
void page(QPainter& p, const QColor& c, double s, double right, double foot) {
  QPainterPath sheet;
  sheet.moveTo(0.22, 0.08);
  sheet.lineTo(right - 0.2, 0.08);
  sheet.lineTo(right, 0.28);
  sheet.lineTo(right, foot);
  sheet.lineTo(0.22, foot);
  sheet.closeSubpath();
  // The fold is a second, open subpath of two edges; its slanting third side is already part of
  // the sheet's outline. With `right` at 0.78 the fold starts at 0.58.
  sheet.moveTo(right - 0.2, 0.08);
  sheet.lineTo(right - 0.2, 0.28);
  sheet.lineTo(right, 0.28);
  p.setPen(QPen(c, s * 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(sheet);
}

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. The count is part of the type and has to be changed along with the entries.
constexpr std::array<std::pair<std::string_view, SymbolPainter>, 12> kSymbols{{
    {"checkmark", [](QPainter& p, const QColor& c, double s) { tick(p, c, s, 1); }},
    {"checkmark.circle.fill",
     [](QPainter& p, const QColor& c, double s) {
       // Black stands only for full opacity here: the tick becomes a hole, and `c` colours the
       // disc around it.
       discWith(p, c, [&] { tick(p, Qt::black, s, 0.62); });
     }},
    {"chevron.right",
     [](QPainter& p, const QColor& c, double s) {
       QPainterPath path;
       path.moveTo(0.38, 0.16);
       path.lineTo(0.68, 0.5);
       path.lineTo(0.38, 0.84);
       p.strokePath(path, strokePen(c, s));
     }},
    {"key.fill",
     [](QPainter& p, const QColor& c, double) {
       p.setPen(Qt::NoPen);
       p.setBrush(c);
       p.drawEllipse(QRectF(0.08, 0.26, 0.44, 0.44));
       // The shaft starts at 0.45, inside the round head that ends at 0.52, and the two teeth
       // start at 0.5, inside the shaft that ends at 0.53. The overlaps keep seams from showing
       // between the parts.
       p.drawRect(QRectF(0.45, 0.43, 0.47, 0.1));
       p.drawRect(QRectF(0.72, 0.5, 0.08, 0.16));
       p.drawRect(QRectF(0.84, 0.5, 0.08, 0.12));
       // The hole is cut last, because anything drawn after this would erase as well. It sits left
       // of the head's centre, at 0.24 against 0.3.
       p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
       p.drawEllipse(QPointF(0.24, 0.48), 0.07, 0.07);
     }},
    {"minus",
     [](QPainter& p, const QColor& c, double s) {
       p.setPen(strokePen(c, s));
       p.drawLine(QPointF(0.22, 0.5), QPointF(0.78, 0.5));
     }},
    {"xmark", [](QPainter& p, const QColor& c, double s) { cross(p, c, s, 0.28); }},
    {"xmark.circle.fill", [](QPainter& p, const QColor& c,
                             double s) { discWith(p, c, [&] { cross(p, Qt::black, s, 0.17); }); }},
    {"magnifyingglass",
     [](QPainter& p, const QColor& c, double s) {
       p.setPen(strokePen(c, s));
       p.setBrush(Qt::NoBrush);
       p.drawEllipse(QPointF(0.42, 0.42), 0.27, 0.27);
       p.drawLine(QPointF(0.62, 0.62), QPointF(0.86, 0.86));
     }},
    {"ellipsis",
     [](QPainter& p, const QColor& c, double s) {
       p.setPen(Qt::NoPen);
       p.setBrush(c);
       // The radius follows the stroke, so bold dots grow: 0.08 at a stroke of 0.1 and 0.112 at
       // 0.14. With centres 0.32 apart, the bold ones still have about 0.1 between them.
       for (const double x : {0.18, 0.5, 0.82}) p.drawEllipse(QPointF(x, 0.5), s * 0.8, s * 0.8);
     }},
    {"exclamationmark.triangle.fill",
     [](QPainter& p, const QColor& c, double s) {
       QPainterPath triangle;
       triangle.moveTo(0.5, 0.08);
       triangle.lineTo(0.96, 0.9);
       triangle.lineTo(0.04, 0.9);
       triangle.closeSubpath();
       // Stroking in the fill's own colour with round joins is what rounds the triangle's corners.
       p.setPen(QPen(c, s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
       p.setBrush(c);
       p.drawPath(triangle);
       // The exclamation mark is cut out of the filled triangle, so whatever lies behind the
       // symbol shows through it.
       p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
       p.setPen(strokePen(Qt::black, s));
       p.drawLine(QPointF(0.5, 0.36), QPointF(0.5, 0.6));
       p.setPen(Qt::NoPen);
       p.setBrush(Qt::black);
       p.drawEllipse(QPointF(0.5, 0.75), s * 0.6, s * 0.6);
     }},
    {"doc.on.doc",
     [](QPainter& p, const QColor& c, double s) {
       p.setPen(strokePen(c, s));
       p.setBrush(Qt::NoBrush);
       p.drawRoundedRect(QRectF(0.34, 0.08, 0.5, 0.62), 0.08, 0.08);
       // Only the visible part of the rear page is drawn, as an open path that stops short of the
       // front page. That way nothing has to be erased where the two would overlap.
       QPainterPath back;
       back.moveTo(0.24, 0.3);
       back.lineTo(0.16, 0.3);
       back.lineTo(0.16, 0.92);
       back.lineTo(0.66, 0.92);
       back.lineTo(0.66, 0.8);
       p.drawPath(back);
     }},
    {"arrow.uturn.backward",
     [](QPainter& p, const QColor& c, double s) {
       QPainterPath path;
       path.moveTo(0.2, 0.36);
       path.lineTo(0.6, 0.36);
       // Qt measures arc angles in degrees anticlockwise from three o'clock, and a negative sweep
       // runs clockwise. This arc leaves the top at (0.6, 0.36), where the line above ended,
       // passes the right side and arrives at (0.6, 0.76).
       path.arcTo(QRectF(0.4, 0.36, 0.4, 0.4), 90, -180);
       path.lineTo(0.42, 0.76);
       // A new subpath for the arrowhead, so no line joins it to the end of the tail.
       path.moveTo(0.36, 0.2);
       path.lineTo(0.2, 0.36);
       path.lineTo(0.36, 0.52);
       p.strokePath(path, strokePen(c, s));
     }},
}};

// The symbols of the cards and choosers.
constexpr std::array<std::pair<std::string_view, SymbolPainter>, 5> kCardSymbols{{
    {"lock.fill",
     [](QPainter& p, const QColor& c, double s) {
       p.setPen(strokePen(c, s));
       // Without this, drawPath could fill the shackle; the brush is set only for the body below.
       p.setBrush(Qt::NoBrush);
       QPainterPath shackle;
       shackle.moveTo(0.3, 0.46);
       shackle.lineTo(0.3, 0.32);
       // Sweeps clockwise from the left side over the top to (0.7, 0.3). Both legs end at 0.46,
       // just inside the body that starts at 0.44, so no gap shows.
       shackle.arcTo(QRectF(0.3, 0.1, 0.4, 0.4), 180, -180);
       shackle.lineTo(0.7, 0.46);
       p.drawPath(shackle);
       p.setPen(Qt::NoPen);
       p.setBrush(c);
       p.drawRoundedRect(QRectF(0.18, 0.44, 0.64, 0.48), 0.08, 0.08);
     }},
    {"folder", [](QPainter& p, const QColor& c, double s) { folderOutline(p, c, s, 0.9); }},
    {"chevron.up.chevron.down",
     [](QPainter& p, const QColor& c, double s) {
       QPainterPath up, down;
       up.moveTo(0.3, 0.38);
       up.lineTo(0.5, 0.16);
       up.lineTo(0.7, 0.38);
       down.moveTo(0.3, 0.62);
       down.lineTo(0.5, 0.84);
       down.lineTo(0.7, 0.62);
       p.strokePath(up, strokePen(c, s));
       p.strokePath(down, strokePen(c, s));
     }},
    {"plus",
     [](QPainter& p, const QColor& c, double s) {
       p.setPen(strokePen(c, s));
       p.drawLine(QPointF(0.22, 0.5), QPointF(0.78, 0.5));
       p.drawLine(QPointF(0.5, 0.22), QPointF(0.5, 0.78));
     }},
    {"doc",
     [](QPainter& p, const QColor& c, double s) {
       QPainterPath page;
       page.addPolygon(QPolygonF({QPointF(0.24, 0.08), QPointF(0.58, 0.08), QPointF(0.78, 0.28),
                                  QPointF(0.78, 0.92), QPointF(0.24, 0.92)}));
       // Adding a polygon does not close it; this draws the left edge back up to the first point.
       page.closeSubpath();
       page.addPolygon(QPolygonF({QPointF(0.58, 0.08), QPointF(0.58, 0.28), QPointF(0.78, 0.28)}));
       p.strokePath(page, strokePen(c, s));
     }},
}};

// The symbols of the item pieces: warning marks drawn as outlines.
void exclamation(QPainter& p, const QColor& c, double s, double top, double bottom) {
  p.setPen(strokePen(c, s));
  p.drawLine(QPointF(0.5, top), QPointF(0.5, bottom));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  // The dot's centre lies 0.14 below the line's foot, so a foot at 0.62 puts it at 0.76. Callers
  // must leave room for it inside their outline.
  p.drawEllipse(QPointF(0.5, bottom + 0.14), s * 0.6, s * 0.6);
}

// A ring with `inner` drawn inside it.
void ringWith(QPainter& p, const QColor& c, double s, const std::function<void()>& inner) {
  p.setPen(strokePen(c, s * 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(0.08, 0.08, 0.84, 0.84));
  // Nothing is cut out here, unlike in discWith: `inner` paints over the ring's layer in the
  // normal mode. It starts with the ring's thinner pen and no brush, so it sets its own where it
  // needs others.
  inner();
}

constexpr std::array<std::pair<std::string_view, SymbolPainter>, 5> kItemSymbols{{
    {"info.circle",
     [](QPainter& p, const QColor& c, double s) {
       ringWith(p, c, s, [&] {
         p.setPen(strokePen(c, s));
         p.drawLine(QPointF(0.5, 0.46), QPointF(0.5, 0.72));
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         p.drawEllipse(QPointF(0.5, 0.31), s * 0.6, s * 0.6);
       });
     }},
    {"checkmark.circle", [](QPainter& p, const QColor& c,
                            double s) { ringWith(p, c, s, [&] { tick(p, c, s, 0.62); }); }},
    {"questionmark.circle",
     [](QPainter& p, const QColor& c, double s) {
       ringWith(p, c, s, [&] {
         QPainterPath hook;
         hook.moveTo(0.37, 0.4);
         // From the left side the hook runs clockwise over the top and 60 degrees past the right
         // side, ending near (0.57, 0.48). The line that follows leads from there into the stem.
         hook.arcTo(QRectF(0.37, 0.26, 0.26, 0.24), 180, -240);
         hook.lineTo(0.5, 0.6);
         p.strokePath(hook, strokePen(c, s));
         p.setPen(Qt::NoPen);
         p.setBrush(c);
         p.drawEllipse(QPointF(0.5, 0.73), s * 0.6, s * 0.6);
       });
     }},
    {"exclamationmark.triangle",
     [](QPainter& p, const QColor& c, double s) {
       QPainterPath triangle;
       triangle.moveTo(0.5, 0.1);
       triangle.lineTo(0.94, 0.88);
       triangle.lineTo(0.06, 0.88);
       triangle.closeSubpath();
       p.setPen(QPen(c, s * 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
       p.setBrush(Qt::NoBrush);
       p.drawPath(triangle);
       exclamation(p, c, s, 0.4, 0.62);
     }},
    {"exclamationmark.octagon",
     [](QPainter& p, const QColor& c, double s) {
       QPainterPath octagon;
       // The corners are cut by 0.25 each way, which leaves straight sides of 0.34 next to
       // slanting ones of about 0.35, close to a regular octagon.
       const double near = 0.08, far = 0.92, cut = 0.33, back = 0.67;
       octagon.moveTo(cut, near);
       octagon.lineTo(back, near);
       octagon.lineTo(far, cut);
       octagon.lineTo(far, back);
       octagon.lineTo(back, far);
       octagon.lineTo(cut, far);
       octagon.lineTo(near, back);
       octagon.lineTo(near, cut);
       octagon.closeSubpath();
       p.setPen(QPen(c, s * 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
       p.setBrush(Qt::NoBrush);
       p.drawPath(octagon);
       exclamation(p, c, s, 0.26, 0.56);
     }},
}};

// The scan screen's choices and results.
constexpr std::array<std::pair<std::string_view, SymbolPainter>, 5> kScanSymbols{{
    {"bolt",
     [](QPainter& p, const QColor& c, double) {
       // The stroke width is ignored because the bolt is a plain fill, so it looks the same
       // whether bold or not.
       QPainterPath bolt;
       bolt.moveTo(0.58, 0.06);
       bolt.lineTo(0.2, 0.56);
       bolt.lineTo(0.48, 0.56);
       bolt.lineTo(0.4, 0.94);
       bolt.lineTo(0.8, 0.42);
       bolt.lineTo(0.52, 0.42);
       bolt.closeSubpath();
       p.setPen(Qt::NoPen);
       p.setBrush(c);
       p.drawPath(bolt);
     }},
    {"internaldrive",
     [](QPainter& p, const QColor& c, double s) {
       p.setPen(QPen(c, s * 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
       p.setBrush(Qt::NoBrush);
       p.drawRoundedRect(QRectF(0.08, 0.3, 0.84, 0.4), 0.1, 0.1);
       p.setPen(Qt::NoPen);
       p.setBrush(c);
       p.drawEllipse(QPointF(0.76, 0.5), s * 0.5, s * 0.5);
     }},
    {"folder.badge.questionmark",
     [](QPainter& p, const QColor& c, double s) {
       // The folder stops at 0.62 instead of 0.9 to leave the right-hand side to the question
       // mark, which starts at 0.68.
       folderOutline(p, c, s, 0.62);
       QPainterPath mark;
       mark.moveTo(0.68, 0.52);
       mark.arcTo(QRectF(0.68, 0.4, 0.2, 0.2), 180, -240);
       mark.lineTo(0.78, 0.7);
       p.strokePath(mark, strokePen(c, s * 0.8));
       p.setPen(Qt::NoPen);
       p.setBrush(c);
       p.drawEllipse(QPointF(0.78, 0.82), s * 0.45, s * 0.45);
     }},
    {"doc", [](QPainter& p, const QColor& c, double s) { page(p, c, s, 0.78, 0.92); }},
    {"doc.text.magnifyingglass",
     [](QPainter& p, const QColor& c, double s) {
       page(p, c, s, 0.7, 0.86);
       p.setPen(strokePen(c, s * 0.7));
       p.drawLine(QPointF(0.32, 0.4), QPointF(0.5, 0.4));
       // Shorter than the line above, so that it ends at 0.44, clear of the lens whose left edge
       // is at 0.53.
       p.drawLine(QPointF(0.32, 0.54), QPointF(0.44, 0.54));
       p.setPen(strokePen(c, s));
       // The lens stays hollow because page left the painter without a brush.
       p.drawEllipse(QPointF(0.66, 0.68), 0.13, 0.13);
       p.drawLine(QPointF(0.76, 0.78), QPointF(0.9, 0.92));
     }},
}};

// The symbols of the main window's areas.
constexpr std::array<std::pair<std::string_view, SymbolPainter>, 6> kAreaSymbols{{
    {"bird",
     [](QPainter& p, const QColor& c, double s) {
       QPainterPath bird;
       bird.moveTo(0.12, 0.58);
       bird.cubicTo(0.3, 0.3, 0.55, 0.28, 0.66, 0.36);
       bird.lineTo(0.9, 0.3);
       bird.lineTo(0.74, 0.46);
       bird.cubicTo(0.7, 0.7, 0.42, 0.78, 0.12, 0.58);
       bird.closeSubpath();
       // The outline has the fill's colour, so it only rounds the corners and thickens the shape
       // slightly.
       p.setPen(QPen(c, s * 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
       p.setBrush(c);
       p.drawPath(bird);
     }},
    {"viewfinder",
     [](QPainter& p, const QColor& c, double s) {
       QPainterPath corners;
       // Each row is a corner point and the direction in which its arms run inwards. The first one
       // gives a path from (0.12, 0.34) through (0.12, 0.12) to (0.34, 0.12).
       for (const auto& [x, y, dx, dy] :
            {std::array{0.12, 0.12, 1.0, 1.0}, std::array{0.88, 0.12, -1.0, 1.0},
             std::array{0.12, 0.88, 1.0, -1.0}, std::array{0.88, 0.88, -1.0, -1.0}}) {
         corners.moveTo(x, y + dy * 0.22);
         corners.lineTo(x, y);
         corners.lineTo(x + dx * 0.22, y);
       }
       p.strokePath(corners, strokePen(c, s));
     }},
    {"power",
     [](QPainter& p, const QColor& c, double s) {
       QPainterPath ring;
       // Open at the top, where the stroke stands.
       ring.arcMoveTo(QRectF(0.14, 0.16, 0.72, 0.72), 120);
       // Runs 300 degrees anticlockwise from 120 to 420, which is 60 again, so the gap of 60
       // degrees is centred on the top. Without the arcMoveTo before it, a line would be drawn
       // from the origin to the arc's start.
       ring.arcTo(QRectF(0.14, 0.16, 0.72, 0.72), 120, 300);
       ring.moveTo(0.5, 0.1);
       ring.lineTo(0.5, 0.48);
       p.strokePath(ring, strokePen(c, s));
     }},
    {"person.badge.key",
     [](QPainter& p, const QColor& c, double s) {
       p.setPen(strokePen(c, s));
       p.setBrush(Qt::NoBrush);
       p.drawEllipse(QPointF(0.38, 0.3), 0.16, 0.16);
       QPainterPath body;
       body.moveTo(0.1, 0.86);
       // The shoulders are an open curve; with the brush off, drawPath leaves the area under them
       // empty.
       body.cubicTo(0.12, 0.56, 0.64, 0.56, 0.66, 0.74);
       p.drawPath(body);
       p.drawEllipse(QPointF(0.78, 0.6), 0.08, 0.08);
       p.drawLine(QPointF(0.78, 0.68), QPointF(0.78, 0.9));
     }},
    {"lock",
     [](QPainter& p, const QColor& c, double s) {
       p.setPen(strokePen(c, s));
       p.setBrush(Qt::NoBrush);
       QPainterPath shackle;
       shackle.moveTo(0.32, 0.46);
       shackle.lineTo(0.32, 0.32);
       shackle.arcTo(QRectF(0.32, 0.12, 0.36, 0.36), 180, -180);
       shackle.lineTo(0.68, 0.46);
       p.drawPath(shackle);
       // The brush is still off, so the body is an outline too. The shackle's legs end exactly on
       // its top edge at 0.46.
       p.drawRoundedRect(QRectF(0.2, 0.46, 0.6, 0.42), 0.08, 0.08);
     }},
    {"list.bullet.rectangle",
     [](QPainter& p, const QColor& c, double s) {
       p.setPen(strokePen(c, s * 0.8));
       p.setBrush(Qt::NoBrush);
       p.drawRoundedRect(QRectF(0.08, 0.16, 0.84, 0.68), 0.1, 0.1);
       for (const double y : {0.36, 0.5, 0.64}) {
         // A point drawn with a round-capped pen is a dot as wide as the pen, which makes the
         // bullet without a brush.
         p.drawPoint(QPointF(0.26, y));
         p.drawLine(QPointF(0.38, y), QPointF(0.74, y));
       }
     }},
}};

// The menu-bar panel's and the status screen's notification line's.
constexpr std::array<std::pair<std::string_view, SymbolPainter>, 2> kPanelSymbols{{
    {"bell.slash",
     [](QPainter& p, const QColor& c, double s) {
       QPainterPath bell;
       bell.moveTo(0.22, 0.7);
       bell.lineTo(0.28, 0.62);
       bell.lineTo(0.28, 0.42);
       // The dome runs clockwise from (0.28, 0.42) over the top to (0.72, 0.42), and the side then
       // goes straight down from there.
       bell.arcTo(QRectF(0.28, 0.2, 0.44, 0.44), 180, -180);
       bell.lineTo(0.72, 0.62);
       bell.lineTo(0.78, 0.7);
       bell.closeSubpath();
       p.strokePath(bell, strokePen(c, s));
       p.setPen(Qt::NoPen);
       p.setBrush(c);
       p.drawEllipse(QPointF(0.5, 0.8), 0.07, 0.07);
       // The slash is drawn last, in the same colour as the bell, and simply crosses it; no gap is
       // cut along its sides.
       p.strokePath(
           [] {
             QPainterPath slash;
             slash.moveTo(0.16, 0.14);
             slash.lineTo(0.84, 0.86);
             return slash;
           }(),
           strokePen(c, s));
     }},
    {"arrow.down.circle",
     [](QPainter& p, const QColor& c, double s) {
       ringWith(p, c, s, [&] {
         QPainterPath arrow;
         arrow.moveTo(0.5, 0.28);
         arrow.lineTo(0.5, 0.7);
         // The head is a subpath of its own, so the shaft's foot is not joined to the head's left
         // end.
         arrow.moveTo(0.33, 0.54);
         arrow.lineTo(0.5, 0.71);
         arrow.lineTo(0.67, 0.54);
         p.strokePath(arrow, strokePen(c, s));
       });
     }},
}};

// The access screen's kinds and rows.
constexpr std::array<std::pair<std::string_view, SymbolPainter>, 5> kAccessSymbols{{
    {"keyboard",
     [](QPainter& p, const QColor& c, double s) {
       p.setPen(strokePen(c, s * 0.8));
       p.setBrush(Qt::NoBrush);
       p.drawRoundedRect(QRectF(0.06, 0.24, 0.88, 0.52), 0.08, 0.08);
       for (const double y : {0.38, 0.5}) {
         // Gives six keys a row, at 0.2, 0.32, 0.44, 0.56, 0.68 and 0.8. The limit lies well
         // between the last one and the next step at 0.92, so rounding in the repeated sum cannot
         // change the count.
         for (double x = 0.2; x < 0.85; x += 0.12) p.drawPoint(QPointF(x, y));
       }
       p.drawLine(QPointF(0.3, 0.63), QPointF(0.7, 0.63));
     }},
    {"rectangle.dashed.badge.record",
     [](QPainter& p, const QColor& c, double s) {
       QPen dashed = strokePen(c, s * 0.8);
       // Dash lengths are counted in pen widths, so the pattern scales with the stroke: at a
       // stroke of 0.1 the pen is 0.08 wide and a dash 0.176 long. The round caps lengthen each
       // dash by half a width at both ends and narrow the gaps to match.
       dashed.setDashPattern({2.2, 2.2});
       p.setPen(dashed);
       p.setBrush(Qt::NoBrush);
       p.drawRoundedRect(QRectF(0.06, 0.18, 0.72, 0.56), 0.08, 0.08);
       p.setPen(Qt::NoPen);
       p.setBrush(c);
       // The disc lies over the dashed frame's lower right corner, so it has to be drawn after the
       // frame.
       p.drawEllipse(QPointF(0.76, 0.72), 0.15, 0.15);
     }},
    {"accessibility",
     [](QPainter& p, const QColor& c, double s) {
       p.setPen(Qt::NoPen);
       p.setBrush(c);
       p.drawEllipse(QPointF(0.5, 0.16), 0.08, 0.08);
       QPainterPath figure;
       figure.moveTo(0.18, 0.32);
       figure.lineTo(0.82, 0.32);
       figure.moveTo(0.5, 0.34);
       figure.lineTo(0.5, 0.58);
       figure.lineTo(0.34, 0.88);
       // Goes back to the point where the first leg began, so that the second leg starts from the
       // body and not from the first foot.
       figure.moveTo(0.5, 0.58);
       figure.lineTo(0.66, 0.88);
       p.strokePath(figure, strokePen(c, s));
     }},
    {"questionmark.app.dashed",
     [](QPainter& p, const QColor& c, double s) {
       QPen dashed = strokePen(c, s * 0.8);
       dashed.setDashPattern({2.2, 2.2});
       p.setPen(dashed);
       p.setBrush(Qt::NoBrush);
       p.drawRoundedRect(QRectF(0.1, 0.1, 0.8, 0.8), 0.2, 0.2);
       QPainterPath mark;
       mark.moveTo(0.38, 0.4);
       // The arc starts exactly at the point moved to, on the left side, and ends near (0.56,
       // 0.5), from where the line runs to the stem's foot.
       mark.arcTo(QRectF(0.38, 0.28, 0.24, 0.24), 180, -240);
       mark.lineTo(0.5, 0.6);
       p.strokePath(mark, strokePen(c, s));
       p.setPen(Qt::NoPen);
       p.setBrush(c);
       p.drawEllipse(QPointF(0.5, 0.72), s * 0.55, s * 0.55);
     }},
    {"terminal",
     [](QPainter& p, const QColor& c, double s) {
       p.setPen(strokePen(c, s * 0.8));
       p.setBrush(Qt::NoBrush);
       p.drawRoundedRect(QRectF(0.08, 0.16, 0.84, 0.68), 0.1, 0.1);
       QPainterPath prompt;
       prompt.moveTo(0.24, 0.36);
       prompt.lineTo(0.38, 0.48);
       prompt.lineTo(0.24, 0.6);
       prompt.moveTo(0.44, 0.62);
       prompt.lineTo(0.64, 0.62);
       p.strokePath(prompt, strokePen(c, s));
     }},
}};

SymbolPainter find(std::string_view name) {
  // A generic lambda, because tables of different lengths are different types.
  auto inTable = [name](const auto& table) -> SymbolPainter {
    for (const auto& [known, painter] : table)
      if (known == name) return painter;
    return nullptr;
  };
  // The tables are searched in this order and the first match wins, so a name in an earlier table
  // hides the same name in a later one. An unknown name falls through them all and gives null.
  if (const SymbolPainter painter = inTable(kSymbols)) return painter;
  if (const SymbolPainter painter = inTable(kCardSymbols)) return painter;
  if (const SymbolPainter painter = inTable(kItemSymbols)) return painter;
  if (const SymbolPainter painter = inTable(kAreaSymbols)) return painter;
  if (const SymbolPainter painter = inTable(kPanelSymbols)) return painter;
  if (const SymbolPainter painter = inTable(kAccessSymbols)) return painter;
  return inTable(kScanSymbols);
}

}  // namespace

// Uses the same lookup as drawSymbol, so a name accepted here has a recipe there.
bool hasSymbol(std::string_view name) { return find(name) != nullptr; }

void drawSymbol(QPainter& painter, std::string_view name, const QRectF& box, const QColor& color,
                bool bold) {
  const SymbolPainter draw = find(name);
  if (!draw) return;
  // The symbol stays square: a box of 30 by 20 gets a side of 20, placed 5 in from the left by the
  // centring below.
  const double side = std::min(box.width(), box.height());
  // Written as a negation so that a NaN side is turned away along with zero and negative ones,
  // before it reaches the pixel count.
  if (!(side > 0)) return;
  // The cut-outs of filled symbols need a layer of their own, so they clear only the symbol.
  const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  // Rounded up so the far edge is not cut off: a side of 13 at a ratio of 1.5 needs 19.5 pixels
  // and gets 20.
  const int pixels = static_cast<int>(std::ceil(side * ratio));
  QImage layer(QSize(pixels, pixels), QImage::Format_ARGB32_Premultiplied);
  // With the ratio set, the layer is painted and later drawn in logical units. Without it, the
  // symbol would fill only part of the layer on a dense screen, and the layer would be drawn too
  // large.
  layer.setDevicePixelRatio(ratio);
  layer.fill(Qt::transparent);
  {
    // This painter lives in its own block so that it has finished with the layer before the layer
    // is drawn below.
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side, side);
    // Stroke widths are fractions of the side: on a side of 24, bold gives 3.36 and regular 2.4.
    draw(p, color, bold ? 0.14 : 0.1);
  }
  const QPointF at(box.center().x() - side / 2, box.center().y() - side / 2);
  painter.drawImage(at, layer);
}

QIcon symbolIcon(std::string_view name, const QColor& color) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Leaves a margin of 4 around the symbol in the 32-pixel square. An unknown name draws nothing,
  // so the result is then a fully transparent icon and not a null one.
  drawSymbol(painter, name, QRectF(4, 4, 24, 24), color, true);
  return QIcon(pixmap);
}

}  // namespace crandle::ui
