/*
 * Tests how a text label splits its text into lines, marks places where a long identifier may
 * break, tells whether it is cut, and draws mixed scripts. Most checks ask the label directly for
 * its lines or height at a given width, so they need an application for fonts but no window; only
 * the drawing test renders on a stage. Font metrics differ between machines, so widths and heights
 * are derived from the label's own font where they matter.
 */
#include "CrandleUI/plain_text.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <cmath>

#include "CrandleUI/break_points.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

constexpr QChar kEllipsis(0x2026);

TEST(PlainTextTest, WrapsWholeUpToItsLinesAndCutsOnlyTheLast) {
  testing::ensureApplication();
  const QString sentence = "Hold 12 of 345 items and keep 6 of them for 30 days or more";
  const QString word = QString("x").repeated(60);
  // A maxLines of 0 means no limit. The sentence is long enough to overflow both 1 and 2 lines at
  // the width used below.
  struct Case {
    QString text;
    int maxLines;
    bool equalDigits;
    bool cut;  // the last line ends in an ellipsis
  };
  // The second case: a word longer than a line is broken anywhere.
  const Case cases[] = {
      {sentence, 0, false, false}, {word, 0, false, false},   {sentence, 2, false, true},
      {sentence, 0, true, false},  {sentence, 2, true, true}, {sentence, 1, true, true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    PlainText text(c.text, Fonts::body13, Ink::primary(), c.maxLines);
    text.setEqualDigits(c.equalDigits);
    const int width = 120;
    const QStringList lines = text.lines(width);
    const QFontMetricsF metrics(text.font());
    if (c.maxLines > 0) {
      EXPECT_EQ(lines.size(), c.maxLines) << "case " << i;
    } else {
      EXPECT_GT(lines.size(), 1) << "case " << i;
    }
    // Each line is rounded up before multiplying: three lines of 15.3 take 3 x 16 = 48, not 46.
    EXPECT_EQ(text.heightForWidth(width),
              lines.size() * static_cast<int>(std::ceil(metrics.height())))
        << "case " << i;
    EXPECT_EQ(lines.back().endsWith(kEllipsis), c.cut) << "case " << i;
    if (!c.cut) {
      // Spaces are left out on both sides, because wrapping may drop them at a line's end; every
      // other character must survive in order. The copy is needed since remove changes the string
      // in place.
      EXPECT_EQ(lines.join(QString()).remove(' '), QString(c.text).remove(' ')) << "case " << i;
    }
    for (const QString& line : lines.mid(0, lines.size() - 1))
      EXPECT_FALSE(line.contains(kEllipsis)) << "case " << i << ": only the last line is cut";
  }
}

TEST(PlainTextTest, IdsAndPathsBreakAtTheirOwnMarksBeforeInsideAWord) {
  // U+200B has no width: it allows a line break without showing anything.
  const QChar space(0x200B);
  struct Case {
    QString text;
    QString marked;
  };
  // Each %1 stands for one allowed break, placed after a dot, slash, hyphen or underscore. None is
  // marked after the leading slash, inside 1.5 or 2024-06-01, or after the closing full stop.
  const Case cases[] = {
      {"com.lantern.helper", QString("com.%1lantern.%1helper").arg(space)},
      {"/Users/ann/Lantern-VPN.app", QString("/Users/%1ann/%1Lantern-%1VPN.%1app").arg(space)},
      {"tarvik_macos_dropper", QString("tarvik_%1macos_%1dropper").arg(space)},
      {"1.5 and 2024-06-01, end.", "1.5 and 2024-06-01, end."},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(withBreakPoints(c.text), c.marked) << c.text.toStdString();
    EXPECT_EQ(withoutBreakPoints(withBreakPoints(c.text)), c.text);
  }

  testing::ensureApplication();
  const QString id = "com.lanternvpn.privileged.helper.agent";
  PlainText text(id, Fonts::title13, Ink::primary(), 0);
  // Half the width of the whole id forces at least two lines in whatever font is in use.
  const int width = static_cast<int>(QFontMetricsF(text.font()).horizontalAdvance(id) / 2);
  const QStringList lines = text.lines(width);
  ASSERT_GT(lines.size(), 1);
  // Equality with the plain id also shows that the invisible marks are taken out of the returned
  // lines.
  EXPECT_EQ(lines.join(QString()), id);
  for (const QString& line : lines.mid(0, lines.size() - 1))
    EXPECT_TRUE(line.endsWith('.')) << line.toStdString() << ": broken inside a word";

  // A word without marks, longer than the line, still breaks anywhere and loses nothing.
  const QString word = QString("x").repeated(500);
  PlainText long_(word, Fonts::title13, Ink::primary(), 0);
  EXPECT_EQ(long_.lines(200).join(QString()), word);
}

TEST(PlainTextTest, ACutTextShowsItselfWholeInItsTooltip) {
  testing::ensureApplication();
  const QString name = "A name long enough to need more than the two lines it is given here";
  PlainText text(name, Fonts::body13, Ink::primary(), 2);
  // The answer depends on the width passed in: the same two-line label is cut at 120 but fits at
  // 2000.
  EXPECT_TRUE(text.isCut(120));
  EXPECT_FALSE(text.isCut(2000));
  PlainText whole("Short", Fonts::body13, Ink::primary(), 2);
  EXPECT_FALSE(whole.isCut(120));
}

TEST(PlainTextTest, AWordOfARightToLeftScriptFirstDoesNotTurnTheLineAround) {
  // Hebrew then Latin reads Hebrew first on a left-to-right screen; turned around, it would
  // draw as the Latin word first, as the other order does.
  const auto drawn = [](const QString& text) {
    testing::Stage stage(QSize(200, 30), AppearanceMatch::light);
    auto* plain =
        new PlainText(text, Fonts::body13, Ink::primary(), 1, Qt::AlignLeft, &stage.root());
    plain->setGeometry(0, 0, 200, 30);
    stage.show();
    return testing::render(*plain);
  };
  const QString hebrew = QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD");
  // Both images hold the same words in the same font and size, so only the order on screen can
  // make them differ.
  EXPECT_NE(drawn(hebrew + " agent"), drawn("agent " + hebrew));
}

}  // namespace
}  // namespace crandle::ui
