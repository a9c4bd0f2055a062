/*
 * Ties a date-time editor to a caller's value in both directions. rebuild pushes the owner's
 * inputs into the editor, and the editor's change signal brings edits back through picked, which
 * writes them to the binding. Since setting the editor can raise that same signal, setting_ is
 * held true while rebuild does so, and picked then writes nothing.
 */
#include "CrandleUI/date_field.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>

#include "CrandleUI/logic/date_field.h"
#include "CrandleUI/paint_tokens.h"

namespace crandle::ui {
namespace {

constexpr double kDateFieldRadius = 8;

CivilMinute dateCivilOf(const QDateTime& date) {
  const QDateTime local = date.toLocalTime();
  return {local.date().year(), local.date().month(), local.date().day(), local.time().hour(),
          local.time().minute()};
}

QString datePatternFor(bool time) {
  const QLocale locale;
  return QString::fromStdString(
      dateEditorPattern(locale.dateFormat(QLocale::ShortFormat).toStdString(),
                        locale.timeFormat(QLocale::ShortFormat).toStdString(), time));
}

}  // namespace

GlassDatePicker::GlassDatePicker(const QString& title, ValueBinding<QDateTime> selection,
                                 std::optional<QDateTime> earliest, bool time, QWidget* parent)
    : QWidget(parent), editor_(new QDateTimeEdit(this)) {
  editor_->setFrame(false);
  editor_->setButtonSymbols(QAbstractSpinBox::NoButtons);
  editor_->setCalendarPopup(false);
  editor_->setAttribute(Qt::WA_MacShowFocusRect, false);
  editor_->setFont(qFont(Fonts::body13));
  editor_->setTimeSpec(Qt::LocalTime);
  editor_->clearMaximumDateTime();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kPadding, 0, kPadding, 0);
  row->addWidget(editor_, 0, Qt::AlignVCenter);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(editor_, &QDateTimeEdit::dateTimeChanged, this, &GlassDatePicker::picked);
  rebuild(title, std::move(selection), std::move(earliest), time);
}

void GlassDatePicker::rebuild(const QString& title, ValueBinding<QDateTime> selection,
                              std::optional<QDateTime> earliest, bool time) {
  selection_ = std::move(selection);
  setting_ = true;  // what follows answers the owner; none of it is an edit
  // An empty time_ equals neither true nor false, so the first rebuild sets the pattern whatever
  // `time` is.
  if (time != time_) {
    time_ = time;
    editor_->setDisplayFormat(datePatternFor(time));
  }
  // A new minimum can itself move the editor's date, so it is set before the comparison below.
  if (earliest)
    editor_->setMinimumDateTime(*earliest);
  else
    editor_->clearMinimumDateTime();
  const QDateTime bound = selection_.get();
  // With `time`, an editor at 10:30:00 and a binding at 10:30:45 count as equal, so the editor
  // isn't set.
  if (editorNeedsDate(dateCivilOf(editor_->dateTime()), dateCivilOf(bound), time)) {
    editor_->setDateTime(bound);
    ++editorSets_;
  }
  setting_ = false;
  editor_->setAccessibleName(title);
  setAccessibleName(title);
  updateGeometry();
  update();
}

void GlassDatePicker::picked(const QDateTime& date) {
  if (!setting_ && selection_.set) selection_.set(date);
}

QSize GlassDatePicker::sizeHint() const {
  const QSize editor = editor_->sizeHint();
  return QSize(editor.width() + 2 * kPadding, std::max(kMinimumHeight, editor.height()));
}

void GlassDatePicker::paintEvent(QPaintEvent*) {
  QPalette palette = editor_->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Text, tokenColor(Ink::primary(), this));
  // Setting a palette asks for another paint, so it is done only on a change; otherwise painting
  // would keep setting itself off.
  if (palette != editor_->palette()) editor_->setPalette(palette);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(rect());
  painter.setPen(Qt::NoPen);
  painter.setBrush(tokenColor(Surface::control(), this));
  painter.drawPath(roundedPath(box, kDateFieldRadius));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(tokenColor(Surface::controlStroke(), this), 1));
  // A 1 px stroke kept inside the box is centred half a pixel in, so its radius is 8 - 0.5 = 7.5.
  painter.drawPath(roundedPath(strokeInside(box), kDateFieldRadius - 0.5));
}

}  // namespace crandle::ui
