#ifndef TARVIK_CRANDLEUI_SYSTEM_LOOK_H_
#define TARVIK_CRANDLEUI_SYSTEM_LOOK_H_

// The desktop's appearance and Reduce Motion setting. Both come from the XDG Settings portal
// over D-Bus and follow its SettingChanged signal: "color-scheme" of org.freedesktop.appearance
// (1 is dark, anything else light); Reduce Motion is GNOME's "enable-animations" false or
// KDE's "AnimationDurationFactor" 0. Without a portal the appearance is dark when the
// application palette's window colour is dark (lightness below 128) and motion is not
// reduced. Main thread only.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "CrandleUI/logic/tokens.h"

class QDBusVariant;

namespace crandle::ui {

class SystemLook : public QObject {
  Q_OBJECT

 public:
  // Reads the portal on `bus` (asynchronously: the palette's answer and no reduce until it
  // replies); without a bus, the fallbacks only.
  explicit SystemLook(std::optional<QDBusConnection> bus);

  // The process's reading: the one installed, else one made on first use over the session bus.
  static SystemLook& current();
  // Puts `look` in place of the process's reading (tests install one without a bus).
  static void install(std::shared_ptr<SystemLook> look);

  AppearanceMatch appearance() const;
  bool reduceMotion() const;

 signals:
  // The appearance or Reduce Motion changed.
  void changed();

 private slots:
  void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 private:
  void read(const QString& group, const QString& key);
  void take(const QString& group, const QString& key, const QVariant& value);

  std::optional<QDBusConnection> bus_;
  std::optional<bool> portalDark_;
  bool gnomeReduce_ = false;
  bool kdeReduce_ = false;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_SYSTEM_LOOK_H_
