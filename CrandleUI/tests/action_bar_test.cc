/*
 * Drives an ActionBar on a small stage with real clicks and key presses, and checks its layout
 * through geometry and rendered pixels. Most tests build the bar with BarStage::make, call show()
 * to make the window active, and then count the runs of the bar's action. The tooltip test uses a
 * layout instead, and the last test only saves pictures.
 */
#include "CrandleUI/action_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTest>
#include <QVBoxLayout>

#include "CrandleUI/busy_bar.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;

// Holds the stage, the bar on it and the count of its action's runs. The bar is a child of the
// stage's root, and its action captures this object, so a BarStage must stay where it was made.
struct BarStage {
  BarStage(AppearanceMatch look = AppearanceMatch::light)
      : stage(QSize(520, 100), look, Surface::windowTop().resolve(look)) {}
  ActionBar* make(const QString& line, bool enabled, bool returnKey,
                  std::optional<ActionBar::Busy> busy, std::optional<ActionBar::Note> note) {
    bar = new ActionBar(
        line, "Hold", enabled, returnKey, std::move(busy), std::move(note), [this] { ++runs; },
        &stage.root());
    // The bar's top edge is at y = 10, which the pixel checks rely on. The height comes from
    // sizeHint, so a line that wraps needs a new geometry afterwards.
    bar->setGeometry(0, 10, 520, bar->sizeHint().height());
    return bar;
  }
  void show() {
    stage.show();
    stage.root().activateWindow();
    // Waits for activation, as the keys depend on an active window. A failed ASSERT here leaves
    // only show(); the calling test goes on, marked as failed.
    ASSERT_TRUE(testing::waitFor([&] { return QApplication::activeWindow() == &stage.root(); }));
  }
  void keys(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    // The keys go to the root and not to the button, so they test what the bar does for the whole
    // window.
    QTest::keyClick(&stage.root(), key, modifiers);
  }

  testing::Stage stage;
  ActionBar* bar = nullptr;
  int runs = 0;
};

