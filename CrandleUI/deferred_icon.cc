/*
 * Wraps an icon-making function in a QIconEngine that calls it at the first request and answers
 * from the result afterwards. Requests for pictures, sizes or nullness pass through icon(), which
 * fills a shared record. Clones point to that same record, so whichever is used first makes the
 * icon for the rest.
 */
#include "CrandleUI/deferred_icon.h"

#include <QIconEngine>
#include <memory>
#include <optional>
#include <utility>

namespace crandle::ui {
namespace {

// An icon made by `make` on its first use, and that icon from then on.
class DeferredIcon final : public QIconEngine {
 public:
  explicit DeferredIcon(std::function<QIcon()> make)
      : made_(std::make_shared<Made>(Made{.make = std::move(make), .icon = std::nullopt})) {}

  QIconEngine* clone() const override { return new DeferredIcon(made_); }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  // Even this question makes the icon, since the answer depends on it.
  bool isNull() override { return icon().isNull(); }

 private:
  struct Made {
    std::function<QIcon()> make;
    std::optional<QIcon> icon;
  };
  explicit DeferredIcon(std::shared_ptr<Made> made) : made_(std::move(made)) {}

  const QIcon& icon() {
    // A null icon is stored too, so `make` isn't called again after an empty result.
    if (!made_->icon) made_->icon = made_->make();
    return *made_->icon;
  }

  std::shared_ptr<Made> made_;
};

}  // namespace

QIcon deferredIcon(std::function<QIcon()> make) { return QIcon(new DeferredIcon(std::move(make))); }

}  // namespace crandle::ui
