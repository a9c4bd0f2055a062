#ifndef TARVIK_TARVIK_SCREENS_ACCESS_FULL_DISK_ACCESS_ASK_H_
#define TARVIK_TARVIK_SCREENS_ACCESS_FULL_DISK_ACCESS_ASK_H_

// What the Access area shows in place of a tab after reading macOS's lists was turned on
// without Full Disk Access: the permission step that opens the pane, while access is missing
// the line that this account cannot open the Mac user's folders and how to mount the volume,
// and Not Now, which turns reading off again. Return anywhere in the window opens the pane as the
// step's Open does, while access is missing and this desktop has the pane; where it has none
// (Linux), Open is disabled and Return does nothing here (it never falls to Not Now). It keeps a
// permission monitor while it lives; when the grant comes (a change to granted after the first
// test), the model stops asking and reads access again. Main thread only.

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QShortcut;

namespace crandle::ui {
class Clock;
class PermissionMonitor;
class PermissionStep;
class PillButton;
class PlainText;
}  // namespace crandle::ui

namespace tarvik {
class AccessModel;
}

namespace tarvik::screens {

class FullDiskAccessAsk final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 520;

  // The monitor tests through the model's `fullDiskAccess` source on `clock`. Whether this
  // desktop has the pane to open is the settings router's answer unless `openAvailable` says.
  FullDiskAccessAsk(std::shared_ptr<AccessModel> model, std::shared_ptr<crandle::ui::Clock> clock,
                    QWidget* parent = nullptr, std::optional<bool> openAvailable = std::nullopt);
  ~FullDiskAccessAsk() override;

  crandle::ui::PermissionMonitor& monitor() const { return *monitor_; }
  crandle::ui::PermissionStep* step() const { return step_; }
  crandle::ui::PillButton* notNowButton() const { return notNow_; }
  // Hidden while access is granted.
  crandle::ui::PlainText* noFoldersLine() const { return noFolders_; }

 private:
  std::weak_ptr<AccessModel> model_;
  void followReturn();

  std::unique_ptr<crandle::ui::PermissionMonitor> monitor_;
  std::vector<QShortcut*> returnKey_;
  crandle::ui::PermissionStep* step_ = nullptr;
  crandle::ui::PillButton* notNow_ = nullptr;
  crandle::ui::PlainText* noFolders_ = nullptr;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ACCESS_FULL_DISK_ACCESS_ASK_H_
