#ifndef TARVIK_CRANDLEUI_BREAK_POINTS_H_
#define TARVIK_CRANDLEUI_BREAK_POINTS_H_

// Where a wrapped id, path or name may break before a word of it is broken: a zero-width space
// after each dot, dash, underscore, slash, backslash, colon or at sign that stands between a
// letter or digit and a letter ("com.example.helper", "/Library/LaunchAgents"), so line breaking
// takes those places before it breaks inside a word. Numbers such as "1.5" or "2024-06-01" are
// left whole.

#include <QString>

namespace crandle::ui {

QString withBreakPoints(const QString& text);

// `text` with every zero-width space taken out.
QString withoutBreakPoints(QString text);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_BREAK_POINTS_H_
