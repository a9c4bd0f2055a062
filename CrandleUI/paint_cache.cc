#include "CrandleUI/paint_cache.h"

#include <QPaintDevice>
#include <QPainter>
#include <QWidget>

namespace crandle::ui {

PaintCache::PaintCache()
    : kept_([this] {
        picture_ = QPixmap();
        key_.clear();
      }) {}

void PaintCache::paint(QPainter& painter, const QWidget& widget, const QString& key,
                       const std::function<void(QPainter&)>& draw) {
  if (widget.size().isEmpty()) return;
  kept_.painted(widget);
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const QString full = key + QChar(0) + widget.font().key() + QChar(0) +
                       QString::number(widget.width()) + 'x' + QString::number(widget.height()) +
                       '@' + QString::number(ratio);
  if (full != key_) {
    QPixmap picture(widget.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
      QPainter into(&picture);
      into.setFont(widget.font());
      draw(into);
    }
    picture_ = picture;
    key_ = full;
  }
  painter.drawPixmap(0, 0, picture_);
}

}  // namespace crandle::ui
