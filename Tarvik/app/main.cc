// tarvik: the application. Answers --help and --version and refuses unknown switches without a
// window; needs a desktop session (or Qt's offscreen platform); chooses the Mac once (--mac
// FOLDER, else TARVIK_MAC, else the demo Mac, laid out first when missing), hands its links to
// an instance already running for this user on the same Mac user, refuses a Mac user another
// Tarvik runs for, or else starts on that Mac.

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "CrandleKit/permissions/running_mac.h"
#include "CrandleKit/store/kit_log.h"
#include "CrandleUI/alert_window.h"
#include "CrandleUI/deferred_icon_style.h"
#include "CrandleUI/logic/app_context.h"
#include "CrandleUI/login_item.h"
#include "CrandleUI/mac_calls.h"
#include "Tarvik/app/app_delegate.h"
#include "Tarvik/app/command_line.h"
#include "Tarvik/app/display_loss.h"
#include "Tarvik/app/first_window_mark.h"
#include "Tarvik/app/font_warmup.h"
#include "Tarvik/app/freed_memory_return.h"
#include "Tarvik/app/info_plist_check.h"
#include "Tarvik/app/instance/instance_channel.h"
#include "Tarvik/app/launch_refusal.h"
#include "Tarvik/app/live_system_calls.h"
#include "Tarvik/app/mac_reading.h"
#include "Tarvik/app/notices/desktop_notices.h"
#include "Tarvik/app/qt_main_loop.h"
#include "Tarvik/app/quit_signals.h"
#include "Tarvik/app/relaunch.h"
#include "Tarvik/app/screens/program_screens.h"
#include "Tarvik/app/start_messages.h"
#include "Tarvik/app/state_place_line.h"
#include "Tarvik/live/host_data_folder.h"
#include "Tarvik/live/live_sources.h"
#include "Tarvik/live/mac_state_place.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/screens/items/drawn_app_icon.h"
#include "Tarvik/updater/live_updater.h"
#include "TarvikCore/app/tarvik_link.h"
#include "TarvikCore/helper/helper_identity.h"
#include "TarvikCore/text/text_catalog.h"
#include "TarvikCore/text/words.h"
#include "base/main_thread.h"
#include "base/one_line.h"
#include "demo/demo_mac.h"
#include "mac-adapters/text/catalog_search.h"
#include "platform/font_config_ahead.h"
#include "platform/http/http_quit.h"
#include "platform/mac_choice.h"
#include "platform/mac_user_lock.h"
#include "platform/main_bundle.h"
#include "platform/memory/freed_memory.h"
#include "platform/own_folders.h"
#include "platform/tool_folder.h"
#include "platform/user_folders.h"

