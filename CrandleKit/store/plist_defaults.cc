/*
 * Keeps a defaults domain in memory and mirrors it to a property-list file. The constructors read
 * the file once; the getters then answer from values_ alone, so a later change to the file by
 * another process is not seen. The setters and remove() go through store(), which changes values_
 * and rewrites the whole file under lock_. A failed write is not reported to the caller.
 */
#include "CrandleKit/store/plist_defaults.h"

#include "platform/entry_writes.h"

namespace crandle {
namespace {

// Defaults files larger than this read as empty.
constexpr std::size_t kDefaultsLimit = 16 * 1024 * 1024;
constexpr mode_t kFolderMode = 0755;

// A missing folder, a file that cannot be read and contents that are no dictionary all end as an
// empty dictionary.
base::PlistDictionary readDomain(const std::optional<platform::RootedFolder>& folder,
                                 const std::string& relative) {
  const auto bytes = folder ? folder->readFile(relative, kDefaultsLimit) : std::nullopt;
  auto dictionary = bytes ? base::parsePlistDictionary(*bytes) : std::nullopt;
  return dictionary ? std::move(*dictionary) : base::PlistDictionary{};
}

// `path` without its leading "/"s.
std::string belowRoot(std::string_view path) {
  while (path.starts_with('/')) path.remove_prefix(1);
  return std::string(path);
}

}  // namespace

// Members are initialized in the order the class declares them. values_ must stay declared after
// folder_ and relative_, because readDomain() uses both.
PlistDefaults::PlistDefaults(const std::string& path)
    : folder_(platform::RootedFolder::open("/", platform::Resolution::anywhere)),
      relative_(belowRoot(path)),
      values_(readDomain(folder_, relative_)) {}

PlistDefaults::PlistDefaults(platform::RootedFolder folder, std::string relative)
    : folder_(std::move(folder)),
      relative_(belowRoot(relative)),
      values_(readDomain(folder_, relative_)) {}

std::string PlistDefaults::domainFile(const std::optional<std::string>& suite,
                                      std::string_view home, std::string_view bundleID) {
  // A suite ignores the home and the bundle id: "x" gives just "x.plist", with no folder.
  if (suite) return *suite + ".plist";
  return std::string(home) + "/Library/Preferences/" + std::string(bundleID) + ".plist";
}

// The pointer leads into values_, so it is good only while lock_ is held and the entry stays. The
// getters take their result from it before their guard ends.
const base::PlistValue* PlistDefaults::find(std::string_view key) const {
  const auto found = values_.find(std::string(key));
  return found == values_.end() ? nullptr : &found->second;
}

std::optional<bool> PlistDefaults::boolean(std::string_view key) const {
  const base::MutexLock guard(lock_);
  const auto* value = find(key);
  return value ? value->boolean() : std::nullopt;
}

std::optional<std::string> PlistDefaults::text(std::string_view key) const {
  const base::MutexLock guard(lock_);
  const auto* value = find(key);
  // A value of another type has no string and reads as missing.
  if (value == nullptr || value->string() == nullptr) return std::nullopt;
  return *value->string();
}

std::optional<std::int64_t> PlistDefaults::integer(std::string_view key) const {
  const base::MutexLock guard(lock_);
  const auto* value = find(key);
  return value ? value->integer() : std::nullopt;
}

void PlistDefaults::setBoolean(std::string_view key, bool value) { store(key, value); }
void PlistDefaults::setText(std::string_view key, std::string value) {
  store(key, std::move(value));
}
void PlistDefaults::setInteger(std::string_view key, std::int64_t value) { store(key, value); }
// An empty optional tells store() to erase the key; erasing an absent key changes nothing, but the
// file is still written.
void PlistDefaults::remove(std::string_view key) { store(key, std::nullopt); }

void PlistDefaults::store(std::string_view key, std::optional<base::PlistValue> value) {
  // Held through the file write as well, so that files are written in the order of the changes and
  // an older state cannot land last. Readers wait meanwhile.
  const base::MutexLock guard(lock_);
  if (value) {
    values_.insert_or_assign(std::string(key), *std::move(value));
  } else {
    values_.erase(std::string(key));
  }
  const auto xml = base::xmlPlist(values_);
  // Without XML or a folder the change lives in memory only.
  if (!xml || !folder_) return;
  // "Users/NAME/x.plist" needs the folder "Users/NAME"; a bare "x.plist" has no slash and skips
  // this step.
  const std::size_t end = relative_.rfind('/');
  if (end != std::string::npos &&
      platform::makeFoldersIn(*folder_, relative_.substr(0, end), kFolderMode) != 0)
    return;
  // Best effort: the values stay in memory for this run either way.
  if (const auto slot = folder_->slot(relative_)) platform::writeAtomicallyAt(*slot, *xml).ignore();
}

}  // namespace crandle
