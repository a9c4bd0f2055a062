// The scan area driven with keys, clicks and drops over the real model on its manual loop:
// the start choices, the rounds while running and done, the findings with their detail, the
// clean and held-done results, each drawn light and dark.

#include "Tarvik/screens/scan/scan_view.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QMimeData>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>
#include <filesystem>
#include <tuple>

#include "CrandleUI/action_bar.h"
#include "CrandleUI/done_card.h"
#include "CrandleUI/empty_state.h"
#include "CrandleUI/fade_picture.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/rolling_number.h"
#include "CrandleUI/state_symbol.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/tick_box.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/model/tests/hold_fixture.h"
#include "Tarvik/screens/items/mono_text.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/logic/item_looks.h"
#include "Tarvik/screens/main/main_view.h"
#include "Tarvik/screens/scan/finding_detail.h"
#include "Tarvik/screens/scan/finding_row.h"
#include "Tarvik/screens/scan/findings.h"
#include "Tarvik/screens/scan/held_done.h"
#include "Tarvik/screens/scan/place_row.h"
#include "Tarvik/screens/scan/rounds.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::AppearanceMatch;
using crandle::ui::testing::colorOf;
using crandle::ui::testing::over;
using rimvale::ItemPath;

// The Mac's root as the tests write host paths. The drop test and most findings use paths below
// it.
constexpr const char* kScanMac = "/mac";
// The looks a test loops over when it draws its page both light and dark.
constexpr AppearanceMatch kScanLooks[] = {AppearanceMatch::light, AppearanceMatch::dark};

// Keeps copied text in a member, so a test can read what a copy button wrote without using the
// desktop's clipboard.
class ScanPasteboard final : public crandle::ui::Pasteboard {
 public:
  void setText(const QString& text) override { copied = text; }
  QString text() const override { return copied; }
  QString copied;
};

// The union of the regions painted in `window`, in its coordinates, while alive.
class PaintedRegion final : public QObject {
 public:
  // A filter on the application sees the paint events of widgets at any depth, with no need to
  // install one on each. Only the address of `window` is kept, so the window must outlive this
  // object.
  explicit PaintedRegion(const QWidget& window) : window_(&window) {
    QApplication::instance()->installEventFilter(this);
  }
  ~PaintedRegion() override { QApplication::instance()->removeEventFilter(this); }
  const QRegion& region() const { return region_; }

 protected:
  // Returns false on both paths, so painting goes on as usual and the object just listens.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    const auto* widget = static_cast<QWidget*>(watched);
    // Other windows are left out. The event's region is in the widget's own coordinates and is
    // moved to the window's: a 10 by 10 paint at the corner of a widget placed at (50, 80) is
    // added as 10 by 10 at (50, 80).
    if (widget->window() == window_)
      region_ += static_cast<QPaintEvent*>(event)->region().translated(
          widget->mapTo(window_, QPoint(0, 0)));
    return false;
  }

 private:
  const QWidget* window_;
  QRegion region_;
};

// `widget`'s rectangle in its window's coordinates.
QRect inWindow(const QWidget& widget) {
  return QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
}

// A small finding that was read whole, with one rule hit unless the test passes its own. Tests
// that need another shape change the fields afterwards, as the detail test does with `partial`.
FileFinding scanFinding(const std::string& path,
                        std::vector<RuleHit> hits = {
                            RuleHit{.rule = "MacOS_Trojan_X", .family = "Trojan X"}}) {
  return FileFinding{
      .path = ItemPath(path), .hits = std::move(hits), .bytes = 10, .partial = false};
}

// The scan view of `model` in a stage of the main window's opening size, shown and active.
// Host paths below /mac are the Mac's own (the demo layout).
std::pair<std::unique_ptr<crandle::ui::testing::Stage>, ScanView*> showScanView(
    const std::shared_ptr<TarvikModel>& model, std::shared_ptr<crandle::ui::Pasteboard> pasteboard,
    AppearanceMatch look) {
  const QSize size(980, 640);
  const crandle::ui::Tone background = look == AppearanceMatch::dark
                                           ? crandle::ui::Tone{0x1E1E22, 1}
                                           : crandle::ui::Tone{0xFFFFFF, 1};
  auto stage = std::make_unique<crandle::ui::testing::Stage>(size, look, background);
  // The stage's root is the view's parent and owns it, so the plain pointer returned below is good
  // only while the stage lives.
  auto* view = new ScanView(
      model,
      [](const std::string& host) -> std::optional<std::string> {
        // The slash is part of the test, so "/mac/Users/u/a.sh" is taken while "/machine/x" and
        // "/mac" itself are not. The path comes back unchanged, which is why plans made from drops
        // still start with /mac.
        if (host.starts_with(std::string(kScanMac) + "/")) return host;
        return std::nullopt;
      },
      std::move(pasteboard), &stage->root());
  view->setGeometry(0, 0, size.width(), size.height());
  stage->show();
  // Keys go to the widget with focus, and focus needs an active window.
  stage->root().activateWindow();
  return {std::move(stage), view};
}

// The scan source is replaced by one that reads no files: it notes what it was asked for and
// answers with `report`. Tests set up the report and the flags, then either run a scan through the
// model or set the model's phase by hand to reach a moment that such an immediate scan would pass
// over.
class ScanViewTest : public ::testing::Test, protected tarvik::testing::ModelFixture {
 protected:
  ScanViewTest() {
    sources.roots = rimvale::Roots::fixture(ItemPath(kScanMac));
    // Runs when the model scans, not when it is assigned, so it uses `report` and `perArea` as
    // they stand at that time. It answers with a copy and leaves the test's own report as it was.
    sources.scan = [this](const std::vector<Sources::Paths>& areas, ScanStop& stop,
                          const std::function<void(const ScanProgress&)>&) {
      scanned.push_back(areas);
      stopToken = &stop;
      ScanReport answer = report;
      // Gives each scanned place the same counts of a full read. Without the flag the report's
      // places stay as the test wrote them, which by default is none.
      if (perArea)
        answer.areas.assign(areas.size(),
                            ScanReport::AreaCount{.walked = 4, .toRead = 2, .read = 2});
      return answer;
    };
    sources.gentle = [this] { return gentle; };
  }

