/*
 * Checks the surface that takes dropped files, from the drag events through the filter to the list
 * handed over. DropStage sends Qt's drag events straight to the surface and records each path the
 * filter is asked about and each list that is taken. A drop is answered during the event, while
 * filtering and taking wait for the next turn of the main loop, so the tests look at both moments.
 * The screenshot test measures the dashed border from rendered pixels.
 */
#include "CrandleUI/file_drop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <algorithm>
#include <cmath>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

using Paths = std::vector<std::string>;
using testing::colorOf;
using testing::pixelNear;

// The stage holds the shared drop, and the surface is a child of the stage's root. Both callbacks
// write to this object, so it must not move while the drop lives.
struct DropStage {
  explicit DropStage(AppearanceMatch match = AppearanceMatch::light)
      : stage(QSize(420, 300), match,
              Tone{match == AppearanceMatch::dark ? 0x202020u : 0xFFFFFFu, 1}) {
    drop = std::make_shared<FileDrop>(
        [this](const std::string& path) {
          asked.push_back(path);
          // Just these two paths pass the filter; any other, such as /b, is refused.
          return path == "/a" || path == "/c";
        },
        [this](const Paths& paths) { taken.push_back(paths); });
    surface = new FileDropSurface(drop, "checkmark", "Drop apps here", "Drag apps from the Finder.",
                                  "Only apps can go here.", std::nullopt, &stage.root());
    // The surface starts at (10, 10), so its top border lies on rows 10 and 11 of the rendered
    // picture, where the dashes are measured.
    surface->setGeometry(10, 10, 400, 280);
    stage.show();
  }

  // Qt's drag events keep only a pointer to the data, so the caller must hold the result until the
  // event has been handled.
  static std::unique_ptr<QMimeData> data(const QStringList& urls) {
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> list;
    for (const QString& url : urls) list.push_back(QUrl(url));
    mime->setUrls(list);
    return mime;
  }

