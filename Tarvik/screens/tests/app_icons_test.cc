// The apps' own icons over a Mac folder on disk, read as a mounted Mac is: which bundles give
// their icon and which the fallback, that an unchanged icon file is read once and a changed one
// again, that the kept icons are bounded, and the rows that draw an app's icon.

#include "Tarvik/screens/items/app_icons.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <string>

#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/screens/items/item_tile.h"
#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"
#include "Tarvik/screens/scan/finding_row.h"
#include "Tarvik/screens/scan/symbol_tile.h"
#include "Tarvik/screens/startup/startup_row.h"
#include "Tarvik/screens/tests/icns_file.h"
#include "demo/demo_icons.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik::screens {
namespace {

using crandle::ui::AppearanceMatch;
using rimvale::ItemPath;
using testing::icnsOf;

// An Info.plist naming `iconFile` in CFBundleIconFile, or no icon file when it is empty.
std::string infoPlist(const std::string& iconFile) {
  std::string keys = "<key>CFBundleIdentifier</key><string>com.example.app</string>";
  if (!iconFile.empty()) keys += "<key>CFBundleIconFile</key><string>" + iconFile + "</string>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + keys +
         "</dict></plist>";
}

class AppIconsTest : public ::testing::Test, protected tarvik::testing::ModelFixture {
 protected:
  AppIconsTest() : disk_(rimvale::DiskFileSystem::mountedMac(mac_.path())) {
    sources.appIcon = [this](const ItemPath& bundle, const std::string& known) {
      rimvale::BundleIcon read = rimvale::readBundleIcon(*disk_, bundle, known);
      if (read.bytes) ++reads_;
      return read;
    };
    model_ = makeForScreens();
  }

  // The bundle /Applications/<name>.app with an Info.plist naming `iconFile`.
  static std::string bundleOf(const std::string& name) { return "Applications/" + name + ".app"; }
  void app(const std::string& name, const std::string& iconFile) {
    mac_.file(bundleOf(name) + "/Contents/Info.plist", infoPlist(iconFile));
  }
  void resource(const std::string& name, const std::string& file, const std::string& bytes) {
    mac_.file(bundleOf(name) + "/Contents/Resources/" + file, bytes);
  }

  // The app's icon once what its asking started has arrived.
  QImage iconOf(const std::string& name) {
    const ItemPath bundle("/" + bundleOf(name));
    AppIcons::of(model_).icon(bundle);
    loop.runUntilIdle();
    return AppIcons::of(model_).icon(bundle);
  }
  static QColor centreOf(const QImage& image) {
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
  }

  platform::testing::TemporaryFolder mac_;
  platform::testing::TemporaryFolder outside_;
  std::shared_ptr<rimvale::DiskFileSystem> disk_;
  std::shared_ptr<ScreensModel> model_;
  int reads_ = 0;
};

TEST_F(AppIconsTest, BundlesGiveTheirOwnIconOrNone) {
  outside_.file("Stolen.icns", icnsOf(Qt::red));
  outside_.file("Resources/Moved.icns", icnsOf(Qt::red));
  app("Painted", "Painted");
  resource("Painted", "Painted.icns", icnsOf(Qt::red));
  app("Named", "Named.icns");
  resource("Named", "Named.icns", icnsOf(Qt::green));
  app("Plain", "");
  resource("Plain", "AppIcon.icns", icnsOf(Qt::red));
  app("Damaged", "Damaged");
  // An entry that says it is longer than the file, holding no picture.
  resource("Damaged", "Damaged.icns",
           std::string("icns\0\0\0\x40ic07\0\0\0\x38", 16) + "not a picture");
  app("Climbing", "../../Painted/Contents/Resources/Painted");
  app("Escaping", "Stolen");
  mac_.link(bundleOf("Escaping") + "/Contents/Resources/Stolen.icns", outside_.at("Stolen.icns"));
  app("Moved", "Moved");
  mac_.link(bundleOf("Moved") + "/Contents/Resources", outside_.at("Resources"));
  app("Huge", "Huge");
  resource("Huge", "Huge.icns", icnsOf(Qt::red) + std::string(rimvale::BundleIcon::kLimit, '\0'));

  const struct {
    const char* name;
    QColor centre;  // invalid: no icon of its own
  } cases[] = {
      {"Painted", Qt::red},                         // ".icns" added to a name without an extension
      {"Named", Qt::green},   {"Plain", QColor()},  // no CFBundleIconFile
      {"Damaged", QColor()},                        // bytes Qt cannot decode
      {"Climbing", QColor()},                       // a name that climbs out of Resources
      {"Escaping", QColor()},                       // a link to a file outside the Mac folder
      {"Moved", QColor()},    // Resources a link to a folder outside the Mac folder
      {"Huge", QColor()},     // larger than the limit
      {"Missing", QColor()},  // no bundle at all
  };
  for (const auto& one : cases) {
    EXPECT_EQ(centreOf(iconOf(one.name)), one.centre) << one.name;
  }
  EXPECT_EQ(iconOf("Painted").width(), AppIcons::kSide);
}

TEST_F(AppIconsTest, AnUnchangedFileIsReadOnceAndAChangedOneAgain) {
  app("Painted", "Painted");
  resource("Painted", "Painted.icns", icnsOf(Qt::red));
  QSignalSpy changed(&AppIcons::of(model_), &AppIcons::changed);
  EXPECT_EQ(centreOf(iconOf("Painted")), QColor(Qt::red));
  EXPECT_EQ(reads_, 1);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.front().front().toString(), "/Applications/Painted.app");

