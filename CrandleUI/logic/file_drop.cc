/*
 * Turns a drop into a list of accepted paths and keeps listeners informed. Dropped addresses are
 * first reduced to local paths; the overload for paths then filters them, updates the refusal
 * flag, tells the listeners and only after that hands the kept paths to the owner. Listeners live
 * in a shared map that their handles refer to weakly, so a handle may outlive the drop object.
 */
#include "CrandleUI/logic/file_drop.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace crandle::ui {
namespace {

bool sameLetters(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
           // The cast is needed because tolower is undefined for negative char values other than
           // EOF. Only the first text is lowered, so the second must already be in lower case.
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// Expects a leading slash, which starting at 1 skips. For "/a/./b/../c" the parts grow to a, b,
// lose b at "..", then gain c, giving "/a/c".
std::string cleanAbsolute(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t at = 1;
  while (at <= path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string_view part = path.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string clean;
  for (std::string_view part : parts) clean.append("/").append(part);
  return clean.empty() ? "/" : clean;
}

}  // namespace

std::optional<std::string> localFilePath(const DroppedUrl& url) {
  if (!sameLetters(url.scheme, "file")) return std::nullopt;
  if (!url.host.empty() && !sameLetters(url.host, "localhost")) return std::nullopt;
  if (url.path.empty() || url.path.front() != '/') return std::nullopt;
  if (url.path.find('\0') != std::string::npos) return std::nullopt;
  return cleanAbsolute(url.path);
}

FileDrop::FileDrop(Accepts accepts, Take take)
    : accepts_(std::move(accepts)),
      take_(std::move(take)),
      listeners_(std::make_shared<std::map<std::size_t, std::function<void()>>>()) {}

void FileDrop::setTargeted(bool targeted) {
  if (targeted == targeted_) return;
  targeted_ = targeted;
  tell();
}

void FileDrop::receive(const std::vector<DroppedUrl>& dropped) {
  std::vector<std::string> paths;
  for (const DroppedUrl& url : dropped)
    if (std::optional<std::string> path = localFilePath(url)) paths.push_back(std::move(*path));
  // Called even when no address gave a path: the empty list then clears an earlier refusal.
  receive(paths);
}

void FileDrop::receive(const std::vector<std::string>& paths) {
  std::vector<std::string> kept;
  for (const std::string& path : paths)
    if (accepts_ && accepts_(path)) kept.push_back(path);
  refused_ = !paths.empty() && kept.empty();
  tell();
  if (!kept.empty() && take_) take_(kept);
}

FileDrop::Listening FileDrop::listen(std::function<void()> changed) {
  const std::size_t id = nextListener_++;
  (*listeners_)[id] = std::move(changed);
  std::weak_ptr<std::map<std::size_t, std::function<void()>>> weak = listeners_;
  // The pointer is null but still carries the deleter, which runs when the last copy of the handle
  // goes.
  return std::shared_ptr<void>(nullptr, [weak, id](void*) {
    if (auto listeners = weak.lock()) listeners->erase(id);
  });
}

void FileDrop::tell() {
  // A listener may stop listening, or another start, while it is told.
  const auto listeners = *listeners_;
  // Walks a copy, so changes to the live map don't disturb the loop; the count check skips
  // listeners removed during the round, and new ones wait for the next.
  for (const auto& [id, changed] : listeners)
    if (listeners_->count(id)) changed();
}

}  // namespace crandle::ui
