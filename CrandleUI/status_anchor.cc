/*
 * Keeps a status item's look in the base class and hands it to a system tray icon once there is
 * one. Each setter stores its value first and then calls its apply hook. The tray form's hooks do
 * nothing while it has no tray icon, so values set early wait in the base until follow makes the
 * icon and replays them.
 */
#include "CrandleUI/status_anchor.h"

#include <QCursor>

#include "CrandleUI/tray_presence.h"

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

TrayAnchor::TrayAnchor(const QIcon& icon, const QString& toolTip, QObject* parent,
                       TrayPresence* presence)
    : StatusAnchor(), presence_(presence ? *presence : TrayPresence::live()) {
  setParent(parent);
  setIcon(icon, QString());
  setToolTip(toolTip);
  connect(&presence_, &TrayPresence::changed, this, [this](bool exists) { follow(exists); });
  // An answer given before the connection above was made is followed by hand here.
  if (presence_.known()) follow(presence_.shown());
}

TrayAnchor::~TrayAnchor() = default;

void TrayAnchor::follow(bool exists) {
  // The icon is made at most once: when the tray goes away it is kept, and a returning tray finds
  // it still there.
  if (exists && !tray_) {
    tray_ = std::make_unique<QSystemTrayIcon>(icon());
    // A left click opens the panel, as the status item's button does; so does a right click,
    // unless it opens the item's menu.
    connect(tray_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
              if (why != QSystemTrayIcon::Trigger && why != QSystemTrayIcon::Context) return;
              if (why == QSystemTrayIcon::Context && menu()) return;
              // Stored before the signal, so a handler that asks for activationPoint gets this
              // press and not the one before.
              pointer_ = QCursor::pos();
              emit activated();
            });
    applyToolTip();
    applyMenu();
    // Visibility comes last, so the item appears with its tooltip and menu already set.
    applyVisible();
  }
  emit trayChanged(exists);
}

void TrayAnchor::applyIcon() {
  if (tray_) tray_->setIcon(icon());
}

void TrayAnchor::applyToolTip() {
  if (tray_) tray_->setToolTip(toolTip());
}

void TrayAnchor::applyMenu() {
  if (tray_) tray_->setContextMenu(menu());
}

void TrayAnchor::applyVisible() {
  if (tray_) tray_->setVisible(isVisible());
}

bool TrayAnchor::available() { return TrayPresence::live().shown(); }

bool TrayAnchor::exists() const { return presence_.shown(); }

bool TrayAnchor::known() const { return presence_.known(); }

std::optional<QRect> TrayAnchor::iconRect() const {
  if (!tray_) return std::nullopt;
  const QRect rect = tray_->geometry();
  if (!rect.isValid() || rect.isEmpty()) return std::nullopt;
  return rect;
}

}  // namespace crandle::ui
