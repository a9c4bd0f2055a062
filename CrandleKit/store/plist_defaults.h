#ifndef TARVIK_CRANDLEKIT_STORE_PLIST_DEFAULTS_H_
#define TARVIK_CRANDLEKIT_STORE_PLIST_DEFAULTS_H_

// A defaults domain kept as a property-list file: read as XML or binary when opened, written as
// XML through the atomic write after every change. The file is reached through a rooted folder,
// so the domain of a Mac's user stays inside that Mac's folder. A damaged or missing file reads
// as empty. Safe on any thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "CrandleKit/store/defaults.h"
#include "base/mutex.h"
#include "base/plist.h"
#include "platform/rooted_folder.h"

namespace crandle {

class PlistDefaults final : public Defaults {
 public:
  // The file at the host path `path`, reached from the host's "/".
  explicit PlistDefaults(const std::string& path);
  // The file at `relative` below `folder`, resolved as that folder resolves every path.
  PlistDefaults(platform::RootedFolder folder, std::string relative);

  // The file of a domain: the suite "<suite>.plist" when one is named, else the standard
  // domain "<home>/Library/Preferences/<bundle id>.plist".
  static std::string domainFile(const std::optional<std::string>& suite, std::string_view home,
                                std::string_view bundleID);

  std::optional<bool> boolean(std::string_view key) const override;
  std::optional<std::string> text(std::string_view key) const override;
  std::optional<std::int64_t> integer(std::string_view key) const override;
  // A write the file system refuses keeps the value in memory for this run.
  void setBoolean(std::string_view key, bool value) override;
  void setText(std::string_view key, std::string value) override;
  void setInteger(std::string_view key, std::int64_t value) override;
  void remove(std::string_view key) override;

 private:
  const base::PlistValue* find(std::string_view key) const TARVIK_REQUIRES(lock_);
  void store(std::string_view key, std::optional<base::PlistValue> value);

  std::optional<platform::RootedFolder> folder_;  // nothing when "/" cannot be opened
  std::string relative_;
  mutable base::Mutex lock_;
  base::PlistDictionary values_ TARVIK_GUARDED_BY(lock_);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_STORE_PLIST_DEFAULTS_H_
