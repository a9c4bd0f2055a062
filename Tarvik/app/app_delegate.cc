/*
 * Drives the program from launch to quit. finishLaunching builds the menus and the model, then
 * goes either to the first run or to the normal start; finishFirstRun later joins the same normal
 * start, which a flag lets through once. Outside requests end in the main window, or in the first
 * run's window while that screen exists. Closing the main window passes a gate that weighs the
 * tray, the running work and the quit question. The model is null until finishLaunching makes it,
 * and most methods here rely on it.
 */
#include "Tarvik/app/app_delegate.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QPushButton>
#include <memory>
#include <utility>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/after_first_frame.h"
#include "CrandleUI/login_item.h"
#include "CrandleUI/standard_menus.h"
#include "Tarvik/app/first_window_mark.h"
#include "Tarvik/app/launch_locale.h"
#include "Tarvik/model/command_route.h"
#include "Tarvik/model/launch_start.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/screens/items/window_env.h"
#include "TarvikCore/app/tarvik_link.h"
#include "TarvikCore/text/words.h"

namespace tarvik {

namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Only prepares: the timer gets its interval (900 s, so 900,000 ms) but starts in startNormally,
// when the model its rounds call already exists.
AppDelegate::AppDelegate(DelegateSetup setup)
    : setup_(std::move(setup)),
      launchedAtLogin_(
          std::ranges::find(setup_.arguments, crandle::ui::LoginItem::kLaunchArgument) !=
          setup_.arguments.end()) {
  main_.setIcon(setup_.icon);
  schedule_.setObjectName(qText(scheduleName()));
  schedule_.setTimerType(Qt::CoarseTimer);
  schedule_.setInterval(kScheduleSeconds * 1000);
  connect(&schedule_, &QTimer::timeout, this, [this] {
    // The round runs on a later turn, so the timer's own turn ends at once.
    QMetaObject::invokeMethod(
        this, [this] { model_->scheduledRound(); }, Qt::QueuedConnection);
  });
  // The filter lets eventFilter see the application's Quit event before the application handles
  // it.
  if (QCoreApplication* application = QCoreApplication::instance())
    application->installEventFilter(this);
}

AppDelegate::~AppDelegate() = default;

std::string AppDelegate::scheduleName() const { return setup_.context->bundleId() + ".schedule"; }

void AppDelegate::finishLaunching() {
  setLaunchLocale();
  const QPointer<AppDelegate> self(this);
  // The menus exist before the model does, so an action that can fire early has to check for
  // itself that the start is done.
  menus_.reset(crandle::ui::StandardMenus::build(
      qText(setup_.context->product().name),
      [self] {
        if (self) self->openSettings();
      },
      std::nullopt));
  addCheckAgain();
  main_.setMenus(menus_.get());
  model_ = setup_.makeModel();
  markLaunchPhase("model");
  model_->loadLog();
  // Tidies, lists the held items and hands on those past their time, on a worker.
  model_->settleHeldAtStart();
  markLaunchPhase("stores");
  startOrFirstRun();
  giveApplicationIcon();
}

void AppDelegate::giveApplicationIcon() {
  // Comparing cache keys makes a second call do nothing: after a first run has set the icon, the
  // call at the end of finishLaunching finds the same key.
  if (!setup_.icon.isNull() && QApplication::windowIcon().cacheKey() != setup_.icon.cacheKey())
    QApplication::setWindowIcon(setup_.icon);
}

void AppDelegate::addCheckAgain() {
  // Relies on the first entry of the menu bar being the app's menu and on that menu already
  // holding an action to insert before.
  QMenu* app = menus_->actions().front()->menu();
  auto* check = new QAction(qText(Words::checkAgain()), app);
  app->insertAction(app->actions().front(), check);
  const QPointer<AppDelegate> self(this);
  connect(check, &QAction::triggered, this, [self] {
    // The order of the tests matters: started_ is set only once the model exists, so the model is
    // not touched before that. A click while a look is under way is dropped.
    if (!self || !self->started_ || *self->model_->looking) return;
    self->model_->lookAtStartup();
    self->showMainWindow();
  });
}

void AppDelegate::startOrFirstRun() {
  const LaunchStart start = tarvik::startOrFirstRun(*model_->settings, launchedAtLogin_);
  // Three ways lead on from here: a normal start with its window, a normal start that waits for
  // word of the tray, and the first run. Begin::later leaves beginWatching to whichever normal
  // path is taken.
  if (start.kind == LaunchStart::Kind::normal) {
    // Where the main window opens anyway, the status item waits for its first frame.
    startNormally(Begin::later, start.showMainWindow ? Item::later : Item::now);
    markLaunchPhase("status");
    if (start.showMainWindow) return openFirstWindow();
    // Without a tray to show the item, the main window is the only way in.
    const QPointer<AppDelegate> self(this);
    // Only the first tray report chooses the path. Later reports find the flag set and return, so
    // a tray that comes or goes afterwards neither opens the window nor begins the watching again.
    auto decided = std::make_shared<bool>(false);
    status_->watchTray([self, decided](bool inTray) {
      if (!self || std::exchange(*decided, true)) return;
      if (!inTray) return self->openFirstWindow();
      self->model_->beginWatching();
    });
    return;
  }
  // Set before the first run's window is made, so that window already carries the icon.
  giveApplicationIcon();
  fullDiskMonitor_ = std::make_unique<crandle::ui::PermissionMonitor>(
      crandle::Permission::fullDiskAccess(), setup_.fullDiskAccess);
  const QPointer<AppDelegate> self(this);
  firstRun_ = setup_.screens->firstRun({
      .model = model_,
      .fullDiskAccess = fullDiskMonitor_.get(),
      .notify = FirstRun::Notify::notAsked,
      .step = static_cast<int>(start.firstRunStep),
      .finish =
          [self](bool runQuickScan) {
            if (self) self->finishFirstRun(runQuickScan);
          },
      .reopen = [self] { return self && self->relaunchApp(); },
  });
  firstRun_->show();
}

void AppDelegate::openFirstWindow() {
  model_->refreshIfStale();
  showMainWindow();
  // The watches read the rule pack and set up the folder watches, and the status item asks
  // the desktop for its tray: the first frame shows none of them.
  crandle::ui::afterFirstFrame(*main_.window(), *this, [this] {
    // The item may exist already: the path without a tray made it at the start, and closingQuits
    // makes it if the window is closed before its first frame.
    if (!status_) addStatusItem();
    model_->beginWatching();
  });
  markLaunchPhase("shown");
}

void AppDelegate::startNormally(Begin begin, Item item) {
  // A second call changes nothing, so the updater is made once and the timer is not restarted.
  if (started_) return;
  started_ = true;
  if (setup_.makeUpdater) updater_ = setup_.makeUpdater();
  if (begin == Begin::now) model_->beginWatching();
  if (item == Item::now) addStatusItem();
  schedule_.start();
}

void AppDelegate::addStatusItem() {
  const QPointer<AppDelegate> self(this);
  status_ = setup_.screens->status({
      .model = model_,
      .showMainWindow =
          [self] {
            if (!self) return;
            self->model_->refreshIfStale();
            self->showMainWindow();
          },
      .openSettings =
          [self] {
            if (self) self->openSettings();
          },
  });
  status_->setVisible(model_->settings->showIcon);
  status_->watchTray([self](bool inTray) {
    if (self) self->model_->trayShown.set(inTray);
  });
  // Follows later changes of the setting; the comparison skips changes to other settings, which
  // leave the item's visibility as it is.
  iconWatch_ = model_->settings.observe([self](const TarvikSettings& settings) {
    if (self && self->status_->isVisible() != settings.showIcon) {
      self->status_->setVisible(settings.showIcon);
    }
  });
}

// Leaves the first run, records it as done, then starts normally with the watches and the status
// item at once. The scan starts last, with the main window already shown.
void AppDelegate::finishFirstRun(bool runQuickScan) {
  // The first run's window may be closing right now: its screen goes on a later turn.
  if (firstRun_) {
    firstRun_->leave();
    // The capture empties firstRun_ right away, so reopen and openURLs turn to the main window
    // from here on. The queued call has no body; the screen is destroyed along with the lambda
    // that holds it.
    QMetaObject::invokeMethod(
        this, [screen = std::shared_ptr<FirstRunScreen>(std::move(firstRun_))] {},
        Qt::QueuedConnection);
  }
  TarvikSettings changed = *model_->settings;
  changed.onboarded = true;
  model_->setSettings(changed);
  startNormally();
  model_->area.set(Area::status);
  model_->refreshIfStale();
  showMainWindow();
  if (runQuickScan) model_->startScan(ScanPlan::quick(), false);
}

bool AppDelegate::closingQuits() {
  // An item that still waits for the main window's first frame is made now, to tell.
  if (started_ && !status_) addStatusItem();
  return !status_ || !status_->inTray();
}

bool AppDelegate::busy() const {
  return std::holds_alternative<ScanPhase::Running>(model_->scanPhase->value) ||
         *model_->holdingBusy;
}

// With a scan running and no tray, the first close asks and is refused, and a second only raises
// the open question. Choosing to quit sets quitChosen_, and the next close passes.
bool AppDelegate::mayCloseMainWindow() {
  if (quitChosen_ || !closingQuits() || !busy()) return true;
  if (quitAsk_->get()) {
    if (quitSheet_ && quitSheet_->dialog()) quitSheet_->dialog()->raise();
    return false;
  }
  askQuit();
  // Worded anew when the work ends (or starts again) while the question is open.
  const auto reword = [this] {
    // Asks again only when the line would change, so repeated scan phases during one scan leave
    // the question alone. Once it is answered or dismissed, quitAsk_ is empty and these observers
    // do nothing.
    if (quitAsk_->get() && quitAsk_->get()->line != quitLine()) askQuit();
  };
  scanWatch_ = model_->scanPhase.observe([reword](const ScanPhase&) { reword(); });
  holdWatch_ = model_->holdingBusy.observe([reword](bool) { reword(); });
  return false;
}

const std::string& AppDelegate::quitLine() const {
  return busy() ? Words::quitWhileBusy() : Words::quitWorkDone();
}

void AppDelegate::askQuit() {
  const std::string name = setup_.context->product().name;
  const QPointer<AppDelegate> self(this);
  // The sheet is made once, over the existing main window, and shares quitAsk_; later questions
  // only set a new value there.
  if (!quitSheet_) quitSheet_ = crandle::ui::confirmCount(main_.window(), quitAsk_, false);
  quitAsk_->set(crandle::ui::CountedConfirm(2, Words::quitAsk(name), quitLine(),
                                            crandle::Copy::Menus::quit(name), false, [self] {
                                              if (!self) return;
                                              // Must come before quit(), whose closing of the main
                                              // window would otherwise meet the gate and be
                                              // refused while work runs.
                                              self->quitChosen_ = true;
                                              self->setup_.quit();
                                            }));
}

void AppDelegate::showMainWindow() {
  const QPointer<AppDelegate> self(this);
  // The first callback acts on the close, the second decides whether it may happen, and the third
  // builds the content. If the delegate is gone, the second allows the close.
  main_.show(
      qText(setup_.context->product().name), kMainSize,
      [self] {
        // Without a tray to show the item, nothing would be left to reach the program by.
        if (self && self->closingQuits()) self->setup_.quit();
      },
      [self] { return !self || self->mayCloseMainWindow(); },
      [this] {
        // The whole window, its backdrop included, in the application's accent and tint; set
        // while the window is still empty, so it reaches the view as the view is added.
        screens::writeWindowEnv(main_.window(), model_);
        return setup_.screens->mainView(model_);
      });
}

void AppDelegate::openSettings(std::optional<screens::SettingsTab> tab) {
  // Chosen before the window is shown, so the view can open on that tab.
  if (tab) setup_.screens->chooseSettingsTab(*tab);
  settingsWindow_.show(qText(Words::settings()), QSize(640, 520), std::nullopt, std::nullopt,
                       [this] { return setup_.screens->settingsView(model_); });
}

bool AppDelegate::relaunchApp() {
  // Drops the program's path: {path, a, b} gives {a, b}. An empty list stays empty, as stepping
  // past its end would be undefined.
  const std::vector<std::string> rest(setup_.arguments.begin() + (setup_.arguments.empty() ? 0 : 1),
                                      setup_.arguments.end());
  if (!setup_.startAgain(rest)) return false;
  setup_.quit();
  return true;
}

void AppDelegate::routeCommand(const std::string& identifier) {
  // The qualifier is needed: inside the class the plain name finds this method, not the free
  // function.
  const CommandRoute route = tarvik::routeCommand(identifier);
  if (const auto* item = std::get_if<CommandRoute::StartupItem>(&route.value)) {
    model_->showStartupItem(item->id);
  } else if (const auto* download = std::get_if<CommandRoute::Download>(&route.value)) {
    model_->showDownloadFinding(rimvale::ItemPath(download->path));
  } else if (std::holds_alternative<CommandRoute::Scan>(route.value)) {
    model_->area.set(Area::scan);
  } else if (std::holds_alternative<CommandRoute::StartupMany>(route.value)) {
    // The filter is widened before the rows are refreshed and the area opens, so a narrower filter
    // chosen earlier does not hide the items meant.
    model_->setFilter(StartupList::Filter::all);
    model_->refreshStartupRows();
    model_->area.set(Area::startup);
  }
  model_->refreshIfStale();
  showMainWindow();
}

void AppDelegate::openURLs(const std::vector<std::string>& links) {
  for (const std::string& link : links) {
    const std::optional<rimvale::ItemPath> path = parseScanLink(link);
    // Links that do not parse are skipped; the first that does ends the loop, and the rest are
    // ignored.
    if (!path) continue;
    if (firstRun_) {
      // During the first run the path is only stored, if the model accepts it, and the first run's
      // window comes forward in place of the main one.
      if (model_->mayOffer(*path)) model_->offered.set(*path);
      firstRun_->show();
      return;
    }
    model_->offer(*path);
    model_->refreshIfStale();
    showMainWindow();
    return;
  }
}

void AppDelegate::reopen() {
  if (firstRun_) {
    firstRun_->show();
    return;
  }
  model_->refreshIfStale();
  showMainWindow();
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
  // Only the application's own Quit counts, and the event is passed on, so quitting continues as
  // usual.
  if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && firstRun_)
    firstRun_->leave();
  return QObject::eventFilter(watched, event);
}

void AppDelegate::quitWithoutAsking() {
  // Both come before quit(): the flag opens the close gate even while work runs, and clearing the
  // question takes back one still being asked.
  quitChosen_ = true;
  quitAsk_->set(std::nullopt);
  setup_.quit();
}

void AppDelegate::prepareToQuit() {
  if (firstRun_) firstRun_->leave();
  // The workers are waited for as the program ends: a running scan stops rather than finish.
  if (model_ && model_->scanStop) model_->scanStop->stop();
}

}  // namespace tarvik
