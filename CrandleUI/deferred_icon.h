#ifndef TARVIK_CRANDLEUI_DEFERRED_ICON_H_
#define TARVIK_CRANDLEUI_DEFERRED_ICON_H_

// An icon whose pictures are made only when it is first used: asked for a picture, its sizes
// or whether it is null. Copies share what was made. Main thread only.

#include <QIcon>
#include <functional>

namespace crandle::ui {

// The icon `make` returns, made on its first use and that icon from then on.
QIcon deferredIcon(std::function<QIcon()> make);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_DEFERRED_ICON_H_
