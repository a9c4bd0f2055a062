#include "CrandleUI/deferred_icon_style.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>

#include "CrandleUI/deferred_icon.h"

namespace crandle::ui {

DeferredIconStyle::DeferredIconStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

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
