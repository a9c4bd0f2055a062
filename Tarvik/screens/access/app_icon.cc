/*
 * Finds the icon for a path and keeps it in a process-wide cache. For an app bundle, `iconFileOf`
 * gets the icon's file name from the plist, `bundleIcon` reads the bytes and `icnsImage` picks the
 * largest image within the limits. A step that fails gives no value, and `appIcon` then falls back
 * to the generic icon.
 */
#include "Tarvik/screens/access/app_icon.h"

#include <QBuffer>
#include <QFileIconProvider>
#include <QHash>
#include <QImageReader>
#include <QString>
#include <algorithm>

namespace tarvik::screens {
namespace {

// Enough for one image of the largest allowed side while it decodes.
constexpr int kIconDecodeMiB = 16;

std::size_t iconLookups = 0;

QIcon genericProgramIcon() {
  static const QIcon icon = QFileIconProvider().icon(QAbstractFileIconProvider::File);
  return icon;
}

// The icon file that the bundle's Info.plist names, with ".icns" added when it has no
// extension; none when the plist says nothing usable.
std::optional<rimvale::ItemPath> iconFileOf(const rimvale::ItemPath& bundle,
                                            const rimvale::FileSystem& mac) {
  const rimvale::ItemPath contents = bundle.appending("Contents");
  const auto info = mac.plist(contents.appending("Info.plist"));
  if (!info) return std::nullopt;
  const auto named = info->find("CFBundleIconFile");
  if (named == info->end() || named->second.string() == nullptr) return std::nullopt;
  std::string file = *named->second.string();
  // A name, never a path: the icon lies in Resources.
  if (file.empty() || file.find('/') != std::string::npos || file == "." || file == "..") {
    return std::nullopt;
  }
  // "App" becomes "App.icns" and "App.v2" becomes "App.v2.icns"; only a name already ending so is
  // left as it is.
  if (!file.ends_with(".icns")) file += ".icns";
  return contents.appending("Resources").appending(file);
}

std::optional<QIcon> bundleIcon(const rimvale::ItemPath& bundle, const rimvale::FileSystem& mac) {
  const auto file = iconFileOf(bundle, mac);
  if (!file) return std::nullopt;
  const auto bytes = mac.contents(*file, kIconFileLimit);
  if (!bytes) return std::nullopt;
  const auto image = icnsImage(*bytes);
  if (!image) return std::nullopt;
  return QIcon(QPixmap::fromImage(*image));
}

bool fitsIconSide(const QSize& size) {
  return size.isValid() && size.width() <= kIconSideLimit && size.height() <= kIconSideLimit;
}

}  // namespace

std::optional<QImage> icnsImage(const base::Bytes& bytes) {
  if (bytes.size() > kIconFileLimit) return std::nullopt;
  QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "icns");
  // An image larger than the side limit fails here instead of filling memory.
  reader.setAllocationLimit(kIconDecodeMiB);
  std::optional<QImage> best;
  // A count of 0 still gets one attempt, as the reader starts at the first image.
  const int count = std::max(reader.imageCount(), 1);
  for (int i = 0; i < count; ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    const QSize announced = reader.size();
    // Checked before decoding to spare the work; a size the reader cannot tell comes back invalid,
    // and then the decoded image is measured instead.
    if (announced.isValid() && !fitsIconSide(announced)) continue;
    QImage image = reader.read();
    if (image.isNull() || !fitsIconSide(image.size())) continue;
    // Compares areas: 512 × 512 gives 262144 and 1024 × 1024 gives 1048576, so the second replaces
    // the first. On a tie the earlier image stays.
    if (!best || qint64(image.width()) * image.height() > qint64(best->width()) * best->height()) {
      best = std::move(image);
    }
  }
  return best;
}

// The generic icon is cached like a real one, so a bundle whose icon could not be read is not
// tried again in this process.
QIcon appIcon(const rimvale::ItemPath& path, const rimvale::FileSystem& mac) {
  static QHash<QString, QIcon> cache;
  const QString key = QString::fromStdString(path.string());
  if (const auto found = cache.constFind(key); found != cache.constEnd()) return *found;
  ++iconLookups;
  std::optional<QIcon> icon;
  if (path.name().ends_with(".app")) icon = bundleIcon(path, mac);
  return *cache.insert(key, icon.value_or(genericProgramIcon()));
}

std::size_t appIconLookups() { return iconLookups; }

}  // namespace tarvik::screens
