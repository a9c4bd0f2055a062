#ifndef TARVIK_TARVIK_APP_APP_DELEGATE_H_
#define TARVIK_TARVIK_APP_APP_DELEGATE_H_

// Starts Tarvik and answers for it: it decides at launch between the first run and the normal
// start, owns the main window, the status item, the settings window, the first run while it
// lasts and the scheduler of the background rounds, and routes what reaches the application
// from outside: reopening, scan links and clicks on its notifications. What it shows comes from
// its `Screens`. Main thread only; every callback it hands out holds it weakly.

#include <QIcon>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CrandleUI/counted_confirm.h"
#include "CrandleUI/glass_window.h"
#include "CrandleUI/logic/app_context.h"
#include "CrandleUI/permissions.h"
#include "Tarvik/app/screens/screens.h"
#include "Tarvik/updater/updater.h"

namespace tarvik {

class TarvikModel;

struct DelegateSetup {
  std::shared_ptr<const crandle::ui::AppContext> context;
  Screens* screens;
  // The command-line arguments, the program's path first.
  std::vector<std::string> arguments;
  // Makes the model (once, in the launch order).
  std::function<std::shared_ptr<TarvikModel>()> makeModel;
  // Starts the program anew with these arguments; false when it did not start.
  std::function<bool(const std::vector<std::string>& arguments)> startAgain;
  // Ends the event loop.
  std::function<void()> quit;
  // The Full Disk Access test of the first run's monitor; the kit's own when empty.
  std::function<bool()> fullDiskAccess;
  // Makes the updater (once, in the normal start); none when empty.
  std::function<std::shared_ptr<Updater>()> makeUpdater = {};
  // The program's icon: the main window's own, and the application's (every other window's)
  // from the first run's start or the launch's end, so that the main window, made before, sends
  // it to the window system once. The application's stays as it is when null.
  QIcon icon = {};
};

class AppDelegate final : public QObject {
 public:
  // The background round's period; the identifier only names it.
  static constexpr int kScheduleSeconds = 900;
  static constexpr QSize kMainSize{980, 640};

  explicit AppDelegate(DelegateSetup setup);
  ~AppDelegate() override;

  // The launch order: the formatting locale, the menus, the model, the activity log, the held
  // items and their expiry, then the first run or the normal start.
  void finishLaunching();

  // When the model begins watching at the normal start: at once, or by the caller (once the
  // main window that opens with the start has shown its first frame).
  enum class Begin { now, later };
  // When the status item is made: at once, or once the main window shown with the start has
  // shown its first frame (by startOrFirstRun).
  enum class Item { now, later };

  void startOrFirstRun();
  void startNormally(Begin begin = Begin::now, Item item = Item::now);
  void finishFirstRun(bool runQuickScan);
  // Shows the main window. Closing it quits where no tray shows the item (asking first while a
  // scan or a hold runs); with a tray the program goes on, reached through its item.
  void showMainWindow();
  // Shows the settings window, on `tab` when one is given, else on the tab chosen last.
  void openSettings(std::optional<screens::SettingsTab> tab = std::nullopt);
  // Starts the program again with the same arguments, and quits only once it started; whether
  // it started.
  bool relaunchApp();
  // A click on the model's notification `identifier`.
  void routeCommand(const std::string& identifier);
  // Links handed to the application: the first that parses as a scan link is offered.
  void openURLs(const std::vector<std::string>& links);
  // The application was launched again while running.
  void reopen();
  // The application quits: a first run in progress closes without finishing, and a running scan
  // stops.
  void prepareToQuit();
  // Quits without asking, as a session that ends or a signal asks: the quit road runs (a
  // running scan stops, the first run is left) and no question holds it up.
  void quitWithoutAsking();

 protected:
  // A request to quit closes every window before the program ends: the first run is left
  // first, so that its window's closing does not count as finishing it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:
  bool launchedAtLogin() const { return launchedAtLogin_; }
  const std::shared_ptr<TarvikModel>& model() const { return model_; }
  crandle::ui::GlassWindow& mainWindow() { return main_; }
  crandle::ui::GlassWindow& settingsWindow() { return settingsWindow_; }
  FirstRunScreen* firstRun() const { return firstRun_.get(); }
  StatusScreen* status() const { return status_.get(); }
  // The updater from the normal start on; null before it, or without a maker. What the
  // settings window's general tab shows of updates comes from it (updatesStateOf).
  const std::shared_ptr<Updater>& updater() const { return updater_; }
  const QTimer& schedule() const { return schedule_; }
  // The standard menus, with Check Again first in the app's menu; their actions' shortcuts work
  // in every window, and the main window's menu button opens them.
  QMenuBar* menus() const { return menus_.get(); }
  // The question to quit while it is asked, and the sheet that shows it (null until first asked).
  const std::optional<crandle::ui::CountedConfirm>& quitQuestion() const { return quitAsk_->get(); }
  crandle::ui::ConfirmCount* quitSheet() const { return quitSheet_; }
  // The scheduler's name: the bundle identifier and ".schedule".
  std::string scheduleName() const;

 private:
  void addCheckAgain();
  // Makes the status item, shown as the settings say, and follows their switch for it.
  void addStatusItem();
  // Gives the application the program's icon, once.
  void giveApplicationIcon();
  // The main window of a normal start, with the status item and the watches after its first
  // frame.
  void openFirstWindow();
  // Whether closing the main window ends the program: no tray shows the item, as last heard.
  bool closingQuits();
  // A scan or a hold runs.
  bool busy() const;
  // The main window's close gate: false while the question to quit is open, true once quitting
  // was chosen in it (the application's quit closes every window first and stops at a refusal).
  bool mayCloseMainWindow();
  // Asks (again) whether to quit, in the family kit's question sheet over the main window, its
  // line saying whether the work still runs.
  void askQuit();
  // The question's line: the work still runs, or it has ended.
  const std::string& quitLine() const;

  DelegateSetup setup_;
  std::shared_ptr<TarvikModel> model_;
  std::unique_ptr<crandle::ui::PermissionMonitor> fullDiskMonitor_;
  std::unique_ptr<FirstRunScreen> firstRun_;
  // Both windows hold controls at their top trailing corner (Check Again, the settings tabs):
  // their own buttons stand at the leading one.
  crandle::ui::GlassWindow main_{true, false, crandle::ui::ButtonCorner::leading};
  crandle::ui::GlassWindow settingsWindow_{false, true, crandle::ui::ButtonCorner::leading};
  std::unique_ptr<StatusScreen> status_;
  std::shared_ptr<Updater> updater_;
  Observation iconWatch_;
  QTimer schedule_;
  std::unique_ptr<QMenuBar> menus_;
  // The question to quit, while it is asked; its sheet; and the watches that word it anew when
  // the work ends.
  std::shared_ptr<crandle::ui::CountedConfirm::Pending> quitAsk_ =
      std::make_shared<crandle::ui::CountedConfirm::Pending>();
  crandle::ui::ConfirmCount* quitSheet_ = nullptr;
  Observation scanWatch_;
  Observation holdWatch_;
  bool quitChosen_ = false;
  bool launchedAtLogin_;
  bool started_ = false;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_APP_DELEGATE_H_
