#ifndef TARVIK_TARVIK_SCREENS_TESTS_SCREEN_PROBE_H_
#define TARVIK_TARVIK_SCREENS_TESTS_SCREEN_PROBE_H_

// What a person could not read or press in a window as it is laid out: texts cut short or
// clipped by their card, titles broken inside a word that had room on a line, and controls that
// stick out of the window or their card or lie on top of each other. Each finding is a line
// that names the text or control.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "CrandleUI/break_points.h"
#include "CrandleUI/chip_picker.h"
#include "CrandleUI/clipped_text.h"
#include "CrandleUI/menu_chip.h"
#include "CrandleUI/plain_text.h"
#include "Tarvik/screens/items/cut_line.h"
#include "Tarvik/screens/items/mono_text.h"

namespace tarvik::screens::testing {

inline constexpr QChar kEllipsis(0x2026);

// Whether the last drawn line ends in an ellipsis the text itself does not have there.
inline bool endsCut(const QStringList& drawn, const QString& text) {
  return !drawn.isEmpty() && drawn.back().contains(kEllipsis) &&
         drawn.join(' ').count(kEllipsis) > text.count(kEllipsis);
}

// A path cut at its start on purpose: its tooltip is the whole text.
inline bool cutAtStartWithTooltip(Qt::TextElideMode cut, const QWidget& widget,
                                  const QString& text) {
  return cut == Qt::ElideLeft && widget.toolTip() == text;
}

// The labels of a row of chips, as one text.
inline QString labelsOf(const crandle::ui::ChipPicker& picker) {
  QStringList labels;
  for (const auto& option : picker.options()) labels << option.label;
  return labels.join(" | ");
}

// What is cut of `widget`'s text, or nothing when it shows whole (or shows no text at all).
inline std::optional<QString> cutText(const QWidget& widget) {
  if (const auto* plain = dynamic_cast<const crandle::ui::PlainText*>(&widget)) {
    if (plain->text().isEmpty()) return std::nullopt;
    const bool cut = endsCut(plain->lines(plain->width()), plain->text()) ||
                     plain->height() < plain->heightForWidth(plain->width());
    if (cut && !cutAtStartWithTooltip(plain->cut(), *plain, plain->text())) return plain->text();
    return std::nullopt;
  }
  if (const auto* mono = dynamic_cast<const MonoText*>(&widget)) {
    if (endsCut(mono->lines(mono->width()), mono->text()) &&
        !cutAtStartWithTooltip(mono->cut(), *mono, mono->text()))
      return mono->text();
    return std::nullopt;
  }
  if (const auto* line = dynamic_cast<const CutLine*>(&widget)) {
    if (endsCut(line->lines(line->width()), line->text()) &&
        !cutAtStartWithTooltip(line->cut(), *line, line->text()))
      return line->text();
    return std::nullopt;
  }
  // A control draws its own title on one line, cut when it is narrower than it asks.
  if (const auto* picker = dynamic_cast<const crandle::ui::ChipPicker*>(&widget)) {
    if (picker->width() < picker->minimumSizeHint().width()) return labelsOf(*picker);
    return std::nullopt;
  }
  if (const auto* chip = dynamic_cast<const crandle::ui::MenuChipButton*>(&widget)) {
    if (chip->width() < chip->sizeHint().width()) return chip->faceText();
    return std::nullopt;
  }
  if (const auto* button = dynamic_cast<const QAbstractButton*>(&widget)) {
    if (!button->text().isEmpty() && button->width() < button->sizeHint().width())
      return button->text();
    return std::nullopt;
  }
  if (const auto* clipped = dynamic_cast<const crandle::ui::ClippedText*>(&widget)) {
    if (endsCut(clipped->lines(clipped->width()), clipped->text())) return clipped->text();
    return std::nullopt;
  }
  if (const auto* label = dynamic_cast<const QLabel*>(&widget)) {
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText) return std::nullopt;
    const int room = label->contentsRect().width();
    const bool cut = label->wordWrap()
                         ? label->height() < label->heightForWidth(label->width())
                         : label->fontMetrics().horizontalAdvance(label->text()) > room;
    if (cut) return label->text();
  }
  return std::nullopt;
}