TEST(ActionBarTest, TheKeysAndTheButtonRunOnlyWhatTheBarAllows) {
  struct Case {
    const char* name;
    bool enabled, returnKey;
    // Expected runs for one press of each kind. The last row shows that without the return key
    // Ctrl+Return still runs the action, as does a click.
    int click, enter, ctrlEnter;
  } cases[] = {
      {"enabled", true, true, 1, 1, 1},
      {"disabled", false, true, 0, 0, 0},
      {"no return key", true, false, 1, 0, 1},
  };
  for (const Case& c : cases) {
    BarStage s;
    s.make("3 startup items", c.enabled, c.returnKey, std::nullopt, std::nullopt);
    s.show();
    QTest::mouseClick(s.bar->button(), Qt::LeftButton, {}, s.bar->button()->rect().center());
    EXPECT_EQ(s.runs, c.click) << c.name;
    s.runs = 0;
    s.keys(Qt::Key_Return);
    // Return and the keypad's Enter are two presses, hence twice the count below: 2 for the first
    // row, 0 for the others.
    s.keys(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(s.runs, 2 * c.enter) << c.name;
    s.runs = 0;
    s.keys(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(s.runs, c.ctrlEnter) << c.name;
  }
}

TEST(ActionBarTest, WhileBusyOnlyTheBusyBarShowsAndNoKeyRuns) {
  BarStage s;
  int stops = 0;
  // A line, a note and an enabled button are all passed in, so their absence below is due to the
  // busy state alone.
  s.make("3 items", true, true, ActionBar::Busy{"Holding", 0.4, [&] { ++stops; }},
         ActionBar::Note{"note", "", [] {}});
  s.show();
  ASSERT_NE(s.bar->busyBar(), nullptr);
  EXPECT_EQ(s.bar->button(), nullptr);
  EXPECT_EQ(s.bar->lineLabel(), nullptr);
  EXPECT_EQ(s.bar->noteLabel(), nullptr);
  s.keys(Qt::Key_Return);
  s.keys(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(s.runs, 0);
  EXPECT_GE(s.bar->height(), ActionBar::kMinimumHeight);
  const QImage image = testing::render(s.stage.root());
  // The expected colour is worked out as it is painted: the faded card colour over the stage's
  // background, then the hairline over that.
  const QColor ground =
      testing::over(faded(colorOf(Surface::card().light), 0.6), s.stage.background());
  EXPECT_TRUE(testing::pixelNear(image, QPoint(200, 10),
                                 testing::over(colorOf(Surface::hairline().light), ground)));
  // Row 10 is the bar's top row and holds the hairline; two rows further down only the ground
  // shows.
  EXPECT_TRUE(testing::pixelNear(image, QPoint(200, 12), ground));
}

TEST(ActionBarTest, AClickableNoteRunsItsOwnActionOnly) {
  BarStage s;
  int notes = 0;
  s.make("Hold 3 items", true, true, std::nullopt,
         ActionBar::Note{"2 more are not yours", "Shows which", [&] { ++notes; }});
  s.show();
  QWidget* note = s.bar->noteLabel();
  ASSERT_NE(note, nullptr);
  // Near the left edge, so the click lands on the text even if the label is wider than it.
  QTest::mouseClick(note, Qt::LeftButton, {}, QPoint(5, note->height() / 2));
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(s.runs, 0);
  EXPECT_EQ(note->accessibleDescription(), "Shows which");
}

TEST(ActionBarTest, ALongLineWrapsWholeAtLeast12PixelsBeforeTheButtonAndTheBarGrows) {
  BarStage s;
  // The tags are part of the expected text, so the comparison below also shows that markup is not
  // interpreted. Trimming removes the last space, which joining the lines would not give back.
  const QString sentence = QString("Hold 30 <b>everything</b> ").repeated(12).trimmed();
  s.make(sentence, true, true, std::nullopt, ActionBar::Note{"plain note", "unused", std::nullopt});
  // Replaces the height from make() with the one the wrapped line needs at this width.
  s.bar->setGeometry(0, 10, 520, s.bar->heightForWidth(520));
  s.show();
  auto* line = static_cast<PlainText*>(s.bar->lineLabel());
  const QStringList lines = line->lines(line->width());
  EXPECT_GT(lines.size(), 1);
  EXPECT_EQ(lines.join(' '), sentence) << "every word shows, none cut";
  EXPECT_EQ(line->height(), line->heightForWidth(line->width()));
  // QRect's right() is the last pixel inside, hence the 1: a line ending at 399 and a button
  // starting at 412 leave 412 - 399 - 1 = 12 pixels.
  EXPECT_GE(s.bar->button()->geometry().left() - line->geometry().right() - 1, 12);
  EXPECT_LE(s.bar->button()->geometry().right(), 520 - 18);
  EXPECT_GT(s.bar->height(), ActionBar::kMinimumHeight);
  // A short line keeps the bar at its least height.
  BarStage shortBar;
  shortBar.make("Hold 3 items", true, true, std::nullopt, std::nullopt);
  EXPECT_EQ(shortBar.bar->heightForWidth(520), ActionBar::kMinimumHeight);
}

TEST(ActionBarTest, ALongTitleTakesAtMostHalfTheBarAndShowsWholeInItsTooltip) {
  struct Case {
    const char* name;
    QString action;
    bool cut;
  } cases[] = {
      {"short", "Hold Lantern VPN", false},
      {"long", "Hold " + QString("verylongname").repeated(30), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Stage stage(QSize(520, 300), AppearanceMatch::light,
                         Surface::windowTop().resolve(AppearanceMatch::light));
    // The layout sets the bar's size here, so a title that demanded too much width would show in
    // the width check.
    auto* column = new QVBoxLayout(&stage.root());
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    const QString line = "Hold deletes nothing. A held file can be put back as it was.";
    auto* bar = new ActionBar(line, c.action, true, true, std::nullopt, std::nullopt, [] {});
    column->addWidget(bar);
    stage.show();
    QApplication::processEvents();
    EXPECT_EQ(bar->width(), 520) << "the bar keeps the window's width";
    const int inner = bar->width() - 2 * int(Space::panel);
    EXPECT_LE(bar->button()->width(), inner / 2);
    // Half the inner width, less the gap to the button and one pixel for rounding.
    EXPECT_GE(bar->lineLabel()->width(), inner / 2 - int(Space::m) - 1) << "the line keeps room";
    EXPECT_LE(bar->height(), ActionBar::kMinimumHeight + 40) << "the line wraps onto few lines";
    EXPECT_EQ(bar->button()->toolTip().toStdString(), c.cut ? c.action.toStdString() : "");
  }
}

TEST(ActionBarTest, TheLineAndTheNoteHaveDigitsOfEqualWidthInAnyFont) {
  // A face whose own digits differ in width; the desktop's default may have equal ones.
  testing::ensureApplication();
  // The font belongs to the whole application, so both ways out of this test put it back for the
  // tests that follow.
  const QFont before = QApplication::font();
  QFont proportional("Cantarell");
  proportional.setPointSizeF(before.pointSizeF());
  QApplication::setFont(proportional);
  const QFontMetricsF metrics(qFont(Fonts::body13));
  // Qt silently substitutes a missing family, so QFontInfo is asked which face is really used.
  // With equal digits in the face itself the comparison would prove nothing.
  if (QFontInfo(proportional).family() != "Cantarell" ||
      metrics.horizontalAdvance('1') == metrics.horizontalAdvance('8')) {
    QApplication::setFont(before);
    GTEST_SKIP() << "no face with digits of unequal width";
  }
  // Measures the line, a plain note and a clickable note, with new bars each time so they are made
  // under the font set above.
  const auto widths = [](const QString& digits) {
    BarStage s;
    s.make("Hold " + digits + " items", true, true, std::nullopt,
           ActionBar::Note{digits + " more", "", std::nullopt});
    BarStage linked;
    linked.make("", true, true, std::nullopt, ActionBar::Note{digits + " more", "", [] {}});
    return std::vector{s.bar->lineLabel()->sizeHint().width(),
                       s.bar->noteLabel()->sizeHint().width(),
                       linked.bar->noteLabel()->sizeHint().width()};
  };
  EXPECT_EQ(widths("111"), widths("888"));
  QApplication::setFont(before);
}

TEST(ActionBarTest, Screenshot) {
  // Saves the idle and the busy bar in both looks; the busy one has no fraction, unlike the 0.4
  // used above. No picture is compared.
  for (AppearanceMatch look : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const QString name = look == AppearanceMatch::dark ? "dark" : "light";
    BarStage s(look);
    UiEnv::setOffscreen(&s.stage.root(), true);
    s.make("3 startup items will be held", true, true, std::nullopt,
           ActionBar::Note{"Why these?", "Explains", [] {}});
    s.show();
    testing::savePng(testing::render(s.stage.root()), "action-bar-" + name);
    BarStage b(look);
    UiEnv::setOffscreen(&b.stage.root(), true);
    b.make("", true, true, ActionBar::Busy{"Holding 3 items", std::nullopt, [] {}}, std::nullopt);
    b.show();
    testing::savePng(testing::render(b.stage.root()), "action-bar-busy-" + name);
  }
}

}  // namespace
}  // namespace crandle::ui
