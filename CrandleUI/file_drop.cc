/*
 * Turns Qt's drag events into calls on a FileDrop and redraws from the state that object reports.
 * Entering, leaving and dropping set its targeted flag; follow(), run once at construction and
 * then for each notice from the FileDrop, picks the line to show and repaints. The FileDrop is
 * held weakly, so each use locks it first and does nothing, or falls back to the plain look, once
 * it is gone. Dropped addresses reach it after the event handler has returned.
 */
#include "CrandleUI/file_drop.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

bool isDroppedFileUrl(const QUrl& url) {
  return url.scheme().compare("file", Qt::CaseInsensitive) == 0;
}

DroppedUrl droppedOf(const QUrl& url) {
  return {url.scheme().toStdString(), url.host(QUrl::FullyDecoded).toStdString(),
          url.path(QUrl::FullyDecoded).toStdString()};
}

// A FileDrop that no longer exists counts as not targeted.
bool dropTargeted(const std::weak_ptr<FileDrop>& drop) {
  const auto shared = drop.lock();
  return shared && shared->targeted();
}

}  // namespace

// The dashed border, drawn over the content.
class FileDropSurface::Border final : public QWidget {
 public:
  explicit Border(FileDropSurface* surface) : QWidget(surface), surface_(surface) {
    // The border covers the whole surface, so without this it would take the clicks meant for the
    // button beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const bool targeted = dropTargeted(surface_->drop_);
    const double width = targeted ? 2 : 1.5;
    const QColor colour = targeted
                              ? qColor(UiEnv::accent(this).top.resolve(UiEnv::appearance(this)))
                              : faded(tokenColor(Ink::tertiary(), this), 0.5);
    QPen pen(colour, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt measures dashes in line widths.
    pen.setDashPattern({kDash / width, kGap / width});
    // Dividing by the width keeps the dashes at 6 px and the gaps at 5 px for both pens: at 2 px
    // the pattern is 3 and 2.5, at 1.5 px it is 4 and 3.33.
    pen.setDashOffset(0);
    pen.setMiterLimit(10);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the pen's width keeps the stroke inside the widget. The radius shrinks by the same
    // amount, from 24 to 23 for the 2 px pen, so the line stays parallel to the wash's edge.
    const double inset = width / 2;
    const QPainterPath edge =
        roundedPath(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius - inset);
    paintInBands(painter, rect(), [&] {
      painter.setPen(pen);
      painter.drawPath(edge);
    });
  }

 private:
  FileDropSurface* surface_;
};

FileDropSurface::FileDropSurface(std::shared_ptr<FileDrop> drop, std::string symbol,
                                 const QString& title, const QString& line, const QString& refusal,
                                 std::optional<EmptyState::Action> action, QWidget* parent)
    : QWidget(parent),
      drop_(drop),
      symbol_(std::move(symbol)),
      title_(title),
      line_(line),
      refusal_(refusal),
      action_(std::move(action)),
      border_(new Border(this)) {
  setAcceptDrops(true);
  if (drop) listening_ = drop->listen([this] { follow(); });
  // Builds the first content, even without a FileDrop to listen to.
  follow();
}

bool FileDropSurface::carriesFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return false;
  const QList<QUrl> urls = data->urls();
  // One file address is enough, so a mixed drag passes as a whole.
  return std::any_of(urls.begin(), urls.end(), isDroppedFileUrl);
}

QSize FileDropSurface::sizeHint() const {
  return content_ ? content_->sizeHint() : QWidget::sizeHint();
}

void FileDropSurface::follow() {
  const auto drop = drop_.lock();
  const QString line = drop && drop->refused() ? refusal_ : line_;
  // shown_ starts unset, which differs from any string, so the first call builds the content even
  // for an empty line.
  if (shown_ != line) {
    shown_ = line;
    // The empty state sizes its line once, so a new line makes a new one.
    delete content_;
    // action_ is copied here, not moved, because the next change of line needs it again.
    content_ = new EmptyState(symbol_, title_, line, action_, true, this);
    content_->setGeometry(rect());
    content_->show();
    // A new child is stacked on top, so the border has to be raised over it again.
    border_->raise();
    updateGeometry();
  }
  update();
  border_->update();
}

void FileDropSurface::setTargeted(bool targeted) {
  if (const auto drop = drop_.lock()) drop->setTargeted(targeted);
}

void FileDropSurface::dragEnterEvent(QDragEnterEvent* event) {
  if (!carriesFiles(event->mimeData())) {
    event->ignore();
    return;
  }
  // Set on the event before accepting, so the source is told copy even if it proposed a move.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  setTargeted(true);
}

// Qt sends moves to a widget that accepted the enter event, so the data were already checked
// there.
void FileDropSurface::dragMoveEvent(QDragMoveEvent* event) {
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void FileDropSurface::dragLeaveEvent(QDragLeaveEvent*) { setTargeted(false); }

void FileDropSurface::dropEvent(QDropEvent* event) {
  // A drop is not followed by a leave event, so the highlight must be cleared here, before the
  // data are checked.
  setTargeted(false);
  if (!carriesFiles(event->mimeData())) {
    event->ignore();
    return;
  }
  std::vector<DroppedUrl> dropped;
  // Copied now because the mime data belong to the drag and cannot be relied on after the event.
  // Addresses with other schemes in a mixed drop are passed along too.
  for (const QUrl& url : event->mimeData()->urls()) dropped.push_back(droppedOf(url));
  // Accepted at once as a copy, so the source never deletes what nobody took; the files are
  // looked at after the drop has returned.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // With `this` as context the call is dropped if the surface goes first, and the weak pointer
  // covers the FileDrop going first.
  QTimer::singleShot(0, this, [weak = drop_, dropped = std::move(dropped)] {
    if (const auto drop = weak.lock()) drop->receive(dropped);
  });
}

void FileDropSurface::resizeEvent(QResizeEvent*) {
  // No layout manages these children, so both are fitted to the surface by hand.
  if (content_) content_->setGeometry(rect());
  border_->setGeometry(rect());
}

void FileDropSurface::paintEvent(QPaintEvent*) {
  // The wash is painted by the surface itself and therefore lies under the content, while the
  // border lies over it.
  if (!dropTargeted(drop_)) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(faded(qColor(UiEnv::accent(this).top.resolve(UiEnv::appearance(this))), 0.08));
  painter.drawPath(roundedPath(QRectF(rect()), kRadius));
}

}  // namespace crandle::ui
