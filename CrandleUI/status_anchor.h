#ifndef TARVIK_CRANDLEUI_STATUS_ANCHOR_H_
#define TARVIK_CRANDLEUI_STATUS_ANCHOR_H_

// What a menu-bar panel hangs from: the app's status item. It tells whether a tray exists,
// where its icon is when the tray says, and when the user activates it, and it keeps the item's
// icon, spoken description, tooltip, menu and visibility. The live form is a QSystemTrayIcon: a
// StatusNotifierItem over D-Bus where a StatusNotifierWatcher runs (its menu exported over the
// desktop's menu protocol, com.canonical.dbusmenu), XEmbed on older X11 trays; it is made once
// the tray's presence (TrayPresence) says a tray runs, so a tray that never answers holds
// nothing up. Main thread only.

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSystemTrayIcon>
#include <memory>
#include <optional>

namespace crandle::ui {

class TrayPresence;

class StatusAnchor : public QObject {
  Q_OBJECT

 public:
  virtual bool exists() const = 0;
  // The icon's rectangle on the screen, when the tray tells it.
  virtual std::optional<QRect> iconRect() const = 0;
  // The pointer at the last activation, when known.
  virtual std::optional<QPoint> activationPoint() const = 0;

  // The item's look. The anchor keeps it; a live form also hands it to its tray.
  void setIcon(const QIcon& icon, const QString& description);
  void setToolTip(const QString& toolTip);
  // The menu a tray opens for the item (most open it on a right click, which then no longer
  // activates the item); null for none. The anchor does not own it.
  void setMenu(QMenu* menu);
  QMenu* menu() const { return menu_; }
  const QIcon& icon() const { return icon_; }
  const QString& description() const { return description_; }
  const QString& toolTip() const { return toolTip_; }

  // Shows or hides the item; a change is reported through visibilityChanged. Shown at first.
  void setVisible(bool visible);
  bool isVisible() const { return visible_; }

 signals:
  void activated();
  // The item was shown or hidden: through setVisible, or by the user where the desktop lets
  // the user remove it. A tray that is missing or goes away changes nothing here.
  void visibilityChanged(bool visible);
  // The first word on whether a tray exists, and every change of it after.
  void trayChanged(bool exists);

 protected:
  // What a live form does with a new look or visibility; nothing by default.
  virtual void applyIcon() {}
  virtual void applyToolTip() {}
  virtual void applyMenu() {}
  virtual void applyVisible() {}

 private:
  QIcon icon_;
  QString description_;
  QString toolTip_;
  QPointer<QMenu> menu_;
  bool visible_ = true;
};

class TrayAnchor final : public StatusAnchor {
  Q_OBJECT

 public:
  // Shows the tray icon as soon as `presence` (the live one by default) says a tray runs.
  TrayAnchor(const QIcon& icon, const QString& toolTip, QObject* parent = nullptr,
             TrayPresence* presence = nullptr);
  ~TrayAnchor() override;

  // Whether the desktop has a tray, as last heard (TrayPresence::live); never waits.
  static bool available();

  bool exists() const override;
  // Whether the tray has said yet whether it exists.
  bool known() const;
  std::optional<QRect> iconRect() const override;
  std::optional<QPoint> activationPoint() const override { return pointer_; }
  // Null until a tray was heard of.
  QSystemTrayIcon* tray() { return tray_.get(); }

 protected:
  void applyIcon() override;
  void applyToolTip() override;
  void applyMenu() override;
  void applyVisible() override;

 private:
  void follow(bool exists);

  TrayPresence& presence_;
  std::unique_ptr<QSystemTrayIcon> tray_;
  std::optional<QPoint> pointer_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_STATUS_ANCHOR_H_