// The text `widget` shows, when it is a text or a control with a title.
inline std::optional<QString> textOf(const QWidget& widget) {
  QString text;
  if (const auto* plain = dynamic_cast<const crandle::ui::PlainText*>(&widget))
    text = plain->text();
  if (const auto* mono = dynamic_cast<const MonoText*>(&widget)) text = mono->text();
  if (const auto* line = dynamic_cast<const CutLine*>(&widget)) text = line->text();
  if (const auto* clipped = dynamic_cast<const crandle::ui::ClippedText*>(&widget))
    text = clipped->text();
  if (const auto* label = dynamic_cast<const QLabel*>(&widget)) text = label->text();
  if (const auto* button = dynamic_cast<const QAbstractButton*>(&widget)) text = button->text();
  if (const auto* picker = dynamic_cast<const crandle::ui::ChipPicker*>(&widget))
    text = labelsOf(*picker);
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// The ancestor below `root` that clips `widget`, if any: a text scrolled partly out of a
// scroll area's view is not cut, one that sticks out of its card or row is.
inline const QWidget* clipper(const QWidget& widget, const QWidget& root) {
  for (const QWidget* up = widget.parentWidget(); up != nullptr && up != &root;
       up = up->parentWidget()) {
    if (dynamic_cast<const QAbstractScrollArea*>(up->parentWidget()) != nullptr) return nullptr;
    const QRect frame(widget.mapTo(up, QPoint(0, 0)), widget.size());
    if (!up->rect().contains(frame)) return up;
  }
  return nullptr;
}

// Every cut text shown in `root`, with its widget's width.
inline std::vector<std::string> cutTexts(const QWidget& root) {
  std::vector<std::string> cut;
  for (const QWidget* widget : root.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&root) || widget->width() <= 0) continue;
    // Only what lies within the window can be read.
    const QRect frame(widget->mapTo(&root, QPoint(0, 0)), widget->size());
    if (!root.rect().intersects(frame)) continue;
    if (const auto text = cutText(*widget))
      cut.push_back(text->toStdString() + " (" + std::to_string(widget->width()) + " wide)");
    else if (const auto shown = textOf(*widget); shown && clipper(*widget, root))
      cut.push_back(shown->toStdString() + " (clipped by " +
                    clipper(*widget, root)->metaObject()->className() + ")");
  }
  return cut;
}

// The pieces of `text` that line breaking must keep whole: split at spaces and break points.
inline QStringList unbreakable(const QString& text) {
  static const QRegularExpression kBreaks(QStringLiteral("[\\s\\x{200B}]+"));
  return crandle::ui::withBreakPoints(text).split(kBreaks, Qt::SkipEmptyParts);
}

// An ordinary word: letters and digits only, short enough for any line a text is given.
inline bool isOrdinaryWord(const QString& piece) {
  constexpr qsizetype kLongest = 20;
  return piece.size() <= kLongest &&
         std::ranges::all_of(piece, [](QChar c) { return c.isLetterOrNumber(); });
}

// Every wrapping plain text in `root` drawn with a word broken inside: an ordinary word, or one
// that fits on a line of the text's width.
inline std::vector<std::string> wordsBroken(const QWidget& root) {
  std::vector<std::string> broken;
  for (const QWidget* widget : root.findChildren<QWidget*>()) {
    const auto* plain = dynamic_cast<const crandle::ui::PlainText*>(widget);
    if (plain == nullptr || !plain->isVisibleTo(&root) || plain->width() <= 0 ||
        plain->text().isEmpty())
      continue;
    const QStringList lines = plain->lines(plain->width());
    if (lines.size() < 2 || endsCut(lines, plain->text())) continue;
    QStringList drawn;
    for (const QString& line : lines) drawn << unbreakable(line);
    const QStringList whole = unbreakable(plain->text());
    if (drawn == whole) continue;
    const bool ordinary = std::ranges::any_of(whole, [&](const QString& piece) {
      return isOrdinaryWord(piece) && !drawn.contains(piece);
    });
    if (ordinary || plain->widestWord() <= plain->width())
      broken.push_back(plain->text().toStdString() + " (broken inside a word, " +
                       std::to_string(plain->width()) + " wide)");
  }
  return broken;
}