  // A model, its scan view in a stage, shown.
  void show(AppearanceMatch look = AppearanceMatch::light) {
    // Keeps a model the test has already made, for instance one with an offered folder. After
    // model.reset() this makes a new one, so a second look does not start from the first look's
    // results.
    if (!model) model = make();
    // Assigning the new stage destroys the earlier one together with the view on it, so references
    // into an old view must not be used after a second show().
    std::tie(stage, view) = showScanView(model, pasteboard, look);
  }

  // Runs a quick scan to its end with these findings. With `areas` true the report has counts for
  // its places and the result opens on the rounds. With false it opens on the findings, or on the
  // clean page when there are none.
  void finishWith(std::vector<FileFinding> findings, bool areas) {
    report.findings = std::move(findings);
    perArea = areas;
    model->startScan(ScanPlan::quick(), false);
    // The scan and its answer run on the manual loop. Qt's own events come after it, so that the
    // view has caught up when this returns.
    loop.runUntilIdle();
    QApplication::processEvents();
  }

  // Draws the whole stage and saves it with the look in the name, so the light and dark pictures
  // do not overwrite each other. The image is also returned for pixel checks.
  QImage shot(const std::string& name, AppearanceMatch look) {
    const QImage image = crandle::ui::testing::render(stage->root());
    crandle::ui::testing::savePng(
        image, QString::fromStdString(name) + (look == AppearanceMatch::dark ? "-dark" : "-light"));
    return image;
  }

  // Sends the key where a user's key would go, to the focused widget, or to the stage's root when
  // nothing has focus. The loop then runs until idle, so a scan or hold started by the key is
  // finished on return.
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &stage->root(), key,
                    modifiers);
    loop.runUntilIdle();
    QApplication::processEvents();
  }

  std::shared_ptr<ScanPasteboard> pasteboard = std::make_shared<ScanPasteboard>();
  std::shared_ptr<TarvikModel> model;
  std::unique_ptr<crandle::ui::testing::Stage> stage;
  ScanView* view = nullptr;
  ScanReport report;
  // Whether the replaced scan fills in counts for the places. It has to be false when a test
  // writes `report.areas` itself, or they would be overwritten.
  bool perArea = true;
  // Read again at each call of sources.gentle, so a test can set it after the model is made.
  bool gentle = false;
  ScanStop* stopToken = nullptr;
  // One entry for each scan that was run, so its size tells how many there were.
  std::vector<std::vector<Sources::Paths>> scanned;
};

TEST(ScanSymbolsTest, TheScanAreasSymbolsAreDrawn) {
  for (const char* name : {"checkmark", "exclamationmark.octagon", "exclamationmark.triangle",
                           "folder.badge.questionmark", "bolt", "internaldrive", "folder",
                           "doc.text.magnifyingglass", "doc"}) {
    ASSERT_TRUE(crandle::ui::hasSymbol(name)) << name;
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    crandle::ui::drawSymbol(painter, name, QRectF(0, 0, 24, 24), Qt::black);
    // Painting has to end before the image's pixels are read.
    painter.end();
    int inked = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) inked += qAlpha(image.pixel(x, y)) > 0;
    // Counts the pixels that are not fully transparent, out of 24 x 24 = 576. A name that is known
    // but draws nothing would pass hasSymbol() and fail here.
    EXPECT_GT(inked, 20) << name;
  }
}

TEST_F(ScanViewTest, AnOfferedFolderLeadsAndReturnScansItAlone) {
  model = make();
  // The offer is made before the first show, and the same model serves both looks, so the start
  // page opens with the folder at its head each time.
  model->offer(ItemPath("/Users/u/Projects/Thing"));
  for (const AppearanceMatch look : kScanLooks) {
    show(look);
    ASSERT_EQ(view->page(), ScanPage::start);
    const auto& choices = view->start().choices();
    // The offered folder comes on top of the usual three choices, and it alone of the first two is
    // prominent.
    ASSERT_EQ(choices.size(), 4u);
    EXPECT_EQ(choices[0]->button().text(), "Check Thing");
    EXPECT_TRUE(choices[0]->button().prominent());
    EXPECT_FALSE(choices[1]->button().prominent());
    shot("scan-start", look);
  }
  // Return takes the prominent choice. The plan must hold the offered folder by itself, without
  // the places of a quick scan.
  key(Qt::Key_Return);
  ASSERT_EQ(scanned.size(), 1u);
  EXPECT_EQ(*model->lastPlan, ScanPlan(ScanPlan::Folders{{ItemPath("/Users/u/Projects/Thing")}}));
  // Closing the report leads back to the start page, where the offer has been used up: three
  // choices are left and the quick scan is the prominent one again.
  model->closeScanReport();
  QApplication::processEvents();
  const auto& choices = view->start().choices();
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_TRUE(choices[0]->button().prominent());
  EXPECT_EQ(choices[0]->choice().run, StartChoice::Run::quick);
}

TEST_F(ScanViewTest, ADropScansTheFilesInsideTheMacAndRefusesTheRest) {
  show();
  // Sends the enter event before the drop, as a real drag does. Both are delivered directly to the
  // start page, and sendEvent() returns after delivery, so the data on the stack lives long
  // enough.
  auto drop = [&](const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view->start(), &enter);
    QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view->start(), &event);
    loop.runUntilIdle();
    return event.isAccepted();
  };
  // A web address and a file outside /mac: nothing is left to scan, so the drop is refused and no
  // scan runs.
  EXPECT_FALSE(drop({QUrl("https://example.com/x"), QUrl::fromLocalFile("/elsewhere/y")}));
  EXPECT_TRUE(scanned.empty());
  // One address that can't be used does not spoil the drop. It is left out, and the two files
  // below /mac become the plan in the order they were dropped.
  EXPECT_TRUE(drop({QUrl("https://example.com/x"), QUrl::fromLocalFile("/mac/Users/u/Stuff"),
                    QUrl::fromLocalFile("/mac/Users/u/a.sh")}));
  EXPECT_EQ(
      *model->lastPlan,
      ScanPlan(ScanPlan::Folders{{ItemPath("/mac/Users/u/Stuff"), ItemPath("/mac/Users/u/a.sh")}}));
}

