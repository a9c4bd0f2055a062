/*
 * Renders a section label on a test stage and compares it, pixel for pixel, with the same capitals
 * painted by hand over the stage's background.
 */
#include "CrandleUI/section_label.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

using testing::colorOf;

TEST(SectionLabelTest, DrawsItsTextInCapitals) {
  testing::Stage stage(QSize(200, 30));
  auto* label = new SectionLabel("Startup items", &stage.root());
  label->resize(label->sizeHint());
  stage.show();
  EXPECT_EQ(label->shownText(), "STARTUP ITEMS");
  const QImage drawn = testing::render(*label);
  testing::savePng(drawn, "section-label");
  QImage expected(drawn.size(), QImage::Format_ARGB32_Premultiplied);
  expected.fill(stage.background());
  {
    QPainter painter(&expected);
    painter.setFont(label->font());
    painter.setPen(colorOf(Ink::tertiary().light));
    painter.drawText(expected.rect(), Qt::AlignLeft | Qt::AlignVCenter, "STARTUP ITEMS");
  }
  // QImage equality also compares the pixel format, so the premultiplied canvas is converted
  // first; equal colours in two formats would still count as different.
  EXPECT_EQ(drawn, expected.convertToFormat(QImage::Format_ARGB32));
}

}  // namespace
}  // namespace crandle::ui
