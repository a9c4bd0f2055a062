/*
 * Edits a date through a GlassDatePicker and checks what passes between its inner editor and the
 * bound value. Rebuilding brings changes of the value, the lower limit or the shown sections into
 * the editor without writing back; a key press in the editor goes the other way and writes to the
 * binding. The fixture logs those writes, so an empty log shows that a rebuild stayed one-way.
 */
#include "CrandleUI/date_field.h"

#include <gtest/gtest.h>

#include <QTest>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::pixelNear;

// A picker bound to a value with a log of the writes. The starting time has 45 seconds, which the
// editor does not show, so a write that loses them can be noticed.
struct DateStage {
  explicit DateStage(bool time, AppearanceMatch match = AppearanceMatch::light)
      : stage(QSize(300, 60), match,
              Tone{match == AppearanceMatch::dark ? 0x202020u : 0xFFFFFFu, 1}),
        value(QDateTime(QDate(2026, 12, 17), QTime(10, 30, 45))) {
    picker = new GlassDatePicker("Due", binding(), std::nullopt, time, &stage.root());
    picker->setGeometry(QRect(QPoint(10, 10), picker->sizeHint()));
    stage.show();
  }

  ValueBinding<QDateTime> binding() {
    // Both functions hold a pointer to this object, so a rebuilt picker given a new binding still
    // reads and writes the same value.
    return {[this] { return value; },
            [this](const QDateTime& date) {
              writes.push_back(date);
              value = date;
            }};
  }

  testing::Stage stage;
  QDateTime value;
  std::vector<QDateTime> writes;
  GlassDatePicker* picker;
};

QDateTimeEdit::Sections sectionsOf(const QDateTimeEdit* editor) {
  return editor->displayedSections();
}

TEST(GlassDatePickerTest, WithoutTimeItEditsTheDayAndARebuildAddsTheClock) {
  DateStage s(false);
  const auto day =
      QDateTimeEdit::DaySection | QDateTimeEdit::MonthSection | QDateTimeEdit::YearSection;
  // Two checks make up an exact match: no section other than day, month and year is shown, and
  // none of those three is missing.
  EXPECT_EQ(sectionsOf(s.picker->editor()) & ~day, QDateTimeEdit::Sections());
  EXPECT_EQ(sectionsOf(s.picker->editor()) & day, day);
  // Kept to show that a rebuild changes the existing editor and does not make a new one.
  QDateTimeEdit* editor = s.picker->editor();
  s.picker->rebuild("Due", s.binding(), std::nullopt, true);
  EXPECT_EQ(s.picker->editor(), editor);
  const auto sections = sectionsOf(editor);
  EXPECT_TRUE(sections & QDateTimeEdit::HourSection);
  EXPECT_TRUE(sections & QDateTimeEdit::MinuteSection);
  EXPECT_FALSE(sections & QDateTimeEdit::SecondSection);
  EXPECT_EQ(editor->buttonSymbols(), QAbstractSpinBox::NoButtons);
  EXPECT_FALSE(editor->calendarPopup());
  EXPECT_TRUE(s.writes.empty());
}

TEST(GlassDatePickerTest, AnAbsentEarliestRemovesTheMinimum) {
  DateStage s(false);
  const QDateTime earliest(QDate(2026, 1, 1), QTime(0, 0));
  s.picker->rebuild("Due", s.binding(), earliest, false);
  EXPECT_EQ(s.picker->editor()->minimumDateTime(), earliest);
  s.picker->rebuild("Due", s.binding(), std::nullopt, false);
  // Qt's own lower limit for this editor lies in 1752, so a minimum before 1800 means that the
  // limit of 2026 is gone.
  EXPECT_LT(s.picker->editor()->minimumDateTime(), QDateTime(QDate(1800, 1, 1), QTime(0, 0)));
  EXPECT_TRUE(s.writes.empty());
}

TEST(GlassDatePickerTest, TheEditorIsSetOnlyForADifferentDateAndNeverWritesBack) {
  DateStage s(true);
  EXPECT_EQ(s.picker->editorSets(), 1);
  // The seconds are beneath the editor's minutes: nothing to set, nothing cut.
  s.value = s.value.addSecs(10);
  // 10:30:45 has become 10:30:55, which is the same minute, so the count of sets stays at 1.
  s.picker->rebuild("Due", s.binding(), std::nullopt, true);
  EXPECT_EQ(s.picker->editorSets(), 1);
  // This time has no seconds, so the editor can hold it exactly and be compared with the whole
  // value.
  s.value = QDateTime(QDate(2027, 3, 4), QTime(8, 15));
  s.picker->rebuild("Due", s.binding(), std::nullopt, true);
  EXPECT_EQ(s.picker->editorSets(), 2);
  EXPECT_EQ(s.picker->editor()->dateTime(), s.value);
  EXPECT_TRUE(s.writes.empty());
  EXPECT_EQ(s.picker->editor()->accessibleName(), "Due");
}

TEST(GlassDatePickerTest, EachEditWritesTheBindingAtOnce) {
  DateStage s(false);
  QDateTimeEdit* editor = s.picker->editor();
  editor->setFocus();
  editor->setCurrentSection(QDateTimeEdit::DaySection);
  // Up steps the current section, here the day, from 17 to 18. The write is expected straight
  // away, without Return or a loss of focus.
  QTest::keyClick(editor, Qt::Key_Up);
  ASSERT_EQ(s.writes.size(), 1u);
  EXPECT_EQ(s.value.date(), QDate(2026, 12, 18));
  // The time of day the editor does not show is kept.
  EXPECT_EQ(s.value.time(), QTime(10, 30, 45));
  QTest::keyClick(editor, Qt::Key_Up);
  EXPECT_EQ(s.writes.size(), 2u);
}

TEST(GlassDatePickerScreenshotTest, ControlFrameInBothAppearances) {
  for (AppearanceMatch match : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const bool dark = match == AppearanceMatch::dark;
    DateStage s(true, match);
    const QImage image = testing::render(s.stage.root());
    testing::savePng(image, dark ? "date-field-dark" : "date-field-light");
    const QColor background = s.stage.background();
    const QColor fill = testing::over(colorOf(Surface::control().resolve(match)), background);
    const QColor edge = testing::over(colorOf(Surface::controlStroke().resolve(match)), fill);
    const QRect box = s.picker->geometry();
    EXPECT_GE(box.height(), 28);
    EXPECT_TRUE(pixelNear(image, QPoint(box.center().x(), box.top()), edge));
    // Three pixels in from the left, at half height, lies between the frame's edge and the text,
    // so the plain fill shows.
    EXPECT_TRUE(pixelNear(image, QPoint(box.left() + 3, box.center().y()), fill));
  }
}

}  // namespace
}  // namespace crandle::ui
