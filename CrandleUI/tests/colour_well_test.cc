/*
 * Opens one shared colour dialog from two colour wells and checks which bound colour its picks are
 * written to. Pressing a well loads its colour and its alpha setting into the dialog and makes
 * that well the active end of ColorLink; hiding or deleting it clears the link while the dialog
 * stays open. The dialog outlives a single test, so it has to be hidden between them.
 */
#include "CrandleUI/colour_well.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QTest>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::pixelNear;

// Two wells on one stage, each bound to a colour held here: a starts red and offers alpha, b
// starts blue and does not.
struct Wells {
  Wells() : stage(QSize(120, 60)) {
    a = new GlassColorWell("Tint", binding(aColour), true, &stage.root());
    a->setGeometry(QRect(QPoint(10, 10), a->sizeHint()));
    b = new GlassColorWell("Ink", binding(bColour), false, &stage.root());
    b->setGeometry(QRect(QPoint(50, 10), b->sizeHint()));
    stage.show();
  }
  // The dialog is shared by the tests of this process, so one left open would carry over into the
  // next.
  ~Wells() { sharedColorDialog()->hide(); }

  // Both functions hold a reference to the colour, so a test can change the variable directly and
  // the well reads the new value. The variable must outlive their use.
  static ValueBinding<QColor> binding(QColor& colour) {
    return {[&colour] { return colour; }, [&colour](const QColor& now) { colour = now; }};
  }
  static void press(GlassColorWell* well) {
    QTest::mouseClick(well, Qt::LeftButton, {}, well->rect().center());
  }
  // The user picks a colour in the panel.
  static void pick(const QColor& colour) { sharedColorDialog()->setCurrentColor(colour); }

  testing::Stage stage;
  QColor aColour = Qt::red;
  QColor bColour = Qt::blue;
  GlassColorWell* a;
  GlassColorWell* b;
};

TEST(GlassColorWellTest, ThePanelsColoursReachOnlyTheWellOpenedLast) {
  Wells w;
  Wells::press(w.a);
  QColorDialog* panel = sharedColorDialog();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->currentColor(), QColor(Qt::red));
  EXPECT_TRUE(panel->testOption(QColorDialog::ShowAlphaChannel));
  EXPECT_TRUE(panel->testOption(QColorDialog::NoButtons));
  EXPECT_FALSE(panel->isModal());
  Wells::press(w.b);
  // The same dialog is reused, so the alpha option that a switched on has to be switched off again
  // for b.
  EXPECT_FALSE(panel->testOption(QColorDialog::ShowAlphaChannel));
  Wells::pick(Qt::green);
  EXPECT_EQ(w.bColour, QColor(Qt::green));
  EXPECT_EQ(w.aColour, QColor(Qt::red));
  Wells::press(w.a);
  Wells::pick(Qt::yellow);
  EXPECT_EQ(w.aColour, QColor(Qt::yellow));
  EXPECT_EQ(w.bColour, QColor(Qt::green));
}

TEST(GlassColorWellTest, AChangeFromOutsideRedrawsTheSwatchButLeavesThePanel) {
  Wells w;
  Wells::press(w.a);
  // The variable is changed without telling the well, so the next render has to read the binding
  // again. The dialog keeps red until the well is pressed once more.
  w.aColour = QColor(0, 128, 0);
  const QImage image = testing::render(w.stage.root());
  const QPoint centre = w.a->mapTo(&w.stage.root(), w.a->swatchRect().center().toPoint());
  EXPECT_TRUE(pixelNear(image, centre, QColor(0, 128, 0)));
  EXPECT_EQ(sharedColorDialog()->currentColor(), QColor(Qt::red));
  Wells::press(w.a);
  EXPECT_EQ(sharedColorDialog()->currentColor(), QColor(0, 128, 0));
}

TEST(GlassColorWellTest, AHiddenActiveWellReceivesNothingMore) {
  Wells w;
  Wells::press(w.a);
  w.a->hide();
  EXPECT_EQ(ColorLink::active(), nullptr);
  EXPECT_TRUE(sharedColorDialog()->isVisible());
  // With no active well the pick has nowhere to go, so both colours stay as they were.
  Wells::pick(Qt::cyan);
  EXPECT_EQ(w.aColour, QColor(Qt::red));
  EXPECT_EQ(w.bColour, QColor(Qt::blue));
}

TEST(GlassColorWellTest, AWellDestroyedWhileThePanelIsOpenDoesNothing) {
  Wells w;
  Wells::press(w.a);
  // From here on w.a dangles and must not be used. The link has to be cleared too, or the next
  // pick would reach a deleted widget.
  delete w.a;
  EXPECT_EQ(ColorLink::active(), nullptr);
  Wells::pick(Qt::magenta);  // no crash under AddressSanitizer
  EXPECT_EQ(w.aColour, QColor(Qt::red));
}

TEST(GlassColorWellScreenshotTest, TheSwatchIsTheBoundColourInBothAppearances) {
  for (AppearanceMatch match : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const bool dark = match == AppearanceMatch::dark;
    testing::Stage stage(QSize(60, 40), match, Tone{dark ? 0x202020u : 0xFFFFFFu, 1});
    QColor colour(200, 120, 40);
    auto* well = new GlassColorWell("Tint", Wells::binding(colour), false, &stage.root());
    well->setGeometry(QRect(QPoint(10, 7), well->sizeHint()));
    stage.show();
    const QImage image = testing::render(stage.root());
    testing::savePng(image, dark ? "colour-well-dark" : "colour-well-light");
    EXPECT_EQ(well->size(), QSize(26, 26));
    // The well is 26 px square at 10, 7, so its centre is 10 + 13, 7 + 13. Row 7 below is its top
    // edge, and row 9 lies between that edge and the swatch.
    EXPECT_TRUE(pixelNear(image, QPoint(23, 20), colour));
    const QColor background = stage.background();
    const QColor fill = testing::over(colorOf(Surface::control().resolve(match)), background);
    const QColor edge = testing::over(colorOf(Surface::controlStroke().resolve(match)), fill);
    EXPECT_TRUE(pixelNear(image, QPoint(23, 7), edge));
    EXPECT_TRUE(pixelNear(image, QPoint(23, 9), fill));
  }
}

}  // namespace
}  // namespace crandle::ui
