#ifndef TARVIK_CRANDLEUI_GLASS_ACCESSIBLE_H_
#define TARVIK_CRANDLEUI_GLASS_ACCESSIBLE_H_

// What assistive tools see of the glass controls that draw their parts themselves: a section
// label is a heading; a drawn text (PlainText, RollingNumber) is a static text named by what
// it shows; a chip picker is a group labelled with its title holding one button per
// chip, the chosen one selected, each pressed as a tap; a slider is one adjustable element
// labelled with its title and valued with its text, whose increment and decrement move it by
// one step, snapped and clamped. Any widget can be made a heading, or hidden.

class QWidget;

namespace crandle::ui {

// Installs the interfaces once; each control calls it as it is made.
void installGlassAccessibility();

// Has assistive tools read `widget` as a heading (QAccessible::Heading), named by its
// accessible name, else by its text when it is a label. For widgets without a meta-object of
// their own, which no factory can tell apart: the interface is registered with the widget
// itself, in place of any made for it before, and goes with it.
void markAsHeading(QWidget* widget);

// Has assistive tools pass `widget` by, children and all: no role, invisible, nothing inside.
// For drawings beside a text that says it all. Registered as markAsHeading registers.
void hideFromAccessibility(QWidget* widget);

// Has assistive tools read `widget` with all it holds as one text, named by its accessible name
// (a row of a title and a value, say). Registered with the widget itself, as for a heading.
void markAsOneText(QWidget* widget);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_GLASS_ACCESSIBLE_H_
