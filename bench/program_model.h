#ifndef TARVIK_BENCH_PROGRAM_MODEL_H_
#define TARVIK_BENCH_PROGRAM_MODEL_H_

// The program's model over a Mac folder, made as the program's main makes it, for the
// benchmarks that time or weigh a Check Again as the program takes it: the Mac chosen as
// `--mac FOLDER` chooses it, the context's data folder, the state folder chosen and opened, the
// live sources of makeLiveSources with the build tree's resources (its built-in rule pack and
// trait rules), Qt's main loop and the workers of Qt's global pool, and the memory each look
// freed given back as it ends. Needs a QCoreApplication.
//
// A benchmark's main calls `startAsTheProgram` first thing.
//
// Left as stand-ins, since a Check Again that finds nothing new reaches none of them: the
// desktop's system calls (notices, the file manager, the helper; no message bus is asked) and
// the trusted list's key (a generated Mac has no trusted list, and no keyring is touched).

#include <QEventLoop>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "CrandleKit/permissions/running_mac.h"
#include "CrandleUI/logic/app_context.h"
#include "Tarvik/app/freed_memory_return.h"
#include "Tarvik/app/qt_main_loop.h"
#include "Tarvik/live/host_data_folder.h"
#include "Tarvik/live/live_sources.h"
#include "Tarvik/live/mac_state_place.h"
#include "Tarvik/model/tarvik_model.h"
#include "mac-adapters/text/catalog_search.h"
#include "platform/mac_choice.h"
#include "platform/main_bundle.h"
#include "platform/memory/freed_memory.h"

namespace tarvik::bench {

// What the program's main does before its first thread and text, as a program run from the build
// tree: the allocator's arenas bounded, the build tree named as its resource folder (the folder
// above TARVIK_RULES_FOLDER), the texts found as the program finds them.
inline void startAsTheProgram() {
  platform::boundArenas();
  platform::MainBundle::useBuildTreeFolder(
      std::filesystem::path(TARVIK_RULES_FOLDER).parent_path().string());
  useLiveTextSearches();
}

// The desktop's calls as stand-ins: notices dropped, the helper off, notifications allowed.
inline SystemCalls standInCalls() {
  SystemCalls calls;
  calls.notify = [](const std::string&, const std::string&, const std::string&) {};
  calls.announce = [](const std::string&) {};
  calls.helperStatus = [] { return HelperState::off; };
  calls.notifyState = [](auto done) { done(FirstRun::Notify::allowed); };
  calls.notifyFailed = [] { return false; };
  calls.watchNotify = [](auto) {};
  return calls;
}

class ProgramModel {
 public:
  // The model over the Mac at `folder`; this computer's folders (its data home, its state) are
  // made below `scratch`. `adjust` may wrap the live sources before the model takes them, and
  // the model runs its work on `workers` (Qt's global pool unless given; workers given run it
  // on that pool too and outlive the model, whose end waits for that pool). Nothing when the
  // folder is no Mac or its state cannot be opened.
  static std::unique_ptr<ProgramModel> open(const std::string& folder, const std::string& scratch,
                                            const std::function<void(Sources&)>& adjust = {},
                                            Workers* workers = nullptr) {
    const auto checked =
        platform::checkedMac({.folder = folder, .source = platform::MacRequest::Source::argument});
    const auto* mac = std::get_if<platform::MacChoice>(&checked);
    if (!mac) return nullptr;
    crandle::RunningMac::set(crandle::RunningMac::of(*mac));
    const std::string dataHome = scratch + "/data";
    const std::string computer = scratch + "/state";
    std::filesystem::create_directories(dataHome);
    std::filesystem::create_directories(computer);
    const std::string bundleId = "com.example.tarvik";
    auto context = crandle::ui::AppContext::make(
        bundleId, crandle::AccentPair::tarvik, crandle::OwnerConfig(), {}, false,
        {.mac = crandle::RunningMac::of(*mac), .dataHome = dataHome, .workingFolder = "/"});
    const std::string& dataFolder = context->folders().app;
    const StatePlace place =
        chooseStatePlace(*mac, dataFolder, {.home = dataHome, .below = "tarvik/macs"});
    auto opened = openStateFolder(place, *mac, dataFolder);
    const auto* state = std::get_if<StateFolder>(&opened);
    if (!state) return nullptr;
    LiveSourcesSetup setup = LiveSourcesSetup::of(*mac, dataFolder, bundleId, std::nullopt);
    setup.state = *state;
    std::optional<Sources> sources = makeLiveSources(setup);
    std::optional<ModelFolders> folders = liveModelFolders(*state, *mac, computer);
    if (!sources || !folders) return nullptr;
    sources->trustKey = [] { return std::optional<TrustKey>(); };
    if (adjust) adjust(*sources);
    return std::unique_ptr<ProgramModel>(new ProgramModel(
        std::move(context), dataFolder, std::move(*sources), std::move(*folders), workers));
  }

  ProgramModel(const ProgramModel&) = delete;
  ProgramModel& operator=(const ProgramModel&) = delete;

  TarvikModel& model() const { return *model_; }
  // The host path of the Mac user's data folder, where the demo Mac keeps its state.
  const std::string& dataFolder() const { return dataFolder_; }

  // One Check Again as Ctrl+R starts it: the look on a worker, then its publishing on the main
  // loop; returns once the model has ended the look.
  void checkAgain() {
    QEventLoop ended;
    model_->lookAtStartup([&ended] { ended.quit(); });
    ended.exec();
  }

 private:
  ProgramModel(std::shared_ptr<crandle::ui::AppContext> context, std::string dataFolder,
               Sources sources, ModelFolders folders, Workers* workers)
      : context_(std::move(context)),
        dataFolder_(std::move(dataFolder)),
        model_(TarvikModel::make(context_, std::move(sources), {}, standInCalls(), loop_,
                                 workers ? *workers : pool_, std::move(folders))),
        afterWork_(*model_, platform::returnFreedMemory) {}

  std::shared_ptr<crandle::ui::AppContext> context_;
  std::string dataFolder_;
  QObject loopContext_;
  QtMainLoop loop_{&loopContext_};
  PoolWorkers pool_;  // before the model, so that it outlives the model's work
  std::shared_ptr<TarvikModel> model_;
  FreedMemoryReturn afterWork_;
};

}  // namespace tarvik::bench

#endif  // TARVIK_BENCH_PROGRAM_MODEL_H_
