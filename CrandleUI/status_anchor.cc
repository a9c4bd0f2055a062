#include "CrandleUI/status_anchor.h"

#include <QCursor>

namespace crandle::ui {

void StatusAnchor::setIcon(const QIcon& icon, const QString& description) {
  icon_ = icon;
  description_ = description;
  applyIcon();
}

void StatusAnchor::setToolTip(const QString& toolTip) {
  toolTip_ = toolTip;
  applyToolTip();
}

void StatusAnchor::setMenu(QMenu* menu) {
  menu_ = menu;
  applyMenu();
}

void StatusAnchor::setVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  applyVisible();
  emit visibilityChanged(visible);
}

TrayAnchor::TrayAnchor(const QIcon& icon, const QString& toolTip, QObject* parent)
    : StatusAnchor(), tray_(icon) {
  setParent(parent);
  setIcon(icon, QString());
  setToolTip(toolTip);
  // A left click opens the panel, as the status item's button does; so does a right click,
  // unless it opens the item's menu.
  connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why != QSystemTrayIcon::Trigger && why != QSystemTrayIcon::Context) return;
    if (why == QSystemTrayIcon::Context && menu()) return;
    pointer_ = QCursor::pos();
    emit activated();
  });
  tray_.show();
}

bool TrayAnchor::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool TrayAnchor::exists() const { return available(); }

std::optional<QRect> TrayAnchor::iconRect() const {
  const QRect rect = tray_.geometry();
  if (!rect.isValid() || rect.isEmpty()) return std::nullopt;
  return rect;
}

}  // namespace crandle::ui
