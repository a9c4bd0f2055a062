// The last-scan and new-this-week cards over a real model: texts, the scan button, the old
// fade, and the rows' hand-off to the Startup area.

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/screens/status/last_round.h"
#include "Tarvik/screens/status/new_this_week.h"
#include "Tarvik/screens/tests/status_stage.h"

namespace tarvik::screens {
namespace {

using crandle::ui::AppearanceMatch;

// Feeds the last-scan card and the new-this-week card with scans and lists of known age, then
// checks their texts, rows and buttons. This one moment stamps each scan and is the week list's
// present, so ages are exact offsets from it. LastRound reads lastScan and scanPhase from the
// model, and tests that depend on age set the fixture's clock before they publish a scan.
// NewThisWeek takes its list in the constructor and writes the user's choice back to the model.
// add() stacks a card and shows the stage, and the last suite checks rendered pixels in both
// appearances.
constexpr double kScanAt = 800'000'000;

// areas and places run in parallel: the same index in both describes one place. The second place,
// when there is one, reports 2 finds and the others 12 checked files.
LastScan quickScanOf(std::size_t places) {
  LastScan last{.plan = ScanPlan::quick(),
                .at = base::Date(kScanAt),
                .matched = 0,
                .areas = {},
                .places = {}};
  const ScanArea::Kind kinds[] = {ScanArea::Kind::downloads, ScanArea::Kind::desktop,
                                  ScanArea::Kind::launch,    ScanArea::Kind::appSupport,
                                  ScanArea::Kind::helpers,   ScanArea::Kind::home};
  for (std::size_t i = 0; i < places; ++i) {
    // The index wraps, so more than six places would repeat kinds instead of reading past the
    // array.
    last.areas.push_back(ScanArea{kinds[i % 6], {}});
    last.places.push_back(i == 1 ? ScanReport::Place::found(2) : ScanReport::Place::checked(12));
  }
  return last;
}

StartupList weekList(int count) {
  StartupList list{};
  list.now = base::Date(kScanAt);
  for (int i = 0; i < count; ++i) {
    StartupItem item = tarvik::testing::agent("/Users/u/Library/LaunchAgents/com.week" +
                                              std::to_string(i) + ".plist");
    // Entry 0 was added one hour before now, entry 5 six hours before, so the list runs newest
    // first and these small lists stay well inside the week.
    item.added = list.now.addingSeconds(-3600.0 * (i + 1));
    list.entries.push_back(testing::entryAt(i == 0 ? Level::unusual : Level::normal, item));
  }
  return list;
}

class StatusScanWeekTest : public testing::StatusStage {
 protected:
  explicit StatusScanWeekTest(AppearanceMatch appearance = AppearanceMatch::light)
      : StatusStage(QSize(640, 300), appearance) {}

