#ifndef TARVIK_CRANDLEUI_PERMISSIONS_H_
#define TARVIK_CRANDLEUI_PERMISSIONS_H_

// Around one privacy permission: its live test, the monitor that keeps its "granted" flag
// current while the app runs, and the permission step that asks the user for it, with the
// path to its switch as a row of capsules (PathCrumbs). On Linux only Full Disk Access has a
// grant (the probe test on the Mac looked at); the others are never granted. The Mac's
// accessibility notification has no Linux form: the monitor is nudged instead by changes in
// the folders of the Full Disk Access probes, each change re-testing 0.4 s later. The tests
// and the folders' watch run on a thread of their own (platform::ProbeThread), since the probes lie
// on the Mac looked at, which may stop answering. Main thread only.

#include <QObject>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CrandleKit/config/owner_config.h"
#include "CrandleKit/permissions/permission.h"
#include "CrandleUI/logic/grant_monitor.h"
#include "CrandleUI/mac_calls.h"
#include "platform/probe_thread.h"

class QAbstractButton;
class QBoxLayout;

namespace crandle::ui {

// The live test by id: Full Disk Access on the Mac looked at (false when no Mac is chosen);
// every other permission is not granted on Linux.
bool isGranted(const Permission& permission);

// The host folders that hold the Full Disk Access probes of the Mac looked at.
QStringList probeFolders();

class PermissionMonitor final : public QObject {
  Q_OBJECT

 public:
  // Each test waits this long at most for its answer; an answer that comes later is published
  // when it comes, and while a test is held up on the disk no other test waits.
  static constexpr std::chrono::milliseconds kPatience{1000};

  // Without `check` the monitor uses isGranted; without `remember` nothing is remembered. The
  // clock is the live one unless given; `nudgeFolders` are probeFolders() unless given. The
  // first test's answer, when it does not come within the patience, reads as not granted.
  PermissionMonitor(Permission permission, std::function<bool()> check = {},
                    std::shared_ptr<Defaults> remember = nullptr,
                    std::shared_ptr<Clock> clock = nullptr,
                    std::optional<QStringList> nudgeFolders = std::nullopt);

  const Permission& permission() const { return core_.permission(); }
  bool granted() const { return core_.granted(); }
  void setOnChange(std::function<void(GrantWatch::Change)> onChange) {
    core_.setOnChange(std::move(onChange));
  }
  void refresh() { core_.refresh(); }
  // Meant to be called once at launch.
  bool lostAtLaunch() { return core_.lostAtLaunch(); }
  bool polling() const { return core_.polling(); }
  // The nudge folders watched so far (the watch is set up on the probe thread).
  QStringList watchedFolders() const;

  // Opens the permission's settings link through `calls`. Linux has no prompt to show first.
  void openSettings(const MacCalls& calls = MacCalls::live()) const;

 signals:
  void grantedChanged(bool granted);

 private:
  // The core's test: a fresh answer when it comes within the patience, else the last known.
  bool latestAnswer();
  // Publishes an answer that came after its test stopped waiting.
  void publishLate(bool granted);

  bool latest_ = false;
  bool publishingLate_ = false;
  platform::ProbeThread probe_;
  GrantMonitor core_;
};

// The pane's entries as capsules with chevrons between them, the last one in the accent. Read
// by accessibility as one element named by the entries joined with ", ".
class PathCrumbs final : public QWidget {
 public:
  explicit PathCrumbs(std::vector<std::string> pane, QWidget* parent = nullptr);

  // Each capsule's rectangle, in order.
  std::vector<QRectF> capsuleRects() const;
  int chevrons() const { return pane_.empty() ? 0 : int(pane_.size()) - 1; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<std::string> pane_;
};

// The card that asks for a permission: an icon, a title and a reason, the path to the switch,
// two numbered instructions with hints, the status line and the buttons. The Open button is
// disabled where the settings link has no target on this desktop (which is every privacy pane
// on Linux) unless `openAvailable` says otherwise; Return presses it while the permission is
// missing when `returnOpens` and it is enabled.
class PermissionStep final : public QWidget {
 public:
  PermissionStep(Permission permission, Product product, QString title, QString why,
                 std::string symbol, bool granted, std::optional<std::function<void()>> reopen,
                 bool returnOpens, std::function<void()> open, QWidget* parent = nullptr,
                 std::optional<bool> openAvailable = std::nullopt);

  bool granted() const { return granted_; }
  // Rebuilds the step for the new state at once and cross-fades from the old picture with
  // the snappy motion (its reduced fade under Reduce Motion), on the environment's clock.
  void setGranted(bool granted);

  QAbstractButton* openButton() const { return openButton_; }
  // Absent unless shown.
  QAbstractButton* reopenButton() const { return reopenButton_; }
  // The hint texts shown under the instructions.
  const QStringList& hints() const { return hints_; }
  PathCrumbs* crumbs() const { return crumbs_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build();
  QWidget* buildCard();
  QBoxLayout* buildActions();

  Permission permission_;
  Product product_;
  QString title_;
  QString why_;
  std::string symbol_;
  bool granted_;
  std::optional<std::function<void()>> reopen_;
  bool returnOpens_;
  std::function<void()> open_;
  bool openAvailable_;
  QAbstractButton* openButton_ = nullptr;
  QAbstractButton* reopenButton_ = nullptr;
  PathCrumbs* crumbs_ = nullptr;
  QStringList hints_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_PERMISSIONS_H_
