#ifndef TARVIK_TARVIK_LIVE_TESTS_DEMO_MAC_MODEL_H_
#define TARVIK_TARVIK_LIVE_TESTS_DEMO_MAC_MODEL_H_

// The model over the live sources of a fresh demo Mac laid out in a temporary folder, with the
// built-in rule pack and the catalog of the build tree, on a manual loop whose work runs inline.
// What it would notify is kept in `notified`; notifications are allowed and nothing else of the
// desktop is there. A test changes the live sources with `adjust` and the system calls with
// `calls`; `DemoMacModelOn` takes the gtest base (a parameterised one, say).

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Tarvik/live/host_data_folder.h"
#include "Tarvik/live/live_sources.h"
#include "Tarvik/live/mac_state_place.h"
#include "Tarvik/model/manual_loop.h"
#include "Tarvik/model/tarvik_model.h"
#include "demo/demo_mac.h"
#include "mac-adapters/text/catalog_search.h"
#include "platform/mac_choice.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik::testing {

// The whole file at the host path `path`; empty when it cannot be read.
inline std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

template <class Base>
class DemoMacModelOn : public Base {
 protected:
  void SetUp() override {
    static const bool catalog = (TextCatalog::useSearch(liveCatalogSearch()), true);
    (void)catalog;
    ASSERT_EQ(demo::layOutDemoMac(mac(), demo::Layout::fresh), std::nullopt);
    model = modelOn(mac());
    ASSERT_TRUE(model);
  }

  // A model over the demo Mac laid out in the host folder `folder`, chosen as `--mac FOLDER`
  // chooses it, its data folder placed and reached as the application's is; nothing when the
  // folder does not read as the demo Mac.
  std::shared_ptr<TarvikModel> modelOn(const std::string& folder) {
    const auto checked =
        platform::checkedMac({.folder = folder, .source = platform::MacRequest::Source::argument});
    const auto* chosen = std::get_if<platform::MacChoice>(&checked);
    if (!chosen || chosen->kind != platform::MacChoice::Kind::demo) return nullptr;
    const platform::MacChoice& choice = *chosen;
    const std::string dataFolder = folder + std::string(kDataFolder);
    place = chooseStatePlace(choice, dataFolder, macsPlace());
    auto opened = openStateFolder(place, choice, dataFolder);
    const auto* state = std::get_if<StateFolder>(&opened);
    if (!state) return nullptr;
    auto sources = makeLiveSources({.mac = choice,
                                    .dataFolder = dataFolder,
                                    .bundleId = "com.example.tarvik",
                                    .resources = TARVIK_RESOURCES_FOLDER,
                                    .info = info(),
                                    .shortVersion = std::nullopt,
                                    .state = *state});
    auto folders = liveModelFolders(*state, choice, temporary.at("state"));
    if (!sources || !folders) return nullptr;
    sources->trustKey = [] { return std::optional<TrustKey>(); };
    adjust(*sources);
    return TarvikModel::make(
        std::make_shared<const crandle::ui::AppContext>(
            "com.example.tarvik", crandle::AccentPair::tarvik, crandle::OwnerConfig(),
            std::vector<std::string>(), false,
            crandle::StoreFolders::Places{
                .mac = std::nullopt, .dataHome = temporary.at("home"), .workingFolder = "/"}),
        std::move(*sources), {}, calls(), loop, workers, std::move(*folders));
  }

  // The data folder below the Mac folder, as the application places it.
  static constexpr std::string_view kDataFolder =
      "/Users/fixture/Library/Application Support/com.example.tarvik";

  // This computer's folder for the state of Macs.
  OwnPlace macsPlace() const { return {.home = temporary.at("home"), .below = "tarvik/macs"}; }
  // The program's Info.plist as the live sources read it; none by default.
  virtual std::optional<base::PlistDictionary> info() const { return std::nullopt; }

  std::string mac() const { return temporary.at("mac"); }
  // The host path of the Mac path `path`.
  std::string host(const std::string& path) const { return mac() + path; }
  std::string data() const { return host(std::string(kDataFolder)); }
  // The demo user's launch agents, as the Mac's path with the final "/".
  static std::string launchAgents() { return "/Users/fixture/Library/LaunchAgents/"; }

  platform::testing::TemporaryFolder temporary;
  ManualLoop loop;
  InlineWorkers workers;
  std::shared_ptr<TarvikModel> model;
  std::vector<std::pair<std::string, std::string>> notified;
  // Where the last model made keeps its state.
  StatePlace place;

  // Changes the live sources before the model is made; nothing by default.
  virtual void adjust(Sources&) {}

  virtual SystemCalls calls() {
    SystemCalls calls;
    calls.notify = [this](const std::string& id, const std::string& title, const std::string&) {
      notified.push_back({id, title});
    };
    calls.helperStatus = [] { return HelperState::off; };
    calls.announce = [](const std::string&) {};
    calls.notifyState = [](auto done) { done(FirstRun::Notify::allowed); };
    calls.notifyFailed = [] { return false; };
    calls.watchNotify = [](auto) {};
    return calls;
  }
};

using DemoMacModel = DemoMacModelOn<::testing::Test>;

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIK_LIVE_TESTS_DEMO_MAC_MODEL_H_