TEST_F(ScanViewTest, TheRoundsFollowTheProgressAndEscapeStops) {
  model = make();
  gentle = true;
  for (const AppearanceMatch look : kScanLooks) {
    show(look);
    // The phase is set by hand, so no scan runs and the page can be held at a chosen moment. This
    // first progress has no current place, which gives the title about finding files.
    model->scanPhase.set(
        ScanPhase{ScanPhase::Running{ScanProgress(true, std::nullopt, {}, {}, {})}});
    const std::vector<ScanArea> areas = ScanPlan::quick().areas(sources.roots);
    model->scanAreas.set(areas);
    ASSERT_EQ(view->page(), ScanPage::rounds);
    EXPECT_EQ(view->rounds().title().text(), "Finding the files to check");
    std::vector<std::int64_t> zeros(areas.size(), 0), fives(areas.size(), 5);
    // Two of five files are read in the first place and none in the others. The 0 passed to
    // ScanProgress below is the index of the place being worked on, hence "Checking Downloads".
    std::vector<std::int64_t> read = zeros;
    read[0] = 2;
    model->scanPhase.set(ScanPhase{ScanPhase::Running{ScanProgress(false, 0, read, fives, fives)}});
    EXPECT_EQ(view->rounds().title().text(), "Checking Downloads");
    // The title cross-fades on the quick motion: the new one comes in from nothing.
    const auto* fading =
        dynamic_cast<const QGraphicsOpacityEffect*>(view->rounds().title().graphicsEffect());
    ASSERT_NE(fading, nullptr);
    // The stage's clock has not moved since the title changed, so the fade is at its very start.
    // Once the clock has gone the whole duration, the effect is taken off the label.
    EXPECT_EQ(fading->opacity(), 0);
    stage->clock().advance(crandle::ui::Motion::quick.duration());
    EXPECT_EQ(view->rounds().title().graphicsEffect(), nullptr);
    // The count adds up all the places. With the five of a quick scan that is 2 read of 5 x 5 =
    // 25.
    EXPECT_EQ(view->rounds().readCount().text().toStdString(),
              Words::readSoFar(2, 5 * static_cast<std::int64_t>(areas.size())) + " " +
                  Words::staysOnMac());
    // The note about the battery is there because `gentle` was set before the scan page was shown.
    EXPECT_EQ(view->rounds().secondNote().text().toStdString(), Words::onBattery());
    EXPECT_EQ(view->rounds().foot().text().toStdString(),
              Words::roundsFoot(static_cast<std::int64_t>(areas.size())));
    PlaceRow* working = view->rounds().rows()[0];
    EXPECT_EQ(working->state(), (PlaceState{PlaceState::Working{2, 5}}));
    QApplication::processEvents();
    stage->clock().advance(1.0);
    QApplication::processEvents();
    const QImage image = shot("scan-rounds-running", look);
    // The working row sits on Surface.control over the card.
    const QPoint inRow = working->mapTo(&stage->root(), QPoint(working->width() - 140, 8));
    // The waiting row has no fill of its own, so the same point in it gives the card's colour. The
    // working row's expected colour is the control surface laid over that.
    PlaceRow* waiting = view->rounds().rows()[1];
    const QColor card =
        image.pixelColor(waiting->mapTo(&stage->root(), QPoint(waiting->width() - 140, 8)));
    EXPECT_TRUE(crandle::ui::testing::pixelNear(
        image, inRow, over(colorOf(crandle::ui::Surface::control().resolve(look)), card), 6));
  }
}

// A publish repaints the working place's numbers and the read count, not the window: the
// card's shadow is not drawn again (it would repaint the card beneath, and so on).
TEST_F(ScanViewTest, AProgressPublishRepaintsOnlyTheNumbersThatMoved) {
  show();
  const std::vector<ScanArea> areas = ScanPlan::quick().areas(sources.roots);
  model->scanAreas.set(areas);
  const std::vector<std::int64_t> toRead(areas.size(), 5000);
  std::vector<std::int64_t> read(areas.size(), 0);
  // Changes the first place's count and nothing else, so whatever is repainted follows from that
  // one number.
  const auto publish = [&](std::int64_t count) {
    read[0] = count;
    model->scanPhase.set(
        ScanPhase{ScanPhase::Running{ScanProgress(false, 0, read, toRead, toRead)}});
  };
  publish(1000);
  // The first publish builds the page and starts its motion. The clock and a few rounds of events
  // let this settle, so none of it is recorded as a result of the second publish.
  stage->clock().advance(2.0);
  for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
  const PlaceRow& working = *view->rounds().rows()[0];
  // The working row and the read count may repaint. Their rectangles are taken before the change,
  // while the numbers are still the old ones.
  const QRegion allowed = QRegion(inWindow(working)) + inWindow(view->rounds().readCount());
  PaintedRegion painted(stage->root());
  publish(1200);
  // Twenty frames of 0.05 s make one second, so the frames in the middle of the rolling numbers
  // are recorded as well as the last one.
  for (int frame = 0; frame < 20; ++frame) {
    stage->clock().advance(0.05);
    QApplication::processEvents();
  }
  // Without this, a page that painted nothing at all would pass the check below.
  EXPECT_FALSE(painted.region().isEmpty()) << "the numbers moved";
  // The read count's rectangle is added once more as it is now, because the new text may have
  // given the label another size or place.
  const QRect outside =
      (painted.region() - (allowed + inWindow(view->rounds().readCount()))).boundingRect();
  EXPECT_TRUE(outside.isEmpty()) << "painted outside the numbers: " << outside.x() << ","
                                 << outside.y() << " " << outside.width() << "x"
                                 << outside.height();
}

