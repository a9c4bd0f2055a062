#ifndef TARVIK_CRANDLEUI_LOGIC_FILE_DROP_H_
#define TARVIK_CRANDLEUI_LOGIC_FILE_DROP_H_

// What a drop surface does with the files dropped on it, without Qt: `FileDrop` keeps the
// files its owner accepts, hands them over in one list per drop, and tells whether a drag
// hovers (`targeted`) and whether the last drop was refused. Main thread only.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace crandle::ui {

// One dropped address, split and with its path percent-decoded.
struct DroppedUrl {
  std::string scheme;
  std::string host;
  std::string path;
};

// The clean absolute path of a local file address: scheme "file" and a host that is empty or
// "localhost" (both in any case), an absolute path without a NUL; "." and empty components
// dropped, ".." taking the previous one away (never above "/"). Anything else gives nothing.
std::optional<std::string> localFilePath(const DroppedUrl& url);

class FileDrop final {
 public:
  using Accepts = std::function<bool(const std::string& path)>;
  using Take = std::function<void(const std::vector<std::string>& paths)>;
  // Stops the calls of a listener when it goes.
  using Listening = std::shared_ptr<void>;

  FileDrop(Accepts accepts, Take take);

  // The last drop brought something and none of it was accepted.
  bool refused() const { return refused_; }
  // A drag with files hovers over the surface.
  bool targeted() const { return targeted_; }
  void setTargeted(bool targeted);

  // A drop's addresses in order: the local files among them go on to `receive`, the rest
  // count as items that gave no file and are left out.
  void receive(const std::vector<DroppedUrl>& dropped);
  // Keeps the paths `accepts` takes, in order; sets `refused` exactly when `paths` was not
  // empty and nothing was kept; calls `take` once with what was kept, never with nothing.
  void receive(const std::vector<std::string>& paths);

  // Calls `changed` after every write of `refused` (each receive) and every change of
  // `targeted`, for as long as the answer is kept.
  [[nodiscard]] Listening listen(std::function<void()> changed);

 private:
  void tell();

  Accepts accepts_;
  Take take_;
  bool refused_ = false;
  bool targeted_ = false;
  std::shared_ptr<std::map<std::size_t, std::function<void()>>> listeners_;
  std::size_t nextListener_ = 0;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_FILE_DROP_H_
