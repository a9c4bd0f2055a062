#ifndef TARVIK_CRANDLEUI_LOGIC_OBSERVED_H_
#define TARVIK_CRANDLEUI_LOGIC_OBSERVED_H_

// A value the caller owns and views bind to both ways: views read it, write it and watch it.
// Every `set` tells each watcher, with the animation the caller changed it under (none by
// default), so a view follows a caller's change at once. A watch lasts while its ticket is
// held; the ticket may outlive the value, and the value may outlive its watchers. Main
// thread only.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "CrandleUI/logic/motion.h"

namespace crandle::ui {

class WatchTicket {
 public:
  virtual ~WatchTicket() = default;
};

template <class T>
class Observed {
 public:
  using Watcher = std::function<void(const std::optional<Animation>&)>;

  explicit Observed(T value = T()) : value_(std::move(value)) {}

  const T& get() const { return value_; }
  void set(T value, std::optional<Animation> animation = std::nullopt) {
    value_ = std::move(value);
    // A copy: a watcher may start or end watches while it runs.
    const std::vector<std::shared_ptr<Watcher>> watchers = watchers_->list;
    for (const auto& watcher : watchers) {
      if (watcher.use_count() > 1) (*watcher)(animation);
    }
  }

  [[nodiscard]] std::unique_ptr<WatchTicket> watch(Watcher watcher) {
    auto held = std::make_shared<Watcher>(std::move(watcher));
    watchers_->list.push_back(held);
    return std::make_unique<Ticket>(watchers_, held);
  }
  std::size_t watchers() const { return watchers_->list.size(); }

 private:
  struct List {
    std::vector<std::shared_ptr<Watcher>> list;
  };
  class Ticket final : public WatchTicket {
   public:
    Ticket(const std::shared_ptr<List>& list, std::shared_ptr<Watcher> watcher)
        : list_(list), watcher_(std::move(watcher)) {}
    ~Ticket() override {
      if (auto list = list_.lock()) std::erase(list->list, watcher_);
    }

   private:
    std::weak_ptr<List> list_;
    std::shared_ptr<Watcher> watcher_;
  };

  T value_;
  std::shared_ptr<List> watchers_ = std::make_shared<List>();
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_OBSERVED_H_
