#ifndef TARVIK_CRANDLEUI_STATUS_ANCHOR_H_
#define TARVIK_CRANDLEUI_STATUS_ANCHOR_H_

// What a menu-bar panel hangs from: the app's status item. It tells whether a tray exists,
// where its icon is when the tray says, and when the user activates it. The live form is a
// QSystemTrayIcon: a StatusNotifierItem over D-Bus where a StatusNotifierWatcher runs, XEmbed
// on older X11 trays. Main thread only.

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSystemTrayIcon>
#include <optional>

namespace crandle::ui {

class StatusAnchor : public QObject {
  Q_OBJECT

 public:
  virtual bool exists() const = 0;
  // The icon's rectangle on the screen, when the tray tells it.
  virtual std::optional<QRect> iconRect() const = 0;
  // The pointer at the last activation, when known.
  virtual std::optional<QPoint> activationPoint() const = 0;

 signals:
  void activated();
};

class TrayAnchor final : public StatusAnchor {
  Q_OBJECT

 public:
  // Shows the tray icon at once.
  TrayAnchor(const QIcon& icon, const QString& toolTip, QObject* parent = nullptr);

  bool exists() const override;
  std::optional<QRect> iconRect() const override;
  std::optional<QPoint> activationPoint() const override { return pointer_; }
  QSystemTrayIcon& tray() { return tray_; }

 private:
  QSystemTrayIcon tray_;
  std::optional<QPoint> pointer_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_STATUS_ANCHOR_H_
