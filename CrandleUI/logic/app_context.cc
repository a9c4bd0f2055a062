/*
 * Builds the app's context and publishes it to the process. The constructor works in a chain: the
 * folders decide the defaults file, and the file decides whether the defaults are kept on disk or
 * in memory. make then registers the result in a weak pointer, which current and setCurrent reach
 * only under one mutex.
 */
#include "CrandleUI/logic/app_context.h"

#include "CrandleKit/store/plist_defaults.h"
#include "base/mutex.h"

namespace crandle::ui {
namespace {

// A static inside a function is constructed at its first use, so the lock is ready even for a
// caller that runs during static initialisation.
base::Mutex& currentLock() {
  static base::Mutex lock;
  return lock;
}

std::weak_ptr<AppContext>& currentContext() {
  static std::weak_ptr<AppContext> context;
  return context;
}

// The first match wins: the suite, then the Mac's home, then the data home. The Mac path is built
// from the home as the Mac names it and then turned into a host path.
std::optional<std::string> defaultsFileFor(const StoreFolders& folders,
                                           const StoreFolders::Places& places,
                                           std::string_view bundleId) {
  if (folders.defaultsSuite) return PlistDefaults::domainFile(folders.defaultsSuite, "", bundleId);
  if (places.mac)
    return places.mac->hostPathOf(
        PlistDefaults::domainFile(std::nullopt, places.mac->home, bundleId));
  if (places.dataHome) return PlistDefaults::domainFile(std::nullopt, *places.dataHome, bundleId);
  return std::nullopt;
}

// The defaults of the domain: a Mac user's standard domain through that Mac's folder, so that
// its links resolve inside the Mac; any other file from the host's "/". In memory when there is
// no file, or the Mac's folder cannot be opened.
std::shared_ptr<Defaults> defaultsFor(const std::optional<std::string>& file,
                                      const StoreFolders& folders,
                                      const StoreFolders::Places& places,
                                      std::string_view bundleId) {
  if (!file) return std::make_shared<MemoryDefaults>();
  if (folders.defaultsSuite || !places.mac) return std::make_shared<PlistDefaults>(*file);
  auto macFolder = places.mac->folder();
  if (!macFolder) return std::make_shared<MemoryDefaults>();
  // The path is built again without hostPathOf, because it is looked up through the Mac's folder
  // and not from the host's root.
  return std::make_shared<PlistDefaults>(
      std::move(*macFolder), PlistDefaults::domainFile(std::nullopt, places.mac->home, bundleId));
}

// The text under `key` of the main bundle's Info.plist.
std::optional<std::string> infoText(const char* key) {
  // Held in a local because the iterator points into its info; the text is copied out before the
  // local goes.
  const OwnerConfig main = OwnerConfig::main();
  const auto found = main.info().find(key);
  if (found == main.info().end()) return std::nullopt;
  return found->second;
}

}  // namespace

// Members are initialised in the order the class declares them, and later ones read earlier ones,
// so reordering the fields would read unbuilt members. The initialisers after the first two use
// bundleId_ and config_, since the parameters have been moved from by then.
AppContext::AppContext(std::string bundleId, const AccentPair& accent, OwnerConfig config,
                       const std::vector<std::string>& arguments, bool debug,
                       const StoreFolders::Places& places)
    : bundleId_(std::move(bundleId)),
      config_(std::move(config)),
      product_(config_.product()),
      accent_(accent),
      folders_(StoreFolders::live(bundleId_, arguments, debug, places)),
      defaultsFile_(defaultsFileFor(folders_, places, bundleId_)),
      defaults_(defaultsFor(defaultsFile_, folders_, places, bundleId_)) {}

std::shared_ptr<AppContext> AppContext::make(std::string bundleId, const AccentPair& accent,
                                             OwnerConfig config,
                                             const std::vector<std::string>& arguments, bool debug,
                                             const StoreFolders::Places& places) {
  auto context = std::make_shared<AppContext>(std::move(bundleId), accent, std::move(config),
                                              arguments, debug, places);
  // This stores no ownership: the caller has to keep the returned pointer, or current gives null.
  setCurrent(context);
  return context;
}

// The fallback covers a missing key only; a key with an empty text gives that empty text.
std::string AppContext::version() { return infoText("CFBundleShortVersionString").value_or("1.0"); }

std::string AppContext::build() { return infoText("CFBundleVersion").value_or(""); }

std::shared_ptr<AppContext> AppContext::current() {
  // One thread assigning a weak_ptr while another reads it is a data race, so lock() runs under
  // the same mutex as the assignment.
  const base::MutexLock guard(currentLock());
  return currentContext().lock();
}

void AppContext::setCurrent(const std::shared_ptr<AppContext>& context) {
  const base::MutexLock guard(currentLock());
  currentContext() = context;
}

}  // namespace crandle::ui
