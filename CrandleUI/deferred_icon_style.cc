#include "CrandleUI/deferred_icon_style.h"

#include <QPointer>

#include "CrandleUI/deferred_icon.h"

namespace crandle::ui {

// Without a base style given, the proxy makes the application's default one when first used,
// as QApplication::style() would make it, and no other is made meanwhile.
DeferredIconStyle::DeferredIconStyle() : QProxyStyle(nullptr) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const {
  if (option) return QProxyStyle::standardIcon(standardIcon, option, widget);
  QPointer<const QStyle> base(baseStyle());
  QPointer<const QWidget> asking(widget);
  return deferredIcon([base, asking, standardIcon] {
    return base ? base->standardIcon(standardIcon, nullptr, asking.data()) : QIcon();
  });
}

}  // namespace crandle::ui
