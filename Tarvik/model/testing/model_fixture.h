#ifndef TARVIK_TARVIK_MODEL_TESTING_MODEL_FIXTURE_H_
#define TARVIK_TARVIK_MODEL_TESTING_MODEL_FIXTURE_H_

// A model on a manual loop with recording sources and calls and data folders in memory. A test
// of what the screens see takes `makeForScreens`; one that reaches the model's own bookkeeping
// includes tarvik_model.h and takes `make`.

#include <memory>
#include <string>
#include <vector>

#include "CrandleUI/logic/dialog_setup.h"
#include "RimvaleCore/bundles/bundle_icon.h"
#include "RimvaleCore/files/memory_file_system.h"
#include "Tarvik/model/areas/screens_model.h"
#include "Tarvik/model/manual_loop.h"
#include "Tarvik/model/startup_notices.h"
#include "Tarvik/model/testing/memory_data_folder.h"
#include "TarvikCore/helper/root_helper_reply.h"
#include "TarvikCore/helper/root_helper_request.h"
#include "TarvikCore/holding/held_item.h"

namespace tarvik {
class TarvikModel;
}

namespace tarvik::testing {

// Sources that answer nothing and read the time from `now`.
inline Sources recordingSources(std::shared_ptr<base::Date> now) {
  Sources sources;
  sources.now = [now] { return *now; };
  sources.items = [] { return StartupRead{}; };
  sources.rules = [] { return std::optional<RulePack>(); };
  sources.fetchRules = [] { return RuleCheck{RuleCheck::NotSetUp{}}; };
  return sources;
}

// System calls that record what the model asks of them.
struct RecordingSystem {
  std::vector<Notice> notified;
  std::vector<std::string> opened;
  std::vector<std::vector<rimvale::ItemPath>> revealed;
  std::vector<std::string> announced;
  std::vector<crandle::ui::OpenAsk> asked;
  MacActions::Chosen chosen;  // what the open panel answers
  HelperState helper = HelperState::off;
  std::optional<std::string> turnOnFailure;
  std::optional<std::string> blockedBy;  // what keeps the helper from serving the Mac folder
  bool sibling = true;                   // the family's tool that removes apps is installed
  int turnOns = 0;
  std::vector<RootHelperRequest> sent;
  // What the helper answers; without it, every request is refused as outside what it may touch.
  std::function<RootHelperReply(const RootHelperRequest&)> answer;
  int loginItemsOpened = 0;
  FirstRun::Notify state = FirstRun::Notify::notAsked;
  bool failed = false;

  SystemCalls calls() {
    SystemCalls calls;
    calls.mac.open = [this](std::string_view link) {
      opened.emplace_back(link);
      return true;
    };
    calls.mac.reveal = [this](const std::vector<rimvale::ItemPath>& files) {
      revealed.push_back(files);
      return true;
    };
    calls.mac.openPanel = [this](const crandle::ui::OpenAsk& ask) {
      asked.push_back(ask);
      return chosen;
    };
    calls.mac.openLoginItems = [this] { return ++loginItemsOpened, true; };
    calls.mac.hasSibling = [this] { return sibling; };
    calls.mac.openSibling = [this](std::string_view link) {
      opened.emplace_back(link);
      return true;
    };
    calls.helperStatus = [this] { return helper; };
    calls.helperBlockedBy = [this] { return blockedBy; };
    calls.helperTurnOn = [this] { return ++turnOns, turnOnFailure; };
    calls.helperSend = [this](const RootHelperRequest& request) {
      sent.push_back(request);
      if (answer) return answer(request);
      return RootHelperReply{.refusal = RootHelperRefusal::outsideAllowed};
    };
    calls.announce = [this](const std::string& text) { announced.push_back(text); };
    calls.notify = [this](const std::string& id, const std::string& title,
                          const std::string& line) {
      notified.push_back({id, title, line});
    };
    calls.notifyState = [this](auto done) { done(state); };
    calls.notifyFailed = [this] { return failed; };
    return calls;
  }
};

// A held file with the given original and held date, the other fields plain.
inline HeldItem heldItemAt(std::string_view original, base::Date held) {
  return HeldItem{.id = base::UUID::random(),
                  .group = base::UUID::random(),
                  .original = rimvale::ItemPath(original),
                  .mode = 0644,
                  .xattrs = {},
                  .sha256 = "",
                  .bytes = 1,
                  .title = "x",
                  .why = {},
                  .held = held};
}

inline SharedModel::Context testContext(std::string bundleId = "com.example.tarvik",
                                        crandle::OwnerConfig config = crandle::OwnerConfig()) {
  return std::make_shared<const crandle::ui::AppContext>(
      std::move(bundleId), crandle::AccentPair::tarvik, std::move(config),
      std::vector<std::string>(), false,
      crandle::StoreFolders::Places{
          .mac = std::nullopt, .dataHome = "/nonexistent/data", .workingFolder = "/"});
}

class ModelFixture {
 public:
  // Makes the model with what the fields below hold now.
  std::shared_ptr<TarvikModel> make();
  // The same, as the screens see it.
  std::shared_ptr<ScreensModel> makeForScreens();

  std::shared_ptr<base::Date> now = std::make_shared<base::Date>(base::Date(800'000'000));
  // The Info.plist's settings the context carries (none: no rule feed, no update check).
  crandle::OwnerConfig config;
  // The disk pinned files are read from.
  std::shared_ptr<rimvale::MemoryFileSystem> disk =
      std::make_shared<rimvale::MemoryFileSystem>(*now);
  // What the model is made with; tests change it before `make`.
  Sources sources = [this] {
    Sources made = recordingSources(now);
    made.pinFS = disk;
    made.appIcon = [disk = disk](const rimvale::ItemPath& bundle, const std::string& known) {
      return rimvale::readBundleIcon(*disk, bundle, known);
    };
    return made;
  }();
  RecordingSystem system;
  ManualLoop loop;
  InlineWorkers workers;
  // What the model runs its work on: `workers`, unless a test gives others before `make`.
  Workers* runsOn = &workers;
  std::shared_ptr<MemoryDataFolder> app = std::make_shared<MemoryDataFolder>();
  std::shared_ptr<MemoryDataFolder> computer = std::make_shared<MemoryDataFolder>();
  // The line that says the Mac's state is kept on this computer; none by default.
  std::optional<std::string> keptHere;
  int liveMade = 0;
};

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIK_MODEL_TESTING_MODEL_FIXTURE_H_
