/*
 * Turns design tokens into the Qt values that painting needs and draws the shapes built from them.
 * Two-tone tokens are resolved in the appearance UiEnv gives for a widget and then converted by
 * qColor, so a colour holds for the widget and moment it was asked for. paintControlCapsule
 * combines the colour and path helpers and runs its drawing through paintInBands.
 */
#include "CrandleUI/paint_tokens.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

#include "CrandleUI/ui_env.h"

namespace crandle::ui {

QColor qColor(const Tone& tone) {
  QColor color(tone.red(), tone.green(), tone.blue());
  color.setAlphaF(static_cast<float>(std::clamp(tone.alpha, 0.0, 1.0)));
  return color;
}

QColor tokenColor(const TwoTone& token, const QWidget* widget) {
  return qColor(token.resolve(UiEnv::appearance(widget)));
}

QColor faded(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(color.alphaF() * std::clamp(opacity, 0.0, 1.0)));
  return color;
}

QPalette appearancePalette(const QWidget* widget) {
  const QColor window = tokenColor(Surface::windowTop(), widget);
  // A translucent surface as it shows over the window: the palette's colours are opaque.
  const auto overWindow = [&](const TwoTone& token) {
    const QColor top = tokenColor(token, widget);
    const double a = top.alphaF();
    // Source-over blending with the window taken as opaque: red 1.0 at alpha 0.5 over a window red
    // of 0.2 gives 1.0 * 0.5 + 0.2 * 0.5 = 0.6.
    return QColor::fromRgbF(float(top.redF() * a + window.redF() * (1 - a)),
                            float(top.greenF() * a + window.greenF() * (1 - a)),
                            float(top.blueF() * a + window.blueF() * (1 - a)));
  };
  const QColor text = tokenColor(Ink::primary(), widget);
  const QColor button = overWindow(Surface::control());
  QPalette palette(text, button, button.lighter(130), button.darker(160), button.darker(130), text,
                   text, overWindow(Surface::card()), window);
  palette.setColor(QPalette::PlaceholderText, tokenColor(Ink::secondary(), widget));
  palette.setColor(QPalette::AlternateBase, palette.color(QPalette::Base));
  palette.setColor(QPalette::Highlight, tokenColor(UiEnv::accent(widget).top, widget));
  palette.setColor(QPalette::HighlightedText, tokenColor(Ink::onAccent(), widget));
  // This must follow the constructor, which gives the disabled group the same text colours as the
  // others.
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, tokenColor(Ink::tertiary(), widget));
  return palette;
}

// A size of 11.5 becomes 8.625 points, which is 11.5 pixels again at 96 logical dots per inch.
QFont qFont(const FontSpec& spec) {
  QFont font = QApplication::font();
  // Pixel sizes are whole in QFont; a point size at the font's own 72 dpi keeps the fraction.
  font.setPointSizeF(spec.size * 72.0 / 96.0);
  switch (spec.weight) {
    case FontSpec::Weight::regular:
      font.setWeight(QFont::Normal);
      break;
    case FontSpec::Weight::medium:
      font.setWeight(QFont::Medium);
      break;
    case FontSpec::Weight::semibold:
      font.setWeight(QFont::DemiBold);
      break;
    case FontSpec::Weight::bold:
      font.setWeight(QFont::Bold);
      break;
  }
  return font;
}

QLinearGradient accentGradient(const Accent& accent, AppearanceMatch match, const QRectF& rect) {
  QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
  gradient.setColorAt(0, qColor(accent.top.resolve(match)));
  gradient.setColorAt(1, qColor(accent.bottom.resolve(match)));
  return gradient;
}

QPainterPath capsulePath(const QRectF& rect) {
  const double radius = std::min(rect.width(), rect.height()) / 2;
  return roundedPath(rect, radius);
}

QPainterPath roundedPath(const QRectF& rect, double radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

QRectF strokeInside(const QRectF& rect) { return rect.adjusted(0.5, 0.5, -0.5, -0.5); }

void paintControlCapsule(QPainter& painter, const QRectF& box, const QWidget* widget) {
  paintInBands(painter, box.toAlignedRect().adjusted(-1, -1, 1, 1), [&] {
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokenColor(Surface::control(), widget));
    painter.drawPath(capsulePath(box));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(tokenColor(Surface::controlStroke(), widget), 1));
    painter.drawPath(capsulePath(strokeInside(box)));
  });
  // paintInBands restores the painter after each band, so what was set inside is gone and the
  // caller's own pen and brush are cleared here.
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::NoBrush);
}

// Each band calls the whole of `paint` again, so it must draw the same thing every time. An area
// of 40 rows at scale 1 gives bands of 16, 16 and 8 rows; at scale 2 a band is 8 logical rows,
// which are 16 on the device.
void paintInBands(QPainter& painter, const QRect& area, const std::function<void()>& paint) {
  const QRect shown =
      painter.hasClipping() ? area & painter.clipBoundingRect().toAlignedRect() : area;
  // The device's rows count: on a scaled painter (a high density screen) a band has fewer.
  const double scale = std::max(1.0, std::abs(painter.deviceTransform().m22()));
  // At least one row, since a step of 0 would never end the loop.
  const int rows = std::max(1, static_cast<int>(kBandRows / scale));
  for (int top = shown.top(); top <= shown.bottom(); top += rows) {
    // The clip has to be undone before the next band, whose intersection with this one would be
    // empty.
    painter.save();
    painter.setClipRect(
        QRect(shown.left(), top, shown.width(), std::min(rows, shown.bottom() + 1 - top)),
        Qt::IntersectClip);
    paint();
    painter.restore();
  }
}

}  // namespace crandle::ui