// The working place's count and its counted text write their numbers alike.
TEST_F(ScanViewTest, AWorkingPlaceWritesBothNumbersInPlainDigits) {
  show();
  const std::vector<ScanArea> areas = ScanPlan::quick().areas(sources.roots);
  model->scanAreas.set(areas);
  std::vector<std::int64_t> read(areas.size(), 0);
  // Both numbers have five digits, enough for a thousands separator to appear if one of the two
  // texts used it.
  read[0] = 10100;
  const std::vector<std::int64_t> toRead(areas.size(), 40004);
  model->scanPhase.set(ScanPhase{ScanPhase::Running{ScanProgress(false, 0, read, toRead, toRead)}});
  stage->clock().advance(2.0);
  QApplication::processEvents();
  const PlaceRow& working = *view->rounds().rows()[0];
  EXPECT_EQ(working.count()->text().toStdString(), "10100");
  EXPECT_EQ(working.counted().text().toStdString(), "of 40004 read");
}

// An ignore takes out its row: the rows above stay as they were, the one below shows the next
// finding in a reused row whose box shows its tick at once, and the counts follow.
TEST_F(ScanViewTest, AnIgnoreTakesOutItsRowAndTheCountsFollow) {
  show();
  finishWith(
      {scanFinding("/mac/Users/u/a"), scanFinding("/mac/Users/u/b"), scanFinding("/mac/Users/u/c")},
      false);
  Findings& findings = view->findings();
  // The row and its tick box are remembered by address, so the checks below can tell a row that
  // stayed from one that was rebuilt with the same content.
  FindingRow* first = findings.list().rowOf("/mac/Users/u/a");
  ASSERT_NE(first, nullptr);
  const crandle::ui::TickBox* firstBox = &first->tickBox();
  const FileFinding gone = scanFinding("/mac/Users/u/b");
  // The key is taken from a finding built afresh with the same path and hits, so it must match the
  // one the model works out for its own finding.
  model->ignoreFinding(gone.ignoreKey(), gone.path.name());
  loop.runUntilIdle();
  QApplication::processEvents();
  const auto* done = std::get_if<ScanPhase::Done>(&model->scanPhase->value);
  ASSERT_NE(done, nullptr);
  const std::vector<std::string> left{"/mac/Users/u/a", "/mac/Users/u/c"};
  // The report, the row model and the list widget each hold the findings, and all three have to
  // drop the same one.
  EXPECT_EQ(findingIds(done->report.findings), left);
  EXPECT_EQ(model->findingRows->rows(), left);
  EXPECT_EQ(model->findingRows->current(), "/mac/Users/u/a");
  EXPECT_EQ(findings.list().numberOfRows(), 2);
  EXPECT_EQ(findings.list().rowOf("/mac/Users/u/b"), nullptr);
  EXPECT_EQ(findings.list().rowOf("/mac/Users/u/a"), first);
  EXPECT_EQ(&first->tickBox(), firstBox);
  FindingRow* next = findings.list().rowOf("/mac/Users/u/c");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->name().text(), "c");
  // A reused row still carries the box of the finding it showed before, so the label has to follow
  // to the new name.
  EXPECT_EQ(next->tickBox().label(), qText(Words::holdName("c")));
  EXPECT_EQ(next->tickBox().state(), crandle::TickState::on);
  // The tick belongs to another finding now. If it were drawn in with motion, it would look as if
  // the user had just ticked it.
  EXPECT_FALSE(next->tickBox().mark().moving());
  EXPECT_EQ(findings.count().text().toStdString(), Words::found(2));
  EXPECT_EQ(static_cast<crandle::ui::PlainText*>(findings.bar().lineLabel())->text(),
            "2 of 2 ticked. Hold moves them and deletes nothing.");
  EXPECT_EQ(findings.bar().button()->text(), "Hold 2 Items");
}

TEST_F(ScanViewTest, APlaceCountsInDigitCellsItsLineWrapsWholeAndAChosenFolderIsCutAtItsStart) {
  // This test shows no stage, so the application has to be made sure of before a row is built.
  crandle::ui::testing::ensureApplication();
  const ScanArea area = ScanPlan::quick().areas(sources.roots).front();
  PlaceRow row(area, [] {});
  // The counted text of a working place names just the total, 5. The 2 already read belongs to the
  // rolling count beside it.
  const std::tuple<PlaceState, std::string> counted[] = {
      {PlaceState{PlaceState::Working{2, 5}}, Words::areaOf(5)},
      {PlaceState{PlaceState::Checked{120}}, Words::areaChecked(120)},
  };
  for (const auto& [state, text] : counted) {
    row.setState(state, false);
    // The row itself is never shown, so isVisible() would be false for its children whatever the
    // state. isVisibleTo() asks whether they would show if the row did.
    EXPECT_TRUE(row.counted().isVisibleTo(&row)) << text;
    EXPECT_FALSE(row.trailing().isVisibleTo(&row)) << text;
    EXPECT_EQ(row.counted().text().toStdString(), text);
  }
  // A state without numbers uses the other label, so the two labels trade places and do not stand
  // side by side.
  row.setState(PlaceState{PlaceState::Waiting{}}, false);
  EXPECT_FALSE(row.counted().isVisibleTo(&row));
  EXPECT_EQ(row.trailing().text().toStdString(), Words::areaWaiting());

  // A place's sentence wraps onto every line it needs.
  const QString sentence = row.folderLine().text();
  ASSERT_GT(sentence.size(), 12);
  // Half the preferred width forces a break, and the guard above makes sure there is enough text
  // to break.
  const QStringList lines = row.folderLine().lines(row.folderLine().sizeHint().width() / 2);
  EXPECT_GT(lines.size(), 1);
  // Joins the lines again and compares without spaces, since a break takes the place of a space. A
  // word lost or cut at a line's end would show here.
  EXPECT_EQ(lines.join(QString()).remove(' '), QString(sentence).remove(' ')) << "nothing cut";
  // A chosen folder's path keeps one line, cut at its start, its whole in the tooltip.
  const ScanArea chosen{.kind = ScanArea::Kind::folder,
                        .folders = {ItemPath("/Users/u/Documents/Household/Invoices/Scanned")}};
  PlaceRow folder(chosen, [] {});
  const QString path = folder.folderLine().text();
  const QStringList cut = folder.folderLine().lines(folder.folderLine().sizeHint().width() / 2);
  ASSERT_EQ(cut.size(), 1);
  // U+2026 is the ellipsis. It stands at the start because the end of a path, here "/Scanned",
  // tells folders apart best.
  EXPECT_TRUE(cut[0].startsWith(QChar(0x2026))) << cut[0].toStdString();
  EXPECT_TRUE(cut[0].endsWith("/Scanned")) << cut[0].toStdString();
  EXPECT_EQ(folder.folderLine().toolTip(), path);
}