// Whether `widget` is a control a person presses, types into or drags.
inline bool isControl(const QWidget& widget) {
  return dynamic_cast<const QAbstractButton*>(&widget) != nullptr ||
         dynamic_cast<const QLineEdit*>(&widget) != nullptr ||
         dynamic_cast<const QAbstractSlider*>(&widget) != nullptr ||
         dynamic_cast<const QComboBox*>(&widget) != nullptr ||
         dynamic_cast<const crandle::ui::ChipPicker*>(&widget) != nullptr;
}

// The view of the nearest scroll area `widget` scrolls in, or null.
inline const QWidget* scrollView(const QWidget& widget, const QWidget& root) {
  for (const QWidget* up = widget.parentWidget(); up != nullptr && up != &root;
       up = up->parentWidget()) {
    if (const auto* area = dynamic_cast<const QAbstractScrollArea*>(up->parentWidget());
        area != nullptr && area->viewport() == up)
      return up;
  }
  return nullptr;
}

// The part of `widget` a person sees, in `root`'s coordinates: what its scroll view shows of it.
inline QRect seenPart(const QWidget& widget, const QWidget& root) {
  QRect frame(widget.mapTo(&root, QPoint(0, 0)), widget.size());
  if (const QWidget* view = scrollView(widget, root))
    frame &= QRect(view->mapTo(&root, QPoint(0, 0)), view->size());
  return frame & root.rect();
}

// A name for `control` in a finding: its text, else its class.
inline std::string controlName(const QWidget& control) {
  if (const auto text = textOf(control)) return text->toStdString();
  if (!control.accessibleName().isEmpty()) return control.accessibleName().toStdString();
  return control.metaObject()->className();
}

// Every control in `root` that a person sees only in part: outside the window, or cut by the
// card or row it sits in. One scrolled partly out of its scroll view is whole (scrolling shows
// the rest), but not one cut at the view's sides, which do not scroll.
inline std::vector<std::string> controlsCut(const QWidget& root) {
  std::vector<std::string> cut;
  for (const QWidget* widget : root.findChildren<QWidget*>()) {
    if (!isControl(*widget) || !widget->isVisibleTo(&root) || widget->width() <= 0 ||
        widget->height() <= 0)
      continue;
    const QRect frame(widget->mapTo(&root, QPoint(0, 0)), widget->size());
    const QWidget* view = scrollView(*widget, root);
    if (view != nullptr) {
      const QRect shown(view->mapTo(&root, QPoint(0, 0)), view->size());
      if (!frame.intersects(shown)) continue;  // scrolled away
      if (frame.left() < shown.left() || frame.right() > shown.right())
        cut.push_back(controlName(*widget) + " (cut at the side of its scroll view)");
    } else if (!root.rect().contains(frame)) {
      cut.push_back(controlName(*widget) + " (outside the window)");
      continue;
    }
    if (const QWidget* by = clipper(*widget, root))
      cut.push_back(controlName(*widget) + " (clipped by " + by->metaObject()->className() + ")");
  }
  return cut;
}

// Every pair of controls in `root` that lie on top of each other, as a person sees them.
inline std::vector<std::string> controlsOverlapping(const QWidget& root) {
  std::vector<const QWidget*> controls;
  for (const QWidget* widget : root.findChildren<QWidget*>()) {
    if (isControl(*widget) && widget->isVisibleTo(&root) && !seenPart(*widget, root).isEmpty())
      controls.push_back(widget);
  }
  std::vector<std::string> overlapping;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const QWidget& one = *controls[i];
      const QWidget& other = *controls[j];
      if (one.isAncestorOf(&other) || other.isAncestorOf(&one)) continue;
      if (seenPart(one, root).intersects(seenPart(other, root)))
        overlapping.push_back(controlName(one) + " over " + controlName(other));
    }
  }
  return overlapping;
}

// Everything above in `root`, one line each.
inline std::vector<std::string> faultsOf(const QWidget& root) {
  std::vector<std::string> faults = cutTexts(root);
  for (auto* more : {wordsBroken, controlsCut, controlsOverlapping})
    for (std::string& each : more(root)) faults.push_back(std::move(each));
  return faults;
}

// The faults as one text, a line each.
inline std::string listed(const std::vector<std::string>& faults) {
  std::string all;
  for (const std::string& each : faults) all += "\n  " + each;
  return all;
}

}  // namespace tarvik::screens::testing

#endif  // TARVIK_TARVIK_SCREENS_TESTS_SCREEN_PROBE_H_
