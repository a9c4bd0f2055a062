#include "CrandleUI/logic/app_context.h"

#include "CrandleKit/store/plist_defaults.h"
#include "base/plist.h"
#include "platform/main_bundle.h"

namespace crandle::ui {
namespace {

std::mutex& currentLock() {
  static std::mutex lock;
  return lock;
}

std::weak_ptr<AppContext>& currentContext() {
  static std::weak_ptr<AppContext> context;
  return context;
}

std::optional<std::string> defaultsFileFor(const StoreFolders& folders,
                                           const StoreFolders::Places& places,
                                           std::string_view bundleId) {
  if (folders.defaultsSuite) return PlistDefaults::domainFile(folders.defaultsSuite, "", bundleId);
  if (places.mac) return PlistDefaults::domainFile(std::nullopt, places.mac->home, bundleId);
  if (places.dataHome) return PlistDefaults::domainFile(std::nullopt, *places.dataHome, bundleId);
  return std::nullopt;
}

// The text under `key` of the main bundle's Info.plist.
std::optional<std::string> infoText(const char* key) {
  const auto bytes = platform::MainBundle::infoPlist();
  if (!bytes) return std::nullopt;
  const auto plist = base::parsePlist(*bytes);
  if (!plist) return std::nullopt;
  const base::PlistDictionary* dictionary = plist->dictionary();
  if (!dictionary) return std::nullopt;
  const auto found = dictionary->find(key);
  if (found == dictionary->end()) return std::nullopt;
  if (const std::string* text = found->second.string()) return *text;
  return std::nullopt;
}

}  // namespace

AppContext::AppContext(std::string bundleId, const AccentPair& accent, OwnerConfig config,
                       const std::vector<std::string>& arguments, bool debug,
                       const StoreFolders::Places& places)
    : bundleId_(std::move(bundleId)),
      config_(std::move(config)),
      product_(config_.product()),
      accent_(accent),
      folders_(StoreFolders::live(bundleId_, arguments, debug, places)),
      defaultsFile_(defaultsFileFor(folders_, places, bundleId_)) {
  if (defaultsFile_)
    defaults_ = std::make_shared<PlistDefaults>(*defaultsFile_);
  else
    defaults_ = std::make_shared<MemoryDefaults>();
}

std::shared_ptr<AppContext> AppContext::make(std::string bundleId, const AccentPair& accent,
                                             OwnerConfig config,
                                             const std::vector<std::string>& arguments, bool debug,
                                             const StoreFolders::Places& places) {
  auto context = std::make_shared<AppContext>(std::move(bundleId), accent, std::move(config),
                                              arguments, debug, places);
  setCurrent(context);
  return context;
}

std::string AppContext::version() { return infoText("CFBundleShortVersionString").value_or("1.0"); }

std::string AppContext::build() { return infoText("CFBundleVersion").value_or(""); }

std::shared_ptr<AppContext> AppContext::current() {
  const std::lock_guard guard(currentLock());
  return currentContext().lock();
}

void AppContext::setCurrent(const std::shared_ptr<AppContext>& context) {
  const std::lock_guard guard(currentLock());
  currentContext() = context;
}

}  // namespace crandle::ui