TEST_F(ScanViewTest, EscapeSetsTheStopTokenOfTheRunningScan) {
  show();
  // No scan is started in this test, so the token that Escape has to set is put in the model by
  // hand.
  model->scanStop = std::make_shared<ScanStop>();
  model->scanPhase.set(ScanPhase{ScanPhase::Running{ScanProgress(true, std::nullopt, {}, {}, {})}});
  QApplication::processEvents();
  key(Qt::Key_Escape);
  EXPECT_TRUE(model->scanStop->isStopped());
}

TEST_F(ScanViewTest, AFinishedScanShowsItsPlacesThenReviewLeadsToTheFindings) {
  for (const AppearanceMatch look : kScanLooks) {
    // A new model for each look, since the old one still holds the finished scan of the look
    // before.
    model.reset();
    show(look);
    // The paths lie in the fixture user's Downloads, so the findings are counted for that place,
    // the first row of a quick scan.
    finishWith({scanFinding("/mac/Users/fixture/Downloads/a.sh"),
                scanFinding("/mac/Users/fixture/Downloads/b"),
                scanFinding("/mac/Users/fixture/Downloads/c")},
               true);
    ASSERT_EQ(view->page(), ScanPage::rounds);
    QApplication::processEvents();
    stage->clock().advance(1.0);
    QApplication::processEvents();
    PlaceRow* downloads = view->rounds().rows()[0];
    // The review button belongs to a place with findings, so the state is checked before the
    // button.
    ASSERT_TRUE(std::holds_alternative<PlaceState::Found>(downloads->state().value));
    ASSERT_NE(downloads->review(), nullptr);
    EXPECT_TRUE(downloads->review()->isVisible());
    EXPECT_EQ(downloads->review()->accessibleName(), "Review Downloads");
    shot("scan-rounds-done", look);
  }
  // Works on the stage of the last look. Return takes the review step, and the model's `reviewing`
  // flag must agree with the page shown.
  key(Qt::Key_Return);
  EXPECT_EQ(view->page(), ScanPage::findings);
  EXPECT_TRUE(*model->reviewing);
}

// Downloads and Desktop refused their folders: their rows say so and show the barred ring, not
// the accent disc with its check that a place read in full has, and the title never says plain
// "nothing found".
TEST_F(ScanViewTest, APlaceThatCouldNotBeReadInFullSaysWhatAndHasNoTick) {
  const ScanReport::AreaCount through{.walked = 4, .toRead = 2, .read = 2};
  // The entries are matched to a quick scan's places by position: Downloads has one folder that
  // would not open, Desktop has two, and the other three were read in full.
  report.areas = {{.unopened = 1}, {.unopened = 2}, through, through, through};
  // Keeps the replaced scan from writing its own counts over the ones above.
  perArea = false;
  for (const AppearanceMatch look : kScanLooks) {
    model.reset();
    show(look);
    model->startScan(ScanPlan::quick(), false);
    loop.runUntilIdle();
    QApplication::processEvents();
    ASSERT_EQ(view->page(), ScanPage::rounds);
    stage->clock().advance(1.0);
    QApplication::processEvents();
    EXPECT_EQ(view->rounds().title().text().toStdString(),
              "Nothing found in what Tarvik could read (2 places weren't read in full)");
    const std::vector<PlaceRow*>& rows = view->rounds().rows();
    ASSERT_EQ(rows.size(), 5u);
    // One folder and two folders, so both the singular and the plural wording are covered.
    const std::string_view said[] = {"0 checked, couldn't open 1 folder",
                                     "0 checked, couldn't open 2 folders"};
    for (std::size_t place = 0; place < 2; ++place) {
      const PlaceRow& row = *rows[place];
      EXPECT_EQ(row.symbol().face(), crandle::ui::StateFace::off());
      EXPECT_TRUE(row.trailing().isVisibleTo(&row));
      EXPECT_FALSE(row.counted().isVisibleTo(&row));
      EXPECT_EQ(row.trailing().text().toStdString(), said[place]);
    }
    EXPECT_EQ(rows[2]->symbol().face(), crandle::ui::StateFace::done());
    const QImage image = shot("scan-rounds-unread", look);
    // Left of the symbol's centre, inside its ring: the done disc's colour there, or the row's
    // own background where the ring is barred.
    const auto inSymbol = [&](const PlaceRow& row) {
      // A fifth of the way across and half way down. In a symbol 20 wide and 20 high that is (4,
      // 10), clear of the check in the middle.
      const QWidget& symbol = row.symbol();
      return symbol.mapTo(&stage->root(), QPoint(symbol.width() / 5, symbol.height() / 2));
    };
    // The row's background near its left edge at half its height, taken from the same row so that
    // both samples have the same colour behind them.
    const auto beside = [&](const PlaceRow& row) {
      return image.pixelColor(row.mapTo(&stage->root(), QPoint(4, row.height() / 2)));
    };
    // The two limits differ on purpose. The disc has to be more than 40 away from the background
    // to count as seen, while the barred symbol has to match it within 6 to count as empty.
    EXPECT_FALSE(crandle::ui::testing::pixelNear(image, inSymbol(*rows[2]), beside(*rows[2]), 40))
        << "a place read in full shows the disc";
    for (std::size_t place = 0; place < 2; ++place)
      EXPECT_TRUE(
          crandle::ui::testing::pixelNear(image, inSymbol(*rows[place]), beside(*rows[place]), 6))
          << place;
  }
}