  // (200, 140) is the middle of the 400 by 280 surface. sendEvent returns after the event is
  // handled, so the answer can be read at once.
  bool enter(const QMimeData& mime) {
    QDragEnterEvent event(QPoint(200, 140), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(surface, &event);
    return event.isAccepted();
  }

  void leave() {
    QDragLeaveEvent event;
    QApplication::sendEvent(surface, &event);
  }

  // Drops `urls`; what the event said before the main loop turned.
  struct Answer {
    bool accepted;
    Qt::DropAction action;
    std::size_t askedBefore;
  };
  Answer dropUrls(const QStringList& urls) {
    const auto mime = data(urls);
    // A drag enters before it drops, so the surface is targeted first, as it would be under a real
    // pointer.
    enter(*mime);
    QDropEvent event(QPointF(200, 140), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton,
                     {});
    QApplication::sendEvent(surface, &event);
    // Read before processEvents, so askedBefore counts the questions put during the event itself.
    // Taking it afterwards would hide a filter that runs too early.
    Answer answer{event.isAccepted(), event.dropAction(), asked.size()};
    QApplication::processEvents();
    return answer;
  }

  testing::Stage stage;
  std::shared_ptr<FileDrop> drop;
  FileDropSurface* surface;
  Paths asked;
  std::vector<Paths> taken;
};

TEST(FileDropSurfaceTest, ADropIsAcceptedAsACopyAndTakenOnceTheLoopTurns) {
  DropStage s;
  // The web address is dropped without a question, /b is asked about and refused, and /a and /c
  // arrive together in one call, in their order.
  const auto answer = s.dropUrls({"file:///a", "file:///b", "https://example.com/x", "file:///c"});
  EXPECT_TRUE(answer.accepted);
  EXPECT_EQ(answer.action, Qt::CopyAction);
  EXPECT_EQ(answer.askedBefore, 0u);
  EXPECT_EQ(s.asked, (Paths{"/a", "/b", "/c"}));
  EXPECT_EQ(s.taken, (std::vector<Paths>{{"/a", "/c"}}));
  EXPECT_FALSE(s.drop->refused());
  EXPECT_FALSE(s.drop->targeted());
}

TEST(FileDropSurfaceTest, ARefusedDropShowsTheRefusalUntilTheNextAcceptedOne) {
  DropStage s;
  s.dropUrls({"file:///b"});
  EXPECT_TRUE(s.taken.empty());
  EXPECT_TRUE(s.drop->refused());
  EXPECT_EQ(s.surface->content()->line()->text(), "Only apps can go here.");
  // An accepted drop has to clear the flag and bring back the ordinary line of text.
  s.dropUrls({"file:///a"});
  EXPECT_FALSE(s.drop->refused());
  EXPECT_EQ(s.surface->content()->line()->text(), "Drag apps from the Finder.");
}

TEST(FileDropSurfaceTest, ARemoteFileIsLeftOutAndNothingIsRefused) {
  DropStage s;
  s.dropUrls({"file:///b"});
  ASSERT_TRUE(s.drop->refused());
  // The address is a file's but names another host. The drop is accepted, yet the filter is not
  // asked, so `asked` still holds only the /b from before and the old refusal is cleared.
  const auto answer = s.dropUrls({"file://otherhost/x"});
  EXPECT_TRUE(answer.accepted);
  EXPECT_EQ(s.asked, (Paths{"/b"}));
  EXPECT_TRUE(s.taken.empty());
  EXPECT_FALSE(s.drop->refused());
}

TEST(FileDropSurfaceTest, OnlyDragsWithFileAddressesTarget) {
  DropStage s;
  EXPECT_FALSE(s.enter(*DropStage::data({"https://example.com/a"})));
  EXPECT_FALSE(s.drop->targeted());
  QMimeData text;
  // Text that merely looks like a file address is not a list of addresses and must not target the
  // surface.
  text.setText("file:///a");
  EXPECT_FALSE(s.enter(text));
  // One file address among others is enough for the drag to be accepted.
  EXPECT_TRUE(s.enter(*DropStage::data({"https://example.com/a", "file:///a"})));
  EXPECT_TRUE(s.drop->targeted());
  s.leave();
  EXPECT_FALSE(s.drop->targeted());
}

TEST(FileDropSurfaceTest, ASurfaceWhoseDropIsGoneTakesNothing) {
  DropStage s;
  // The surface must not keep the drop alive by itself: if it did, /a would pass the filter and be
  // taken.
  s.drop.reset();  // the owner let go of its drop
  s.dropUrls({"file:///a"});
  EXPECT_TRUE(s.taken.empty());
}

// The dash pattern along row `y` between `from` and `to`: the period (the mean length of a
// dash and the gap after it, cut runs at the ends left out) and the length of the dash within
// it (the period times the mean coverage, so antialiased ends count by how much they cover).
struct Dashes {
  double period;
  double dash;
};
// Coverage is the summed difference from the background, measured against the strongest pixel in
// the row. Dashes are found where it rises through half of that. Rises at 3, 14 and 25 give a
// period of 22 / 2 = 11; if the pixels between them add up to 12 full ones, the dash is 11 * 12 /
// 22 = 6. The range must not be empty, since the strongest pixel is looked up in it.
Dashes dashesAlong(const QImage& image, int y, int from, int to, const QColor& background) {
  std::vector<double> coverage;
  for (int x = from; x < to; ++x) {
    const QColor c = image.pixelColor(x, y);
    coverage.push_back(std::abs(c.red() - background.red()) +
                       std::abs(c.green() - background.green()) +
                       std::abs(c.blue() - background.blue()));
  }
  const double full = *std::max_element(coverage.begin(), coverage.end());
  int transitions = 0, first = -1, last = -1;
  for (std::size_t i = 1; i < coverage.size(); ++i) {
    const bool rising = coverage[i - 1] < full / 2 && coverage[i] >= full / 2;
    if (!rising) continue;
    if (first < 0) first = static_cast<int>(i);
    last = static_cast<int>(i);
    ++transitions;
  }
  // A period needs two rising edges, and with one the division below would be by zero. A blank row
  // has no rise at all and ends here too.
  if (transitions < 2) return {0, 0};
  double covered = 0;
  for (int i = first; i < last; ++i) covered += coverage[i] / full;
  const double period = double(last - first) / (transitions - 1);
  return {period, period * covered / (last - first)};
}

TEST(FileDropScreenshotTest, HoverWashesInTheAccentAndBoldensTheDashes) {
  for (AppearanceMatch match : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const bool dark = match == AppearanceMatch::dark;
    DropStage s(match);
    const QColor background = s.stage.background();
    const QColor top = colorOf(Accent::standard().top.resolve(match));
    const QColor tertiary = colorOf(Ink::tertiary().resolve(match));

    QImage image = testing::render(s.stage.root());
    testing::savePng(image, dark ? "file-drop-dark" : "file-drop-light");
    EXPECT_TRUE(pixelNear(image, QPoint(50, 50), background));
    // Columns 50 to 370 keep away from the corners of a border that runs from 10 to 410.
    const Dashes rest = dashesAlong(image, 10, 50, 370, background);
    EXPECT_NEAR(rest.period, 11, 0.3);
    EXPECT_NEAR(rest.dash, 6, 0.5);
    // Forty columns span more than three periods of 11, so at least one pixel should lie fully
    // inside a dash; antialiased ends would not match the pure tone.
    bool dashTone = false;
    for (int x = 50; x < 90; ++x)
      dashTone |= pixelNear(image, QPoint(x, 10), testing::over(faded(tertiary, 0.5), background));
    EXPECT_TRUE(dashTone);

    s.enter(*DropStage::data({"file:///a"}));
    image = testing::render(s.stage.root());
    testing::savePng(image, dark ? "file-drop-hover-dark" : "file-drop-hover-light");
    // The wash is the accent's top colour at 0.08 over the background, read at a point away from
    // the border.
    EXPECT_TRUE(pixelNear(image, QPoint(50, 50), testing::over(faded(top, 0.08), background)));
    // Measured one row further in than at rest, which the bolder line has to reach with the same
    // period and dash length.
    const Dashes hover = dashesAlong(image, 11, 50, 370, background);
    EXPECT_NEAR(hover.period, 11, 0.3);
    EXPECT_NEAR(hover.dash, 6, 0.5);
    bool accentDash = false;
    for (int x = 50; x < 90; ++x) accentDash |= pixelNear(image, QPoint(x, 11), top, 4);
    EXPECT_TRUE(accentDash);

    s.leave();
    image = testing::render(s.stage.root());
    EXPECT_TRUE(pixelNear(image, QPoint(50, 50), background));
  }
}

}  // namespace
}  // namespace crandle::ui
