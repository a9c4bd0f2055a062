#ifndef TARVIK_CRANDLEUI_LOGIC_APP_CONTEXT_H_
#define TARVIK_CRANDLEUI_LOGIC_APP_CONTEXT_H_

// Who a family app is and where it keeps its state, built once at launch: its bundle
// identifier, owner settings and product record, accent, folders and defaults domain. Every
// field is fixed when the constructor returns, so a context may be read from any thread.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CrandleKit/config/owner_config.h"
#include "CrandleKit/look/palette.h"
#include "CrandleKit/store/defaults.h"
#include "CrandleKit/store/store_folders.h"
#include "CrandleUI/logic/tokens.h"

namespace crandle::ui {

class AppContext {
 public:
  // Builds the context and makes it `current`. `defaults` is the suite of `folders` when it
  // names one, else the standard domain (the Mac user's Library/Preferences/<bundle id>.plist,
  // or under the data home without a Mac; in memory when neither is known). `places` is where
  // the live folders come from.
  static std::shared_ptr<AppContext> make(
      std::string bundleId, const AccentPair& accent, OwnerConfig config,
      const std::vector<std::string>& arguments, bool debug,
      const StoreFolders::Places& places = StoreFolders::Places::current());

  const std::string& bundleId() const { return bundleId_; }
  const OwnerConfig& config() const { return config_; }
  const Product& product() const { return product_; }
  const Accent& accent() const { return accent_; }
  const StoreFolders& folders() const { return folders_; }
  const std::shared_ptr<Defaults>& defaults() const { return defaults_; }
  // The file of the defaults domain; nothing for one kept in memory.
  const std::optional<std::string>& defaultsFile() const { return defaultsFile_; }

  // The log subsystem: always the bundle identifier.
  const std::string& subsystem() const { return bundleId_; }
  // The main bundle's CFBundleShortVersionString ("1.0" when missing or not text) and
  // CFBundleVersion ("" likewise), read afresh on every call.
  static std::string version();
  static std::string build();

  // The context built last while some owner keeps it alive; never keeps one alive itself.
  static std::shared_ptr<AppContext> current();
  static void setCurrent(const std::shared_ptr<AppContext>& context);

  AppContext(std::string bundleId, const AccentPair& accent, OwnerConfig config,
             const std::vector<std::string>& arguments, bool debug,
             const StoreFolders::Places& places);

 private:
  std::string bundleId_;
  OwnerConfig config_;
  Product product_;
  Accent accent_;
  StoreFolders folders_;
  std::optional<std::string> defaultsFile_;
  std::shared_ptr<Defaults> defaults_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_APP_CONTEXT_H_
