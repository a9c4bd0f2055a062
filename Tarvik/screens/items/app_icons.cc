/*
 * Finds, decodes and remembers the icon images of app bundles, and hands them to widgets. A
 * widget's holder asks the cache of its model, which answers at once with what it has and, when
 * that is absent or old, sends a look to a worker. The worker reads and decodes, then posts the
 * outcome to the main loop, where the entry is updated and a signal goes out if the picture
 * differs. The holder hears the signal and repaints its widget, which can then ask again and get
 * the new image.
 */
#include "Tarvik/screens/items/app_icons.h"

#include <QBuffer>
#include <QImageReader>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "Tarvik/model/areas/shared_model.h"

namespace tarvik::screens {
namespace {

// Images larger than this (in MiB while decoding) fail instead of filling memory; enough for
// the 1024 × 1024 image an icon file holds at most.
constexpr int kDecodeMiB = 8;

bool readsIcns() {
  static const bool reads = QImageReader::supportedImageFormats().contains("icns");
  return reads;
}

// Of two decoded images, the one to keep for drawing at `side`.
bool better(const QImage& image, const QImage& best, int side) {
  if (best.isNull()) return true;
  const bool fits = image.width() >= side;
  const bool bestFits = best.width() >= side;
  // At side 128 with widths 64, 256 and 512, 256 wins: it fits where 64 does not, and is the
  // smaller of the two that fit. With only 16 and 64, neither fits and 64 wins.
  if (fits != bestFits) return fits;
  return fits ? image.width() < best.width() : image.width() > best.width();
}

}  // namespace

std::optional<QImage> iconImage(const base::Bytes& bytes, int side) {
  // Wraps the bytes without copying them, so they must stay in place until the reader is done;
  // both live within this call.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(kDecodeMiB);
  QImage best;
  // A count of 0 or less can also mean that the format does not tell, so one read is tried
  // regardless.
  const int count = std::max(reader.imageCount(), 1);
  for (int i = 0; i < count; ++i) {
    // The reader starts at the first image, so only later ones need a jump. A failed jump ends the
    // search with the best image so far.
    if (i > 0 && !reader.jumpToImage(i)) break;
    QImage image = reader.read();
    if (!image.isNull() && better(image, best, side)) best = std::move(image);
  }
  if (best.isNull()) return std::nullopt;
  // Only shrinks, keeping the proportions: 256 × 128 at side 128 becomes 128 × 64, while a 64 × 64
  // image stays as it is.
  if (best.width() > side || best.height() > side) {
    best = best.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return best.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

AppIcons& AppIcons::of(const std::shared_ptr<SharedModel>& model) {
  struct Made {
    std::weak_ptr<SharedModel> model;
    std::shared_ptr<AppIcons> icons;
  };
  // Never destroyed: widgets may ask while static objects go.
  static auto* made = new std::vector<Made>;
  std::erase_if(*made, [](const Made& one) { return one.model.expired(); });
  for (const Made& one : *made) {
    // Neither owner coming before the other means the same model. Comparing owners, not addresses,
    // keeps a new model at a reused address apart from an old one.
    if (!one.model.owner_before(model) && !model.owner_before(one.model)) return *one.icons;
  }
  // The vector may move its elements as it grows, but the icons stay put behind their shared_ptr,
  // so references given out earlier still hold. `look` also needs that shared ownership for
  // weak_from_this().
  made->push_back({model, std::make_shared<AppIcons>(model)});
  return *made->back().icons;
}

AppIcons::AppIcons(std::weak_ptr<SharedModel> model) : model_(std::move(model)) {}

QImage AppIcons::icon(const rimvale::ItemPath& bundle) {
  const auto model = model_.lock();
  if (!model || !model->sources.appIcon || !readsIcns()) return {};
  const std::string name = bundle.string();
  const Entry* entry = entries_.find(name);
  const bool due = !entry || model->loop().uptime() - entry->lookedAt >= kRecheckSeconds;
  // The insert succeeds only when no look at this bundle is under way, so repeated paints start
  // just one. The key already held goes along for the read to compare with.
  if (due && looking_.insert(name).second) look(bundle, entry ? entry->key : std::string());
  return entry ? entry->image : QImage();
}

void AppIcons::look(const rimvale::ItemPath& bundle, const std::string& known) {
  const auto model = model_.lock();
  MainLoop& loop = model->loop();
  model->workers().run(
      [self = weak_from_this(), &loop, read = model->sources.appIcon, bundle, known] {
        rimvale::BundleIcon found = read(bundle, known);
        std::optional<QImage> image;
        if (found.bytes) image = iconImage(*found.bytes, kSide);
        loop.post([self, &loop, bundle = bundle.string(), key = std::move(found.key),
                   wasRead = found.bytes.has_value(), image = std::move(image)]() mutable {
          // The icons may have gone while the worker was busy; the outcome is then dropped.
          if (const auto icons = self.lock()) {
            icons->arrived(bundle, std::move(key), wasRead, std::move(image), loop.uptime());
          }
        });
      });
}

void AppIcons::arrived(const std::string& bundle, std::string key, bool wasRead,
                       std::optional<QImage> image, double at) {
  // Cleared before the early return below, or an unchanged file would never be looked at again.
  looking_.erase(bundle);
  Entry* entry = entries_.find(bundle);
  // A bundle without an image gets an entry too, so that it also waits out kRecheckSeconds.
  if (!entry) entry = &entries_.store(bundle, Entry{});
  entry->lookedAt = at;
  // No bytes under the same key means nothing new: the image stays and only the time is renewed.
  // No bytes under another key clears the image.
  if (!wasRead && key == entry->key) return;
  QImage next = image.value_or(QImage());
  entry->key = std::move(key);
  // Compared before the move below replaces the old image. A new key with equal pixels repaints
  // nothing.
  const bool differs = next != entry->image;
  entry->image = std::move(next);
  if (differs) emit changed(QString::fromStdString(bundle));
}

// The connection is bound to the owner but its lambda uses this holder, which as a member of the
// owner goes before the owner's QObject part.
AppIconHolder::~AppIconHolder() { QObject::disconnect(watch_); }

void AppIconHolder::show(const std::shared_ptr<SharedModel>& model,
                         std::optional<rimvale::ItemPath> bundle) {
  model_ = model;
  bundle_ = std::move(bundle);
  AppIcons* icons = model ? &AppIcons::of(model) : nullptr;
  // `watched_` turns null when its icons are destroyed, so new icons at the same address still get
  // a connection.
  if (icons != watched_) {
    QObject::disconnect(watch_);
    watched_ = icons;
    if (icons) {
      watch_ = QObject::connect(icons, &AppIcons::changed, owner_, [this](const QString& which) {
        if (bundle_ && which.toStdString() == bundle_->string()) owner_->update();
      });
    }
  }
  // Asked now, so that the read starts before the first paint.
  image();
}

QImage AppIconHolder::image() {
  if (!bundle_) return {};
  const auto model = model_.lock();
  if (!model) return {};
  return AppIcons::of(model).icon(*bundle_);
}

}  // namespace tarvik::screens
