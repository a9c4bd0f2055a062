#ifndef TARVIK_TARVIK_SCREENS_ITEMS_RETIRE_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_RETIRE_H_

// Taking a widget away from a model observer. A model change can arrive while Qt walks a list
// of widgets (showing a view's children, delivering a click to the very button that led to the
// change); a widget deleted there at once leaves a freed widget in that list. So the widget
// leaves its parent's layout and the screen now and is deleted on a later turn of the event
// loop. Main thread only.

#include <QWidget>

namespace tarvik::screens {

// Does nothing for null.
void retire(QWidget* widget);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_RETIRE_H_
