#include "CrandleKit/store/plist_defaults.h"

#include <filesystem>
#include <variant>

#include "platform/file_moves.h"
#include "platform/user_folders.h"

namespace crandle {
namespace {

// Defaults files larger than this read as empty.
constexpr std::size_t kDefaultsLimit = 16 * 1024 * 1024;

base::PlistDictionary readDomain(const std::string& path) {
  const auto bytes = platform::readWholeFile(path, kDefaultsLimit);
  const auto* data = std::get_if<base::Bytes>(&bytes);
  if (data == nullptr) return {};
  const auto plist = base::parsePlist(*data);
  if (!plist || plist->dictionary() == nullptr) return {};
  return *plist->dictionary();
}

}  // namespace

PlistDefaults::PlistDefaults(std::string path)
    : path_(std::move(path)), values_(readDomain(path_)) {}

std::string PlistDefaults::domainFile(const std::optional<std::string>& suite,
                                      std::string_view home, std::string_view bundleID) {
  if (suite) return *suite + ".plist";
  return std::string(home) + "/Library/Preferences/" + std::string(bundleID) + ".plist";
}

const base::PlistValue* PlistDefaults::find(std::string_view key) const {
  const auto found = values_.find(std::string(key));
  return found == values_.end() ? nullptr : &found->second;
}

std::optional<bool> PlistDefaults::boolean(std::string_view key) const {
  const std::lock_guard guard(lock_);
  const auto* value = find(key);
  return value ? value->boolean() : std::nullopt;
}

std::optional<std::string> PlistDefaults::text(std::string_view key) const {
  const std::lock_guard guard(lock_);
  const auto* value = find(key);
  if (value == nullptr || value->string() == nullptr) return std::nullopt;
  return *value->string();
}

std::optional<std::int64_t> PlistDefaults::integer(std::string_view key) const {
  const std::lock_guard guard(lock_);
  const auto* value = find(key);
  return value ? value->integer() : std::nullopt;
}

void PlistDefaults::setBoolean(std::string_view key, bool value) { store(key, value); }
void PlistDefaults::setText(std::string_view key, std::string value) {
  store(key, std::move(value));
}
void PlistDefaults::setInteger(std::string_view key, std::int64_t value) { store(key, value); }
void PlistDefaults::remove(std::string_view key) { store(key, std::nullopt); }

void PlistDefaults::store(std::string_view key, std::optional<base::PlistValue> value) {
  const std::lock_guard guard(lock_);
  if (value) {
    values_.insert_or_assign(std::string(key), *std::move(value));
  } else {
    values_.erase(std::string(key));
  }
  const auto xml = base::xmlPlist(values_);
  if (!xml) return;
  const std::string folder = std::filesystem::path(path_).parent_path().string();
  if (!folder.empty() && platform::makeFolders(folder) != 0) return;
  platform::writeAtomically(path_, *xml);
}

}  // namespace crandle
