/*
 * Checks that a style which puts off reading standard icons still draws them as the application's
 * ordinary style does. The fixture installs the deferring style and keeps a plain style of the
 * same name to compare pictures with. Whether a picture has been read is judged by whether a Qt
 * image format plugin is mapped into the process, a state that belongs to the process and not to
 * one test.
 */
#include "CrandleUI/deferred_icon_style.h"

#include <gtest/gtest.h>
#include <link.h>

#include <QApplication>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <cstring>
#include <memory>

#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

// Walks the shared objects of the process and looks for a path through Qt's imageformats plugin
// folder. The callback returns 0 even after a match, which tells dl_iterate_phdr to go on to the
// next object.
bool imagePluginLoaded() {
  bool loaded = false;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        if (info->dlpi_name && std::strstr(info->dlpi_name, "/imageformats/")) {
          *static_cast<bool*>(found) = true;
        }
        return 0;
      },
      &loaded);
  return loaded;
}

// The deferring style as the application's for one test, and the default one again after.
class DeferredIconStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ensureApplication();
    // QApplication::setStyle deletes the style it replaces, so the name is kept instead of the
    // pointer and plain_ is a separate instance built from it.
    name_ = QApplication::style()->name();
    plain_.reset(QStyleFactory::create(name_));
    QApplication::setStyle(new DeferredIconStyle);
  }
  void TearDown() override { QApplication::setStyle(QStyleFactory::create(name_)); }

  QImage plainPicture(QStyle::StandardPixmap pixmap, int size) const {
    return plain_->standardIcon(pixmap).pixmap(size).toImage();
  }

  QString name_;
  std::unique_ptr<QStyle> plain_;
};

TEST_F(DeferredIconStyleTest, AMenuBarReadsNoPictureUntilItsArrowIsDrawn) {
  // The later check means something only if no plugin was loaded before the menu bar was built.
  ASSERT_FALSE(imagePluginLoaded());
  QMenuBar bar;
  bar.addMenu("File")->addAction("Quit");
  EXPECT_FALSE(imagePluginLoaded());

  const auto* arrow = bar.findChild<QToolButton*>("qt_menubar_ext_button");
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->icon().pixmap(16).toImage(),
            plainPicture(QStyle::SP_ToolBarHorizontalExtensionButton, 16));
}

TEST_F(DeferredIconStyleTest, StandardIconsDrawAsTheApplicationsOwnStyleDrawsThem) {
  for (const QStyle::StandardPixmap pixmap :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_TitleBarCloseButton,
        QStyle::SP_DialogOkButton, QStyle::SP_ArrowBack, QStyle::SP_LineEditClearButton}) {
    SCOPED_TRACE(pixmap);
    const QIcon deferred = QApplication::style()->standardIcon(pixmap);
    // The sizes are asked of the original and the pictures of the copy, so a copied icon has to
    // draw as well.
    const QIcon copy = deferred;
    EXPECT_EQ(deferred.availableSizes(), plain_->standardIcon(pixmap).availableSizes());
    for (const int size : {16, 32}) {
      EXPECT_EQ(copy.pixmap(size).toImage(), plainPicture(pixmap, size));
    }
    // SP_ArrowBack points the other way in a right-to-left layout, so the option has to reach the
    // real style when the picture is finally read.
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    EXPECT_EQ(QApplication::style()->standardIcon(pixmap, &rightToLeft).pixmap(16).toImage(),
              plain_->standardIcon(pixmap, &rightToLeft).pixmap(16).toImage());
  }
}

}  // namespace
}  // namespace crandle::ui
