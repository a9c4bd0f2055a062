#include "CrandleUI/paint_cache.h"

#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QWidget>

#include "CrandleUI/paint_tokens.h"

namespace crandle::ui {
namespace {

// The pictures alike caches hold, by full key; a picture leaves once no cache holds it.
QHash<QString, QPixmap>& alikePictures() {
  // Never destroyed: pixmaps must not outlive the application.
  static auto* const pictures = new QHash<QString, QPixmap>;
  return *pictures;
}

}  // namespace

PaintCache::PaintCache(Sharing sharing) : sharing_(sharing), kept_([this] { letGo(); }) {}

PaintCache::~PaintCache() { letGo(); }

void PaintCache::letGo() {
  picture_ = QPixmap();
  if (sharing_ == Sharing::alike && !key_.isEmpty()) {
    QHash<QString, QPixmap>& pictures = alikePictures();
    const auto found = pictures.find(key_);
    if (found != pictures.end() && found->isDetached()) pictures.erase(found);
  }
  key_.clear();
}

void PaintCache::paint(QPainter& painter, const QWidget& widget, const QString& key,
                       const std::function<void(QPainter&)>& draw) {
  if (widget.size().isEmpty()) return;
  kept_.painted(widget);
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const QString full = key + QChar(0) + widget.font().key() + QChar(0) +
                       QString::number(widget.width()) + 'x' + QString::number(widget.height()) +
                       '@' + QString::number(ratio);
  if (full != key_) {
    letGo();
    if (sharing_ == Sharing::alike) picture_ = alikePictures().value(full);
    if (picture_.isNull()) {
      QPixmap picture(widget.size() * ratio);
      picture.setDevicePixelRatio(ratio);
      picture.fill(Qt::transparent);
      {
        QPainter into(&picture);
        into.setFont(widget.font());
        // A painter on a pixmap guesses each text's direction from its first letter; the
        // widget's own direction keeps a name in a right-to-left script from turning a line.
        into.setLayoutDirection(widget.layoutDirection());
        // Drawn again in a frame in which the look changed, with every other picture: in bands,
        // so that no fill of it waits for other threads.
        paintInBands(into, widget.rect(), [&] { draw(into); });
      }
      picture_ = picture;
      if (sharing_ == Sharing::alike) alikePictures().insert(full, picture_);
    }
    key_ = full;
  }
  painter.drawPixmap(0, 0, picture_);
}

}  // namespace crandle::ui