  void add(QWidget* card) {
    stack(card);
    stage_.show();
  }
};

TEST_F(StatusScanWeekTest, NoScanOffersQuickScan) {
  auto* card = new LastRound(model_, &stage_.root());
  add(card);
  EXPECT_EQ(card->when()->text(), "No scan since Tarvik opened.");
  EXPECT_EQ(card->places(), nullptr);
  EXPECT_EQ(card->scanButton()->text(), "Quick Scan");
  EXPECT_TRUE(card->scanButton()->isEnabled());
}

TEST_F(StatusScanWeekTest, OldScanFadesOnlyThePlaces) {
  *now = base::Date(kScanAt + 86'400);
  // The scan is exactly 86,400 s old here, which does not yet count as over a day; one second more
  // does.
  model_->lastScan.set(quickScanOf(6));
  auto* card = new LastRound(model_, &stage_.root());
  add(card);
  EXPECT_EQ(card->oldNote(), nullptr);
  EXPECT_FALSE(card->faded());
  // Six places were scanned, but the card shows four rows.
  ASSERT_EQ(card->placeRows().size(), 4u);
  *now = base::Date(kScanAt + 86'401);
  // Publishing the scan again after moving the clock gives the card an occasion to work out the
  // age anew.
  model_->lastScan.set(quickScanOf(6));
  ASSERT_NE(card->oldNote(), nullptr);
  EXPECT_EQ(card->oldNote()->text(), "Over a day old. Files may have changed since.");
  EXPECT_TRUE(card->faded());
  EXPECT_EQ(card->scanButton()->text(), "Scan Again");
}

TEST_F(StatusScanWeekTest, ScanAgainIsOffWhileAScanRuns) {
  model_->lastScan.set(quickScanOf(2));
  model_->scanPhase.set(
      ScanPhase{ScanPhase::Running{ScanProgress(true, std::nullopt, {}, {}, {})}});
  auto* card = new LastRound(model_, &stage_.root());
  add(card);
  EXPECT_FALSE(card->scanButton()->isEnabled());
  // A default phase means no scan is running; the button must come back on the same card.
  model_->scanPhase.set(ScanPhase{});
  EXPECT_TRUE(card->scanButton()->isEnabled());
}

TEST_F(StatusScanWeekTest, PlacesShareTheWidthWhenTheyDoNotFit) {
  model_->lastScan.set(quickScanOf(5));
  auto* card = new LastRound(model_, &stage_.root());
  add(card);
  // Five places do not fit side by side on the 640-pixel stage, but do at 1400.
  EXPECT_TRUE(card->compact());
  stage_.root().resize(1400, 300);
  // The new width reaches the card through events, so they must run before compact() is read.
  QCoreApplication::processEvents();
  EXPECT_FALSE(card->compact());
}

TEST_F(StatusScanWeekTest, EmptyWeekShowsOnlyItsSentence) {
  auto* card = new NewThisWeek(model_, weekList(0), &stage_.root());
  add(card);
  ASSERT_NE(card->empty(), nullptr);
  EXPECT_EQ(card->empty()->text(), "Nothing new started by itself this week.");
  EXPECT_EQ(card->footer(), nullptr);
  EXPECT_TRUE(card->rows().empty());
}

TEST_F(StatusScanWeekTest, RowOpensStartupOnThatEntrySeeStartupKeepsTheChoice) {
  const StartupList list = weekList(6);
  // The model and the card get the same list, so the path of the clicked row is found in both.
  model_->startup.set(list);
  auto* card = new NewThisWeek(model_, list, &stage_.root());
  add(card);
  // Six entries, five rows: the sixth is only counted in the footer.
  ASSERT_EQ(card->rows().size(), 5u);
  EXPECT_EQ(card->footer()->text(), "Showing 5 of 6 set to start by themselves this week.");
  QTest::mouseClick(card->rows()[2], Qt::LeftButton);
  EXPECT_EQ(*model_->filter, StartupList::Filter::new_);
  EXPECT_EQ(*model_->area, Area::startup);
  EXPECT_EQ(model_->rows->current(), "/Users/u/Library/LaunchAgents/com.week2.plist");
  // Goes back to the status screen first, so that the next click has a change of area to make.
  model_->area.set(Area::status);
  QTest::mouseClick(card->seeStartup(), Qt::LeftButton);
  EXPECT_EQ(*model_->area, Area::startup);
  EXPECT_EQ(model_->rows->current(), "/Users/u/Library/LaunchAgents/com.week2.plist");
}

TEST_F(StatusScanWeekTest, ALongNameReadFromTheMacCannotStretchItsRow) {
  StartupList list = weekList(2);
  // A run of 300 letters without a space has no word break, so wrapping must cut inside the word.
  list.entries[1].item.label = std::string(300, 'n');
  // With no program the row is named by its label, which the search below relies on.
  list.entries[1].item.program.reset();
  auto* card = new NewThisWeek(model_, list, &stage_.root());
  add(card);
  ASSERT_EQ(card->rows().size(), 2u);
  const crandle::ui::PlainText* name = nullptr;
  for (const QWidget* child : card->rows()[1]->findChildren<QWidget*>()) {
    const auto* text = dynamic_cast<const crandle::ui::PlainText*>(child);
    if (text != nullptr && text->text() == QString(300, 'n')) name = text;
  }
  ASSERT_NE(name, nullptr);
  // Measured at the width the layout really gave; the name stops at three lines however long it
  // is.
  EXPECT_EQ(name->lines(name->width()).size(), 3);
  EXPECT_LT(card->rows()[1]->height(), 3 * card->rows()[0]->height());
}

class StatusScanWeekLookTest : public StatusScanWeekTest,
                               public ::testing::WithParamInterface<AppearanceMatch> {
 protected:
  StatusScanWeekLookTest() : StatusScanWeekTest(GetParam()) {}
};

TEST_P(StatusScanWeekLookTest, OldPlacesAreGreyAndTheHeaderKeepsItsInk) {
  *now = base::Date(kScanAt + 2 * 86'400);
  model_->lastScan.set(quickScanOf(3));
  auto* card = new LastRound(model_, &stage_.root());
  add(card);
  // Stacked under the first card, so the saved picture shows both.
  add(new NewThisWeek(model_, weekList(2), &stage_.root()));
  const QImage image = crandle::ui::testing::render(stage_.root());
  crandle::ui::testing::savePng(image, QString("status-scan-week-") + lookName(GetParam()));
  const QRect places(card->places()->mapTo(&stage_.root(), QPoint(0, 0)), card->places()->size());
  // Faded pixels carry no more colour than the card's own fill under them.
  const auto chroma = [](const QColor& pixel) {
    // The spread between the channels: 0 for a pure grey, 20 for (200, 180, 190).
    return std::max({pixel.red(), pixel.green(), pixel.blue()}) -
           std::min({pixel.red(), pixel.green(), pixel.blue()});
  };
  // Sampled near the left edge at mid-height, where the card's fill has to show rather than a
  // glyph.
  const int fill = chroma(image.pixelColor(places.left() + 6, places.center().y()));
  int most = 0;
  // The margin of 4 pixels keeps the area's edges out of the measurement.
  for (int y = places.top() + 4; y < places.bottom() - 4; ++y) {
    for (int x = places.left() + 4; x < places.right() - 4; ++x) {
      most = std::max(most, chroma(image.pixelColor(x, y)));
    }
  }
  // The 2 leaves room for rounding in blending.
  EXPECT_LE(most, fill + 2);
  // The header's old note keeps its ink.
  const QRect note(card->oldNote()->mapTo(&stage_.root(), QPoint(0, 0)), card->oldNote()->size());
  // Both start at the wrong end of the range, so the first pixel sets them both.
  int darkest = 255, lightest = 0;
  // One row of pixels through the middle of the note is enough, as it crosses the letters'
  // strokes.
  for (int x = note.left(); x < note.right(); ++x) {
    const int grey = qGray(image.pixel(x, note.center().y()));
    darkest = std::min(darkest, grey);
    lightest = std::max(lightest, grey);
  }
  // A spread, not a direction, so the same limit holds for dark text on light and light text on
  // dark.
  EXPECT_GT(lightest - darkest, 150);
}

INSTANTIATE_TEST_SUITE_P(Looks, StatusScanWeekLookTest,
                         ::testing::Values(AppearanceMatch::light, AppearanceMatch::dark));

}  // namespace
}  // namespace tarvik::screens