  // Asked again soon, and again once it is due for a look but unchanged: no read, no change.
  EXPECT_EQ(centreOf(iconOf("Painted")), QColor(Qt::red));
  loop.advance(AppIcons::kRecheckSeconds);
  EXPECT_EQ(centreOf(iconOf("Painted")), QColor(Qt::red));
  EXPECT_EQ(reads_, 1);
  EXPECT_EQ(changed.count(), 1);

  // Written anew: read again once due, and told.
  resource("Painted", "Painted.icns", icnsOf(Qt::blue));
  EXPECT_EQ(centreOf(iconOf("Painted")), QColor(Qt::red)) << "not due yet";
  loop.advance(AppIcons::kRecheckSeconds);
  EXPECT_EQ(centreOf(iconOf("Painted")), QColor(Qt::blue));
  EXPECT_EQ(reads_, 2);
  EXPECT_EQ(changed.count(), 2);

  // Damaged in place: the generic face again.
  resource("Painted", "Painted.icns", "icns");
  loop.advance(AppIcons::kRecheckSeconds);
  EXPECT_TRUE(iconOf("Painted").isNull());
  EXPECT_EQ(changed.count(), 3);
}

TEST_F(AppIconsTest, OnlyTheBundlesAskedForLastAreKept) {
  app("Painted", "Painted");
  resource("Painted", "Painted.icns", icnsOf(Qt::red, 16));
  iconOf("Painted");
  for (std::size_t i = 0; i < AppIcons::kLimit; ++i) iconOf("Other " + std::to_string(i));
  EXPECT_EQ(AppIcons::of(model_).size(), AppIcons::kLimit);
  // The first one went first, so it is read again.
  EXPECT_EQ(centreOf(iconOf("Painted")), QColor(Qt::red));
  EXPECT_EQ(reads_, 2);
}

TEST_F(AppIconsTest, AStartupRowDrawsItsAppsIcon) {
  const QColor teal(0x14, 0x91, 0x7F);
  app("Painted", "Painted");
  resource("Painted", "Painted.icns", icnsOf(teal));
  StartupItem owned = tarvik::testing::agent();
  owned.owner = Owner{.kind = Owner::Kind::app,
                      .name = "Painted",
                      .path = ItemPath("/Applications/Painted.app"),
                      .how = Owner::How::inside};
  const StartupEntry withIcon = testing::entryAt(Level::normal, owned);
  // A known entry keeps its warning, whatever its app looks like.
  const StartupEntry known = testing::entryAt(Level::known, owned);
  StartupList list{};
  for (const auto appearance : {AppearanceMatch::light, AppearanceMatch::dark}) {
    crandle::ui::testing::Stage stage(QSize(480, 120), appearance,
                                      appearance == AppearanceMatch::dark
                                          ? crandle::ui::Tone{0x1E1E22, 1}
                                          : crandle::ui::Tone{0xFFFFFF, 1});
    auto* first = new StartupRow(list, withIcon, false, nullptr, &stage.root());
    auto* second = new StartupRow(list, known, false, nullptr, &stage.root());
    first->showIcons(model_);
    second->showIcons(model_);
    first->setGeometry(0, 0, 460, first->sizeHint().height());
    second->setGeometry(0, 60, 460, second->sizeHint().height());
    stage.show();
    loop.runUntilIdle();
    const QImage image = crandle::ui::testing::render(stage.root());
    crandle::ui::testing::savePng(image,
                                  QString("startup-row-app-icon-") +
                                      (appearance == AppearanceMatch::dark ? "dark" : "light"));
    const auto tileCentre = [](const StartupRow* row) {
      return row->tile().geometry().translated(row->pos()).center();
    };
    EXPECT_TRUE(crandle::ui::testing::pixelNear(image, tileCentre(first), teal, 4));
    EXPECT_FALSE(crandle::ui::testing::pixelNear(image, tileCentre(second), teal, 40));
    EXPECT_TRUE(second->tile().appIcon().isNull());
  }
}

TEST_F(AppIconsTest, AFindingInsideAnAppShowsThatAppsIcon) {
  app("Painted", "Painted");
  resource("Painted", "Painted.icns", icnsOf(Qt::red));
  crandle::ui::testing::Stage stage(QSize(480, 60));
  auto* row = new FindingRow(&stage.root(), model_, [](const std::string&) {});
  const auto finding = [](const char* path) {
    return FileFinding{.path = ItemPath(path), .hits = {}, .bytes = 1, .partial = false};
  };
  row->fill(finding("/Applications/Painted.app/Contents/MacOS/Painted"), 0, false, true, false);
  loop.runUntilIdle();
  EXPECT_EQ(centreOf(row->tile().appIcon()), QColor(Qt::red));
  // Filled again with a file in no app: the document tile.
  row->fill(finding("/Users/ann/Downloads/Install.command"), 0, false, true, false);
  loop.runUntilIdle();
  EXPECT_TRUE(row->tile().appIcon().isNull());
}

// The demo Mac's icons: each size decodes, opaque colour in the middle, clear corners, white
// ring between.
TEST(DemoIconTest, EverySizeDecodesAsDrawn) {
  const std::string file = demo::demoIcon(0x14917F);
  const base::Bytes bytes = base::bytesOf(file);
  for (const int side : {16, 32, 128}) {
    const std::optional<QImage> image = iconImage(bytes, side);
    ASSERT_TRUE(image) << side;
    EXPECT_EQ(image->size(), QSize(side, side));
    EXPECT_EQ(image->pixelColor(side / 2, side / 2), QColor(0x14, 0x91, 0x7F)) << side;
    EXPECT_EQ(image->pixelColor(0, 0).alpha(), 0) << side;
    if (side >= 32) {
      EXPECT_EQ(image->pixelColor(side / 2, side * 3 / 10), QColor(Qt::white));
    }
  }
  EXPECT_LT(file.size(), 24'000u);
}

}  // namespace
}  // namespace tarvik::screens