namespace {

using namespace tarvik;

constexpr int kRefused = 2;
constexpr std::chrono::seconds kLaunchSettles(2);
constexpr std::chrono::seconds kLockWait(5);
constexpr int kOtherMac = 1;
constexpr int kNoDisplay = 1;
// How long the launch waits for the Mac's disk before a window says that it does not answer.
constexpr std::chrono::milliseconds kMacPatience(1500);
// How long a quit waits for the work under way.
constexpr std::chrono::milliseconds kWorkersAtQuit(5000);
// How long the window of a refusal at start stays, unless closed sooner.
constexpr double kRefusalShownFor = 15;

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

bool hasDisplay() { return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"); }

// A display, or a Qt platform chosen by the environment or by Qt's -platform option.
bool canOpenWindows(const std::vector<std::string>& given) {
  return hasDisplay() || isSet("QT_QPA_PLATFORM") ||
         std::ranges::find(given, "-platform") != given.end();
}

// The line a start without a display prints, naming this program by its path.
std::string noDisplayLine() {
  return "tarvik: " + noDisplayText(platform::runningProgram().value_or("tarvik"));
}

int noDisplay() {
  std::fprintf(stderr, "%s\n", noDisplayLine().c_str());
  return kNoDisplay;
}

// Answers --help, --version and unknown switches; nothing when the program is to run.
std::optional<int> answered(const std::vector<std::string>& given) {
  const CommandLine line = CommandLine::of(given);
  switch (line.action) {
    case CommandLine::Action::help:
      std::fputs(usageText().c_str(), stdout);
      return 0;
    case CommandLine::Action::version:
      std::fputs(versionText(TARVIK_VERSION).c_str(), stdout);
      return 0;
    case CommandLine::Action::refuse:
      std::fprintf(stderr, "tarvik: %s\n", line.refusal.c_str());
      return kRefused;
    case CommandLine::Action::run:
      break;
  }
  return std::nullopt;
}

// Writes what is wrong with the program's own Info.plist, `info`, into its log.
void logInfoPlistProblems(const std::string& subsystem, const std::optional<base::Bytes>& info) {
  for (std::string& problem : infoPlistProblems(info)) {
    crandle::kitLog({.subsystem = subsystem,
                     .category = "launch",
                     .level = crandle::LogMessage::Level::error,
                     .text = std::move(problem)});
  }
}

// This computer's folder for the state of Macs that cannot keep it themselves, below the data
// home; the data folder itself when there is no data home.
OwnPlace macsPlace(const std::string& dataFolder) {
  const std::optional<std::string> home = platform::dataHome();
  if (!home) return {.home = dataFolder, .below = ""};
  return {.home = *home, .below = "tarvik/macs"};
}

// Says in one line where the state is kept instead of the Mac's folder.
void sayStatePlace(const std::string& note) { std::fprintf(stderr, "tarvik: %s\n", note.c_str()); }

// Says why the program cannot start: on standard error, and on a display in a window of its
// own (a program started from the desktop's menu has no terminal), which closes by itself
// after a while so that a script that started the program goes on; ends with `status`.
int refuse(int argc, char** argv, const std::string& message, int status = kRefused) {
  std::fprintf(stderr, "tarvik: %s\n", message.c_str());
  if (!hasDisplay()) return status;
  std::optional<QApplication> made;
  if (!qApp) {
    made.emplace(argc, argv);
    passStartMessagesOn();
  }
  crandle::ui::AlertWindow({.title = QString::fromStdString(Words::launchRefused()),
                            .message = QString::fromStdString(message),
                            .button = QString::fromStdString(Words::launchClose())})
      .run(kRefusalShownFor);
  return status;
}

// The Mac `asked` for, checked; the demo default is laid out first when it is missing, and a demo
// Mac laid out before layouts were marked gets its mark now (the Mac is read as the demo Mac
// either way).
std::variant<platform::MacChoice, platform::MacRefusal> chosenMac(
    const platform::MacRequest& asked, const platform::EnvironmentLookup& environment) {
  auto checked = platform::checkedMac(asked, environment);
  const auto* refusal = std::get_if<platform::MacRefusal>(&checked);
  if (refusal && refusal->reason == platform::MacRefusal::Reason::missingFolder &&
      asked.source == platform::MacRequest::Source::demoDefault) {
    if (const auto failed = demo::layOutDemoMac(asked.folder, demo::Layout::update, environment)) {
      return platform::MacRefusal{.reason = platform::MacRefusal::Reason::missingFolder,
                                  .message = *failed,
                                  .folder = asked.folder};
    }
    checked = platform::checkedMac(asked, environment);
  }
  const auto* choice = std::get_if<platform::MacChoice>(&checked);
  if (choice && choice->kind == platform::MacChoice::Kind::demo) {
    if (const auto failed = demo::markDemoMac(choice->folder, environment))
      std::fprintf(stderr, "tarvik: %s\n", failed->c_str());
  }
  return checked;
}

// The lock on the Mac user's home and the Mac's system version, read once the Mac is chosen.
struct MacUser {
  platform::MacUserLock lock;
  crandle::RunningMac running;
};

// Where the state of the Mac is kept, the model's folders there and the live sources; or the
// line that refuses the launch.
struct MacState {
  std::optional<std::string> refusal = {};
  ModelFolders folders = {};
  std::optional<Sources> sources = {};
};

MacState openMacState(const platform::MacChoice& mac, const std::string& dataFolder,
                      const std::string& bundleId, const std::optional<base::Bytes>& infoPlist) {
  const StatePlace place = chooseStatePlace(mac, dataFolder, macsPlace(dataFolder));
  auto opened = openStateFolder(place, mac, dataFolder);
  if (const auto* refused = std::get_if<platform::OwnFolderProblem>(&opened)) {
    // A folder on the way on this computer is named; a failure on the Mac names the Mac.
    return {.refusal = place.own || place.refused
                           ? stateRefusalLine(*refused)
                           : Words::launchCantOpen(base::oneLine(mac.folder))};
  }
  StateFolder state = std::move(std::get<StateFolder>(opened));
  auto live = liveModelFolders(state, mac);
  if (const auto* refused = std::get_if<platform::OwnFolderProblem>(&live))
    return {.refusal = stateRefusalLine(*refused)};
  ModelFolders folders = std::move(std::get<ModelFolders>(live));
  folders.keptHere = statePlaceLine(place, mac);
  LiveSourcesSetup setup = LiveSourcesSetup::of(mac, dataFolder, bundleId, infoPlist);
  setup.state = std::move(state);
  std::optional<Sources> sources = makeLiveSources(setup);
  if (!sources) return {.refusal = Words::launchUnreadable(base::oneLine(mac.folder))};
  return {.folders = std::move(folders), .sources = std::move(sources)};
}

std::vector<std::string> linksOf(const std::vector<std::string>& arguments) {
  std::vector<std::string> links;
  for (const std::string& argument : arguments) {
    if (argument.starts_with(std::string(TarvikLink::scheme) + ":")) links.push_back(argument);
  }
  return links;
}

// The build tree's folders stand in for share/ and libexec/ only for a program run from the
// build tree: an installed program never reads or runs files in the folders of the machine that
// built it, whatever is found there later.
void useBuildTreeFoldersWhenRunFromThere() {
  const std::optional<std::string> program = platform::runningProgram();
  if (!program || !program->starts_with(std::string(TARVIK_BUILD_TREE_FOLDER) + "/")) return;
  platform::MainBundle::useBuildTreeFolder(TARVIK_BUILD_TREE_FOLDER);
  platform::ToolFolder::useBuildTreeFolder(TARVIK_BUILD_TOOL_FOLDER);
}

}  // namespace

int main(int argc, char** argv) {
  markLaunchPhase("main");  // the program loaded and its statics made
  // Before any thread: each look runs on whichever thread of Qt's pool is free, and without a
  // bound each of those threads keeps an arena of its own with what that look left in it, so
  // the program grew with every look of the day.
  platform::boundArenas();
  base::registerMainThread();
  useBuildTreeFoldersWhenRunFromThere();
  useLiveTextSearches();
  const std::vector<std::string> arguments(argv, argv + argc);
  const std::vector<std::string> given(arguments.begin() + 1, arguments.end());
  if (const std::optional<int> status = answered(given)) return *status;
  if (!canOpenWindows(given)) return noDisplay();
  // A platform that cannot start ends the program with that line alone, instead of an abort.
  holdStartMessages(noDisplayLine(), kNoDisplay);
  // The toolkit may change the environment as it starts; the Mac is chosen from it as it was.
  const platform::EnvironmentLookup environment = platform::environmentSnapshot();
  const auto request = platform::requestedMac(given, environment);
  if (const auto* refusal = std::get_if<platform::MacRefusal>(&request)) {
    return refuse(argc, argv, refusalText(*refusal));
  }
  const auto& asked = std::get<platform::MacRequest>(request);
  // Nothing is read from or kept in a folder of Tarvik's in the data home that is not this
  // user's own (root run with another user's environment, say), the demo Mac included.
  if (const std::optional<std::string> home = platform::dataHome()) {
    const platform::OwnFolderReach own = platform::reachOwnFolder(*home, "tarvik", false);
    if (own.problem) return refuse(argc, argv, stateRefusalLine(*own.problem));
  }

  // The Mac is looked at (its demo mark checked, a missing demo Mac laid out), the text catalog
  // read and the font configuration too while the toolkit starts, which needs none of them;
  // the catalog and the fonts are done by the time it has started, or waited for then, so that
  // nothing reads them while an application ends. Every read of the Mac runs on a thread of its
  // own (mac_reading.h): a Mac whose disk does not answer holds up no window.
  MacRead<std::variant<platform::MacChoice, platform::MacRefusal>> checking(
      [asked, environment] { return chosenMac(asked, environment); });
  std::optional<platform::FontConfigAhead> fontConfig(std::in_place);
  std::optional<std::jthread> ahead(std::in_place, [] { TextCatalog::shared().moduleBundle(); });
  QApplication application(argc, argv);
  markLaunchPhase("qt");
  fontConfig.reset();
  ahead.reset();
  passStartMessagesOn();
  const auto choice = checking.waited(asked.folder, kMacPatience);
  if (!choice) return 0;  // quit while the Mac did not answer
  markLaunchPhase("mac");
  if (const auto* refusal = std::get_if<platform::MacRefusal>(&*choice)) {
    return refuse(argc, argv, refusalText(*refusal));
  }
  const platform::MacChoice& mac = std::get<platform::MacChoice>(*choice);
  // A launch at login looks at the same Mac.
  crandle::ui::LoginItem::setLoginArguments(loginArgumentsOf(asked, mac));
  endAtOnceWhenTheDisplayGoes();
  const FontWarmup fonts;
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setStyle(new crandle::ui::DeferredIconStyle);
  const std::string bundleId = HelperIdentity::bundleID(HelperIdentity::Program::app);
  // The installed desktop entry and icon carry these names.
  QGuiApplication::setDesktopFileName(QString::fromStdString(bundleId));
  const std::vector<std::string> links = linksOf(given);
  // What a running instance is asked to take over: the same Mac folder and the same Mac user
  // (whose data folder it keeps).
  const std::string macHome = mac.folder + "/Users/" + mac.user;

  const std::optional<std::string> socketFolder =
      instanceSocketFolder(platform::processEnvironment());
  const QString socketPath = socketFolder ? instanceSocketPath(*socketFolder, bundleId) : QString();
  if (socketFolder) {
    switch (forwardToRunning(socketPath, {.macFolder = macHome, .links = links})) {
      case Forwarded::taken:
        return 0;
      case Forwarded::otherMac:
        return refuse(argc, argv, Words::launchOtherMac(), kOtherMac);
      case Forwarded::noInstance:
        break;
    }
  }

  // The lock is held until the program ends; a Tarvik that restarts itself quits right after.
  std::optional<MacUser> macUser =
      MacRead<MacUser>([mac] {
        return MacUser{.lock = platform::MacUserLock::take(mac, kLockWait),
                       .running = crandle::RunningMac::of(mac)};
      }).waited(mac.folder, kMacPatience);
  if (!macUser) return 0;
  if (macUser->lock.state() == platform::MacUserLock::State::taken) {
    return refuse(argc, argv,
                  Words::launchOtherTarvik(base::oneLine(mac.folder), base::oneLine(mac.user)),
                  kOtherMac);
  }

  crandle::RunningMac::set(macUser->running);
  // The program's Info.plist, read once for all the launch takes from it.
  const std::optional<base::Bytes> infoPlist = platform::MainBundle::infoPlist();
  // The context reads the Mac user's defaults on the Mac.
  const std::optional<std::shared_ptr<crandle::ui::AppContext>> madeContext =
      MacRead<std::shared_ptr<crandle::ui::AppContext>>(
          [bundleId, config = crandle::OwnerConfig::fromInfoPlist(infoPlist), arguments] {
            return crandle::ui::AppContext::make(bundleId, crandle::AccentPair::tarvik, config,
                                                 arguments, false);
          })
          .waited(mac.folder, kMacPatience);
  if (!madeContext) return 0;
  const std::shared_ptr<crandle::ui::AppContext>& context = *madeContext;
  logInfoPlistProblems(context->subsystem(), infoPlist);
  // The name trays show for the program's item; its own folders are named apart from it.
  QCoreApplication::setApplicationName(QString::fromStdString(context->product().name));
  // The program's own icon, the one an install puts in the hicolor theme; never a theme's icon.
  // The delegate gives it to the main window and the application; a refusal from here on shows
  // it in its window. It is drawn meanwhile, while the launch goes on to the main window.
  const QIcon icon = screens::drawnAppIconAhead(context->accent());
  const auto refuseWithIcon = [&](const std::string& message) {
    QApplication::setWindowIcon(icon);
    return refuse(argc, argv, message);
  };
  markLaunchPhase("context");
  std::optional<MacState> macState =
      MacRead<MacState>([mac, dataFolder = context->folders().app, bundleId, infoPlist] {
        return openMacState(mac, dataFolder, bundleId, infoPlist);
      }).waited(mac.folder, kMacPatience);
  if (!macState) return 0;
  if (macState->refusal) return refuseWithIcon(*macState->refusal);
  ModelFolders& folders = macState->folders;
  std::optional<Sources>& sources = macState->sources;
  if (folders.keptHere) sayStatePlace(*folders.keptHere);
  markLaunchPhase("sources");

  QtMainLoop loop(&application);
  PoolWorkers workers;
  AppDelegate* delegate = nullptr;
  DesktopNotices desktop(&QDBusConnection::sessionBus, [&delegate](const std::string& id) {
    if (delegate) delegate->routeCommand(id);
  });
  Notices notices(desktop.center(), bundleId);
  const SystemCalls system =
      liveSystemCalls(macUser->running, crandle::ui::MacCalls::live(), notices, loop);

  std::unique_ptr<InstanceServer> server;
  const auto listen = [&] {
    if (!socketFolder) return;
    server = InstanceServer::listen(socketPath, macHome, [&delegate](const auto& sent) {
      if (!delegate) return;
      if (sent.empty()) {
        delegate->reopen();
      } else {
        delegate->openURLs(sent);
      }
    });
  };

  ProgramScreens screens(
      {.macPath = [&mac](const std::string& host) { return chosenMacPath(mac, host); },
       .pasteboard = nullptr});
  AppDelegate app({
      .context = context,
      .screens = &screens,
      .arguments = arguments,
      .makeModel =
          [&] {
            return TarvikModel::make(context, std::move(sources), {}, system, loop, workers,
                                     folders);
          },
      .startAgain =
          [&](const std::vector<std::string>& again) {
            // The new instance must find no one listening, or it would hand itself to this one.
            server.reset();
            if (startDetached(kThisProgram, again)) return true;
            listen();
            return false;
          },
      .quit = [] { QCoreApplication::quit(); },
      .fullDiskAccess = {},
      .makeUpdater =
          [&] {
            auto updater = makeLiveUpdater({.config = context->config(),
                                            .loop = &loop,
                                            .workers = &workers,
                                            .calls = crandle::ui::MacCalls::live()});
            screens.setUpdates(updatesSourceOf(updater));
            return updater;
          },
      .icon = icon,
  });
  delegate = &app;
  listen();
  // Requests still under way end at once, so no worker keeps the program from ending.
  QObject::connect(&application, &QCoreApplication::aboutToQuit, &app, [&app] {
    platform::stopAllRequests();
    app.prepareToQuit();
  });
  // A session that ends, Control-C or a closed terminal quits as the Quit command does.
  const QuitSignals quitSignals([&app] { app.quitWithoutAsking(); });
  watchFirstWindow(application);
  markLaunchPhase("delegate");
  app.finishLaunching();
  // What the launch freed (the stores read, the code it ran) goes back once the first window is
  // painted and the launch has settled, so the first paint neither waits for it nor runs its
  // code in again; each later look and scan gives back what it freed as it ends.
  QTimer::singleShot(kLaunchSettles, &application, platform::returnFreedMemory);
  const FreedMemoryReturn afterWork(*app.model(), platform::returnFreedMemory);
  if (!links.empty()) app.openURLs(links);
  const int status = QApplication::exec();
  delegate = nullptr;
  // A worker held up in a read of a Mac that does not answer cannot be stopped, and the toolkit
  // waits for its workers as it ends: after a while the program ends without them, everything
  // it keeps being written whole as it changes.
  if (!workers.endedWithin(kWorkersAtQuit)) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