TEST_F(ScanViewTest, TheRoundsResultHidesNoNoteBehindAnother) {
  // Set before the scan runs, because finishWith() replaces just the findings and leaves the rest
  // of the report as it is.
  report.unreadable = 3;
  report.leftOut = 1;
  show();
  finishWith({scanFinding("/mac/Users/fixture/Downloads/a.sh")}, true);
  ASSERT_EQ(view->page(), ScanPage::rounds);
  EXPECT_FALSE(view->rounds().note().isVisible());
  EXPECT_TRUE(view->rounds().secondNote().isVisible());
  // Both facts share one label, joined with a space in a fixed order, so neither pushes the other
  // out.
  EXPECT_EQ(view->rounds().secondNote().text().toStdString(),
            Words::unreadable(3) + " " + Words::leftOut());
}

TEST_F(ScanViewTest, TheFindingsTickHighlightAndHoldWithTheKeyboard) {
  for (const AppearanceMatch look : kScanLooks) {
    model.reset();
    show(look);
    // The first finding has two hits, to give the detail a divider. The second has markup in its
    // name, which must be shown as plain characters and not read as formatting.
    finishWith(
        {scanFinding("/mac/Users/u/a.sh",
                     {RuleHit{.rule = "MacOS_Trojan_X", .author = "J. Doe", .source = "elastic"},
                      RuleHit{.rule = "Other", .family = "Other family"}}),
         scanFinding("/mac/Users/u/<b>x.sh"), scanFinding("/mac/Users/u/c")},
        false);
    ASSERT_EQ(view->page(), ScanPage::findings);
    Findings& findings = view->findings();
    // The scan gave no counts for places, so there is no rounds page to go back to.
    EXPECT_FALSE(findings.back().isVisible());
    auto* line = static_cast<crandle::ui::PlainText*>(findings.bar().lineLabel());
    EXPECT_EQ(line->text(), "3 of 3 ticked. Hold moves them and deletes nothing.");
    EXPECT_EQ(findings.bar().button()->text(), "Hold 3 Items");
    FindingRow* first = findings.list().rowOf("/mac/Users/u/a.sh");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->chosen());
    EXPECT_FALSE(first->hasDivider());
    EXPECT_EQ(findings.list().rowOf("/mac/Users/u/<b>x.sh")->name().text(), "<b>x.sh");
    EXPECT_EQ(findings.detail().hits().size(), 2u);
    // One divider between two hits, so none follows the last.
    EXPECT_EQ(findings.detail().dividers(), 1);
    EXPECT_EQ(first->tickBox().state(), crandle::TickState::on);
    // The ticks the scan's end set draw in with motion.
    stage->clock().advance(1.0);
    QApplication::processEvents();
    const QImage image = shot("scan-findings", look);
    // The chosen row is filled with the accent's top colour at 14 percent. The same point in the
    // third row, which is not chosen, gives the colour it lies on.
    const crandle::ui::Accent accent = crandle::ui::UiEnv::accent(first);
    const QColor chosenFill =
        over(colorOf(withOpacity(accent.top, 0.14).resolve(look)),
             image.pixelColor(
                 findings.list().rowOf("/mac/Users/u/c")->mapTo(&stage->root(), QPoint(200, 3))));
    EXPECT_TRUE(crandle::ui::testing::pixelNear(image, first->mapTo(&stage->root(), QPoint(200, 3)),
                                                chosenFill, 6));
  }
  Findings& findings = view->findings();
  // Down moves the highlight and the detail follows.
  findings.listFocus().setFocus();
  key(Qt::Key_Down);
  EXPECT_EQ(model->findingRows->current(), "/mac/Users/u/<b>x.sh");
  EXPECT_EQ(findings.detail().shownId(), "/mac/Users/u/<b>x.sh");
  EXPECT_EQ(findings.detail().name().text(), "<b>x.sh");
  // Unticking all disables the hold.
  for (const char* id : {"/mac/Users/u/a.sh", "/mac/Users/u/<b>x.sh", "/mac/Users/u/c"})
    findings.list().rowOf(id)->tickBox().click();
  QApplication::processEvents();
  // The set of ticks in the model, the line, the button's text and its enabled state are checked
  // together, since all four must follow the last tick.
  EXPECT_TRUE(model->ticked->empty());
  EXPECT_EQ(static_cast<crandle::ui::PlainText*>(findings.bar().lineLabel())->text(),
            "0 of 3 ticked. Hold moves them and deletes nothing.");
  EXPECT_EQ(findings.bar().button()->text(), "Hold");
  EXPECT_FALSE(findings.bar().button()->isEnabled());
  // Ctrl+R scans the last plan again.
  const std::size_t before = scanned.size();
  key(Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(scanned.size(), before + 1);
}

TEST_F(ScanViewTest, ReturnDoesNothingWhileHoldingWorkIsQueued) {
  show();
  // Two ticked findings make the hold possible, so the busy flag is the one thing that stands in
  // its way.
  finishWith({scanFinding("/mac/Users/u/a.sh"), scanFinding("/mac/Users/u/b.sh")}, false);
  model->holdingBusy.set(true);
  QApplication::processEvents();
  EXPECT_FALSE(view->findings().bar().button()->isEnabled());
  // A disabled button does not stop a key that the view handles itself, so both forms of Return
  // that hold are tried.
  key(Qt::Key_Return);
  key(Qt::Key_Return, Qt::ControlModifier);
  // The ticks are still there and no hold was recorded, so neither key started one.
  EXPECT_EQ(model->ticked->size(), 2u);
  EXPECT_FALSE(*model->lastHold);
}

TEST_F(ScanViewTest, BackShowsOnlyForMatchingPlacesAndReturnsToThem) {
  show();
  finishWith({scanFinding("/mac/Users/fixture/Downloads/a.sh")}, true);
  // No place is named, so the findings of all places are reviewed.
  model->reviewFindings(std::nullopt);
  QApplication::processEvents();
  ASSERT_EQ(view->page(), ScanPage::findings);
  // The scan had counts for its places, so there is a rounds page behind this one. Going back
  // clears `reviewing`, and the page follows.
  EXPECT_TRUE(view->findings().back().isVisible());
  view->findings().back().click();
  EXPECT_FALSE(*model->reviewing);
  EXPECT_EQ(view->page(), ScanPage::rounds);
}

