/*
 * Relays an update framework's findings to two published values. Without a set-up, or when `make`
 * returns null, there is no framework and a check does nothing.
 */
#include "Tarvik/updater/updater.h"

namespace tarvik {

Updater::Updater(const crandle::OwnerConfig& config, MainLoop& loop, const MakeFramework& make)
    : loop_(loop) {
  const std::optional<screens::UpdateSetup> setup = screens::updateSetupOf(config);
  if (!setup) return;
  framework_ = make(*setup, *this);
  if (!framework_) return;
  canCheckWatch_ = framework_->observeCanCheck([this](bool can) { canCheck.set(can); });
  framework_->start();
}

Updater::~Updater() = default;

void Updater::check() {
  if (framework_) framework_->checkForUpdates();
}

void Updater::foundUpdate(const crandle::AppcastEntry& entry) { setLater(entry.displayVersion); }

void Updater::noUpdate() { setLater(std::nullopt); }

void Updater::setLater(std::optional<std::string> version) {
  // The weak pointer is tested when the posted task runs, so a task that outlives the updater
  // touches none of its fields.
  loop_.post([this, alive = std::weak_ptr<bool>(alive_), version = std::move(version)] {
    if (!alive.expired()) newerVersion.set(version);
  });
}

}  // namespace tarvik
