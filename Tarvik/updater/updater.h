#ifndef TARVIK_TARVIK_UPDATER_UPDATER_H_
#define TARVIK_TARVIK_UPDATER_UPDATER_H_

// The application's front to its update framework. It makes the framework only when the
// Info.plist sets updates up (updateSetupOf), and keeps what the settings window shows of it:
// whether a check may start now and the version the last check found. Loop thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CrandleKit/config/owner_config.h"
#include "Tarvik/model/main_loop.h"
#include "Tarvik/model/published.h"
#include "Tarvik/screens/logic/update_setup.h"
#include "Tarvik/updater/update_framework.h"

namespace tarvik {

class Updater final : private UpdateFramework::Delegate {
 public:
  using MakeFramework = std::function<std::unique_ptr<UpdateFramework>(
      const screens::UpdateSetup& setup, UpdateFramework::Delegate& delegate)>;

  // Reads the set-up of `config`; when there is one, makes the framework with `make`, observes
  // its can-check state and starts it at once. Otherwise the updater stays passive for good.
  Updater(const crandle::OwnerConfig& config, MainLoop& loop, const MakeFramework& make);
  ~Updater() override;
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // False at creation; follows the framework (false for good without one).
  Published<bool> canCheck;
  // The display version the last check found; emptied by a check that found none.
  Published<std::optional<std::string>> newerVersion;

  // Whether there is a framework: updates are set up.
  bool configured() const { return framework_ != nullptr; }
  // A check the user asked for; nothing when updates are not set up.
  void check();

 private:
  void foundUpdate(const crandle::AppcastEntry& entry) override;
  void noUpdate() override;
  void setLater(std::optional<std::string> version);

  MainLoop& loop_;
  // Held only by the updater: tells posted changes whether it is still there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Last, so they go first: the framework and its observation before the fields they reach.
  std::unique_ptr<UpdateFramework> framework_;
  Observation canCheckWatch_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_UPDATER_UPDATER_H_