TEST_F(ScanViewTest, TheDetailNamesRuleSourcesIgnoresAndReveals) {
  // The pack's source name is the one in the hit. The source line is put together from both: the
  // licence comes from the pack and the author from the hit.
  sources.rules = [] {
    RulePack pack{};
    pack.sources = {{.name = "elastic", .licence = "Elastic License 2.0", .url = "", .rules = 1}};
    return std::optional<RulePack>(pack);
  };
  FileFinding large =
      scanFinding("/mac/Users/u/big.bin",
                  {RuleHit{.rule = "MacOS_Trojan_X", .author = "J. Doe", .source = "elastic"}});
  large.partial = true;
  model = make();
  // Puts the pack in the model directly, so the first detail is built with the source already
  // known.
  model->rules.set(sources.rules());
  show();
  finishWith({large, scanFinding("/mac/Users/u/other")}, false);
  FindingDetail& detail = view->findings().detail();
  ASSERT_EQ(detail.hits().size(), 1u);
  ASSERT_NE(detail.hits()[0].source, nullptr);
  EXPECT_EQ(detail.hits()[0].source->text(),
            "From the Elastic rules (Elastic License 2.0), J. Doe");
  // A rule's name breaks at its underscores onto a second line, and past that is cut at its end
  // with the whole name in its tooltip.
  const auto& rule = dynamic_cast<const MonoText&>(*detail.hits()[0].rule);
  EXPECT_EQ(rule.toolTip(), "MacOS_Trojan_X");
  const QStringList narrow = rule.lines(60);
  // At this width the 14 characters of the name do not fit on one line.
  ASSERT_EQ(narrow.size(), 2);
  EXPECT_TRUE(narrow[0].endsWith('_')) << narrow.join('|').toStdString();
  ASSERT_NE(detail.partialNote(), nullptr);
  EXPECT_EQ(detail.partialNote()->text().toStdString(), Words::partialNote());
  // There is one hit here, so this divider is not between two hits as in the keyboard test. It
  // comes with the note about the partial read.
  EXPECT_EQ(detail.dividers(), 1);
  // Without the pack the rule set is unknown, so the source line goes.
  model->rules.set(std::nullopt);
  QApplication::processEvents();
  ASSERT_EQ(detail.hits().size(), 1u);
  EXPECT_EQ(detail.hits()[0].source, nullptr);
  detail.showInFinder().click();
  ASSERT_EQ(system.revealed.size(), 1u);
  EXPECT_EQ(system.revealed[0], std::vector<ItemPath>{ItemPath("/mac/Users/u/big.bin")});
  // Ignore takes the finding out; the highlight moves to the first left.
  detail.ignore().click();
  // The ignore is carried out on the manual loop, so the settings and the detail are looked at
  // after it has run.
  loop.runUntilIdle();
  QApplication::processEvents();
  EXPECT_EQ(model->settings->ignored.size(), 1u);
  EXPECT_EQ(detail.shownId(), "/mac/Users/u/other");
}

TEST_F(ScanViewTest, ACleanResultShowsEveryNoteInOrder) {
  // Each of the three facts calls for a note of its own. Together they show that none is dropped
  // and which label carries it.
  report.stopped = true;
  report.unreadable = 2;
  report.leftOut = 1;
  for (const AppearanceMatch look : kScanLooks) {
    model.reset();
    show(look);
    finishWith({}, false);
    // With no findings and no counts for places, the scan ends on the clean page even though it
    // was stopped early. The note then says so.
    ASSERT_EQ(view->page(), ScanPage::clean);
    EXPECT_EQ(view->clean().state().line()->text().toStdString(), Words::scanSummary(report));
    EXPECT_EQ(view->clean().note().text(),
              "Stopped. What was checked before you stopped is below.");
    // The files that could not be read come first, then the ones left out, in one label. The stop
    // has the label above to itself.
    EXPECT_EQ(
        view->clean().secondNote().text().toStdString(),
        "2 files couldn't be read, or are only in iCloud and were left there. " + Words::leftOut());
    shot("scan-clean", look);
  }
}

TEST_F(ScanViewTest, HeldDoneListsTheSkippedAndDoneClosesOnReturnAndEscape) {
  for (const Qt::Key done : {Qt::Key_Return, Qt::Key_Escape}) {
    for (const AppearanceMatch look : kScanLooks) {
      model.reset();
      show(look);
      finishWith({scanFinding("/mac/Users/u/a.sh")}, false);
      // What a hold of the one finding leaves: an empty report and the hold kept.
      HoldResult result;
      result.held = {tarvik::testing::heldItemAt("/mac/Users/u/a.sh", *now)};
      // The first name contains a line break. In the copied text it appears as a backslash and an
      // n, so each skipped item keeps to one line.
      result.skipped = {{ItemPath("/mac/Users/u/b\nc.sh"), HoldSkip::refused},
                        {ItemPath("/mac/Users/u/d.sh"), HoldSkip::missing}};
      // An empty report by itself would lead to the clean page. With a hold recorded beside it,
      // the same report leads to the page about what was held.
      model->lastHold.set(result);
      model->scanPhase.set(ScanPhase{ScanPhase::Done{ScanReport{}}});
      QApplication::processEvents();
      ASSERT_EQ(view->page(), ScanPage::heldDone);
      ASSERT_NE(view->heldDone(), nullptr);
      view->heldDone()->card().copyButton()->click();
      EXPECT_EQ(pasteboard->copied.toStdString(),
                "b\\nc.sh: " + Words::skip(HoldSkip::refused, HelperState::off) +
                    "\nd.sh: " + Words::skip(HoldSkip::missing, HelperState::off));
      stage->clock().advance(1.0);
      QApplication::processEvents();
      // The page looks the same whichever key closes it, so one pass of the outer loop is enough
      // for the pictures.
      if (done == Qt::Key_Return) shot("scan-held-done", look);
    }
    // Comes after the loop over the looks, so it closes the page on the last stage. Closing has to
    // clear the hold and the phase, or the start page would not come back.
    key(done);
    EXPECT_FALSE(*model->lastHold);
    EXPECT_TRUE(std::holds_alternative<ScanPhase::Idle>(model->scanPhase->value));
    EXPECT_EQ(view->page(), ScanPage::start);
  }
}

