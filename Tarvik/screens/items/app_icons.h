#ifndef TARVIK_TARVIK_SCREENS_ITEMS_APP_ICONS_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_APP_ICONS_H_

// The own icons of the Mac's apps. A bundle's icon file is read through the model's sources and
// decoded on the model's workers; the images of the bundles asked for last are kept, each under
// the key its file was read with, so that an unchanged file is never read twice and a changed
// one is read again. Main thread only, except `iconImage`.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "RimvaleCore/bundles/bundle_icon.h"
#include "RimvaleCore/files/item_path.h"
#include "base/bytes.h"
#include "base/recent_map.h"

namespace tarvik {
class SharedModel;
}

namespace tarvik::screens {

class AppIcons final : public QObject, public std::enable_shared_from_this<AppIcons> {
  Q_OBJECT

 public:
  // How many bundles' images are kept; the one asked for longest ago goes first.
  static constexpr std::size_t kLimit = 48;
  // A bundle asked for again is looked at again once this long has passed since the last look.
  static constexpr double kRecheckSeconds = 10;
  // The largest side an image is kept at.
  static constexpr int kSide = 128;

  // The icons of the model's Mac: one for each model, made when first asked for, gone with the
  // model.
  static AppIcons& of(const std::shared_ptr<SharedModel>& model);

  explicit AppIcons(std::weak_ptr<SharedModel> model);

  // The bundle's image as last read: null until it is read, and for a bundle without an icon
  // Qt can decode. Looks at the bundle's icon file in the background when it was not looked at
  // within kRecheckSeconds, and tells `changed` when that gives another image.
  QImage icon(const rimvale::ItemPath& bundle);
  // How many bundles are kept.
  std::size_t size() const { return entries_.size(); }

 signals:
  void changed(const QString& bundle);

 private:
  struct Entry {
    std::string key;  // the key of the file `image` was read from
    QImage image;
    double lookedAt = 0;
  };

  void look(const rimvale::ItemPath& bundle, const std::string& known);
  // What a look at the bundle's icon file gave `at`: the file's key and, when its bytes were
  // read, their image (none when they do not decode).
  void arrived(const std::string& bundle, std::string key, bool wasRead,
               std::optional<QImage> image, double at);

  std::weak_ptr<SharedModel> model_;
  base::RecentMap<std::string, Entry> entries_{kLimit};  // by bundle path
  std::set<std::string> looking_;
};

// The image of an icon file for drawing at most `side` wide and high: of the file's images the
// smallest that is at least `side` wide, else the largest, scaled down to `side`. None when Qt
// cannot decode the bytes, or has no ICNS reader. Callable from any thread.
std::optional<QImage> iconImage(const base::Bytes& bytes, int side);

// Keeps one widget's app icon: asks the model's icons for the bundle and repaints the widget
// when the bundle's image changes. Main thread only.
class AppIconHolder {
 public:
  explicit AppIconHolder(QWidget* owner) : owner_(owner) {}
  ~AppIconHolder();
  AppIconHolder(const AppIconHolder&) = delete;
  AppIconHolder& operator=(const AppIconHolder&) = delete;

  // The bundle whose icon the widget shows; none shows none.
  void show(const std::shared_ptr<SharedModel>& model, std::optional<rimvale::ItemPath> bundle);
  // The bundle's image now (null while there is none to draw); asks as `AppIcons::icon` does.
  QImage image();
  const std::optional<rimvale::ItemPath>& bundle() const { return bundle_; }

 private:
  QWidget* owner_;
  std::weak_ptr<SharedModel> model_;
  std::optional<rimvale::ItemPath> bundle_;
  QPointer<AppIcons> watched_;
  QMetaObject::Connection watch_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_APP_ICONS_H_
