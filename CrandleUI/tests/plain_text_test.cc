#include "CrandleUI/plain_text.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <cmath>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

constexpr QChar kEllipsis(0x2026);

TEST(PlainTextTest, WrapsWholeUpToItsLinesAndCutsOnlyTheLast) {
  testing::ensureApplication();
  const QString sentence = "Hold 12 of 345 items and keep 6 of them for 30 days or more";
  const QString word = QString("x").repeated(60);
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
    EXPECT_EQ(text.heightForWidth(width),
              lines.size() * static_cast<int>(std::ceil(metrics.height())))
        << "case " << i;
    EXPECT_EQ(lines.back().endsWith(kEllipsis), c.cut) << "case " << i;
    if (!c.cut)
      EXPECT_EQ(lines.join(QString()).remove(' '), QString(c.text).remove(' ')) << "case " << i;
    for (const QString& line : lines.mid(0, lines.size() - 1))
      EXPECT_FALSE(line.contains(kEllipsis)) << "case " << i << ": only the last line is cut";
  }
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
  EXPECT_NE(drawn(hebrew + " agent"), drawn("agent " + hebrew));
}

}  // namespace
}  // namespace crandle::ui