// Holding through the real holding store of a temporary Mac.
class ScanHoldTest : public tarvik::testing::ModelHoldTest {};

// Two holds in a row, the first with Return and the second with Ctrl+Return. The files are really
// planted and moved, so the list, the model and the disk can be checked against one another.
TEST_F(ScanHoldTest, HoldingTwoOfThreeLeavesOneRowThenTheLastLeadsToHeldDone) {
  const FileFinding a = planted("Users/ann/Downloads/a.sh", "#!/bin/sh\na\n");
  const FileFinding b = planted("Users/ann/Downloads/b.sh", "#!/bin/sh\nb\n");
  const FileFinding c = planted("Users/ann/Downloads/c.sh", "#!/bin/sh\nc\n");
  const auto model = scanned({a, b, c});
  auto [stage, view] =
      showScanView(model, std::make_shared<ScanPasteboard>(), AppearanceMatch::light);
  ASSERT_EQ(view->page(), ScanPage::findings);
  FindingList& list = view->findings().list();
  // Findings start ticked, so a click on the third leaves the first two for the hold.
  list.rowOf(c.path.string())->tickBox().click();
  QApplication::processEvents();
  QTest::keyClick(&stage->root(), Qt::Key_Return);
  loop.runUntilIdle();
  QApplication::processEvents();
  // The two held findings are gone and the third was unticked by hand, so no tick is left over.
  EXPECT_EQ(*model->ticked, std::set<std::string>{});
  EXPECT_EQ(list.numberOfRows(), 1);
  ASSERT_NE(list.rowOf(c.path.string()), nullptr);
  // The third row has become the first one in the list, and a first row has no divider.
  EXPECT_FALSE(list.rowOf(c.path.string())->hasDivider());
  EXPECT_EQ(list.rowOf(a.path.string()), nullptr);
  EXPECT_FALSE(std::filesystem::exists(mac.host(a.path).string()));

  list.rowOf(c.path.string())->tickBox().click();
  QApplication::processEvents();
  QTest::keyClick(&stage->root(), Qt::Key_Return, Qt::ControlModifier);
  loop.runUntilIdle();
  QApplication::processEvents();
  // The last finding is gone, so the view moves on by itself to the page about the hold.
  ASSERT_EQ(view->page(), ScanPage::heldDone);
  QTest::keyClick(&stage->root(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(view->page(), ScanPage::start);
  EXPECT_FALSE(*model->lastHold);
  // Closing the page forgets the last hold, not the held items: two from the first hold and one
  // from the second are still there.
  EXPECT_EQ(model->held->size(), 3u);
}

TEST_F(ScanHoldTest, PutBackBringsTheFilesBackUnticked) {
  const FileFinding a = planted("Users/ann/Downloads/a.sh", "#!/bin/sh\na\n");
  const auto model = scanned({a});
  auto [stage, view] =
      showScanView(model, std::make_shared<ScanPasteboard>(), AppearanceMatch::light);
  // Holds through the model and not through a key, since this test is about the way back.
  model->holdTickedFindings();
  loop.runUntilIdle();
  QApplication::processEvents();
  ASSERT_EQ(view->page(), ScanPage::heldDone);
  // Reduced motion has a fixed length of 0.15 s, which lets the test name the moment when the fade
  // ends.
  crandle::ui::UiEnv::setReduceMotionOverride(&stage->root(), true);
  view->heldDone()->card().putBackButton()->click();
  // A QPointer turns null when its object is deleted, so the end of the fade can be seen without
  // touching a dead pointer. The picture is looked for among the root's direct children, not
  // deeper in the view.
  QPointer<crandle::ui::FadePicture> fade =
      stage->root().findChild<crandle::ui::FadePicture*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_TRUE(fade) << "Put Back goes under the snappy motion";
  stage->clock().advance(0.1);
  EXPECT_GT(fade->opacity(), 0);
  // 0.1 s and 0.05 s make up the 0.15 s of the reduced fade. At the first stop the picture still
  // has to be partly visible.
  stage->clock().advance(0.05);
  // The picture is deleted later and not at once, so the pending deletions are delivered here
  // before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(fade) << "done in 0.15 s under Reduce Motion";
  // The work of putting the files back runs on the manual loop, so the disk and the model are
  // checked after it is idle.
  loop.runUntilIdle();
  QApplication::processEvents();
  EXPECT_TRUE(std::filesystem::exists(mac.host(a.path).string()));
  EXPECT_FALSE(*model->lastHold);
  EXPECT_NE(view->page(), ScanPage::heldDone);
}

TEST_F(ScanViewTest, ARowFlyingBackIsLaidOutButEmpty) {
  show();
  finishWith({scanFinding("/mac/Users/u/a.sh"), scanFinding("/mac/Users/u/b.sh")}, false);
  // Marks the second finding as on its way back, as it is while its picture flies to the list.
  model->motion->arriving.set({"/mac/Users/u/b.sh"});
  QApplication::processEvents();
  FindingRow* row = view->findings().list().rowOf("/mac/Users/u/b.sh");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->arriving());
  // The row keeps its place, and its frame stays recorded in the model's motion state, while its
  // tick box is hidden until it has arrived.
  EXPECT_TRUE(row->isVisible());
  EXPECT_FALSE(row->tickBox().isVisible());
  EXPECT_TRUE(model->motion->rowFrames.contains("/mac/Users/u/b.sh"));
}

TEST_F(ScanViewTest, TheMainWindowHostsTheScanArea) {
  // Makes the model that the main window shares below. The window then has a scan view of its own,
  // not the one on the stage.
  show();
  model->area.set(Area::scan);
  MainView main(model);
  auto* hosted = dynamic_cast<ScanView*>(main.body());
  // The cast fails if the main window shows another area, so this also checks that the chosen area
  // decides the body.
  ASSERT_NE(hosted, nullptr);
  EXPECT_EQ(hosted->page(), ScanPage::start);
}

}  // namespace
}  // namespace tarvik::screens
