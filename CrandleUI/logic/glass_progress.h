#ifndef TARVIK_CRANDLEUI_LOGIC_GLASS_PROGRESS_H_
#define TARVIK_CRANDLEUI_LOGIC_GLASS_PROGRESS_H_

// The numbers of the glass progress bar: the fraction it shows and the width of its fill.

namespace crandle::ui {

// The fraction shown for `value`: 0 at or below 0 and for a value that is not a number, 1
// above 1, else the value.
double progressFraction(double value);

// The fill's width for the shown fraction on a bar `width` wide and `height` high: never
// narrower than `height`, so an empty bar still shows a round dot.
double progressFillWidth(double fraction, double width, double height);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_GLASS_PROGRESS_H_
