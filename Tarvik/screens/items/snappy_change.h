#ifndef TARVIK_TARVIK_SCREENS_ITEMS_SNAPPY_CHANGE_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_SNAPPY_CHANGE_H_

// Runs a model operation so that what it changes at once in a shown widget animates under the
// snappy motion (its 0.15 s ease-in-out under Reduce Motion): a picture of the widget as it was
// is laid over it and fades out on the environment's clock while the new look shows through.
// A widget that is not shown changes at once. Main thread only.

#include <QWidget>
#include <functional>

namespace tarvik::screens {

void changeUnderSnappy(QWidget* shown, const std::function<void()>& change);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_SNAPPY_CHANGE_H_
