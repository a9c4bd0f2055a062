/*
 * Wraps a base icon in an icon engine that redraws the base and its mark for each size requested,
 * so the mark's geometry is worked out for that height instead of being scaled from one bitmap.
 * Both ways of drawing go through pixmap, which composes on an image of its own.
 */
#include "CrandleUI/status_glyph.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace crandle::ui {
namespace {

QRectF qRect(const GlyphRect& r) { return QRectF(r.x, r.y, r.width, r.height); }

// Draws the base icon with the mark's hole and figures, at whatever size it is asked for.
class MarkedIconEngine final : public QIconEngine {
 public:
  MarkedIconEngine(QIcon base, StatusMark mark) : base_(std::move(base)), mark_(mark) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // Painting straight onto the target would let the clear step below erase what already lies
    // behind the icon.
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(QRect(QPoint(0, 0), size), base_.pixmap(size, mode, state));
    const GlyphFigures figures = glyphFigures(mark_, size.height());
    // Clear mode empties the covered pixels whatever the brush's colour, but a brush must be set
    // for the ellipse to be filled at all.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(qRect(figures.hole));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const GlyphRect& mark : figures.marks)
      painter.drawRoundedRect(qRect(mark), mark.radius, mark.radius);
    // The painter has to let go of the image before its contents are moved away.
    painter.end();
    return QPixmap::fromImage(std::move(image));
  }

  QIconEngine* clone() const override { return new MarkedIconEngine(base_, mark_); }

 private:
  QIcon base_;
  StatusMark mark_;
};

}  // namespace

DescribedIcon StatusGlyph::image(const DescribedIcon& base, std::optional<StatusMark> mark) {
  if (!mark) return base;
  // The QIcon takes ownership of the engine.
  QIcon marked(new MarkedIconEngine(base.icon, *mark));
  marked.setIsMask(true);
  return {marked, QString::fromStdString(markedDescription(base.description.toStdString(), *mark))};
}

}  // namespace crandle::ui
