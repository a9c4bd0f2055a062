#ifndef TARVIK_TARVIK_MODEL_PUBLISHED_H_
#define TARVIK_TARVIK_MODEL_PUBLISHED_H_

// A field of the model that the screens observe: every set (or change in place) notifies its
// observers, also one that stores an equal value. Loop thread only; observers are called with no
// lock held, in the order they came, and may observe or stop observing while they run.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tarvik {

// Ends one observation when dropped.
class Observation {
 public:
  Observation() = default;
  explicit Observation(std::function<void()> end) : end_(std::move(end)) {}
  Observation(Observation&& other) noexcept : end_(std::exchange(other.end_, nullptr)) {}
  Observation& operator=(Observation&& other) noexcept {
    if (this != &other) {
      reset();
      end_ = std::exchange(other.end_, nullptr);
    }
    return *this;
  }
  ~Observation() { reset(); }

  void reset() {
    if (end_) std::exchange(end_, nullptr)();
  }

 private:
  std::function<void()> end_;
};

template <class T>
class Published {
 public:
  using Observer = std::function<void(const T&)>;

  Published() = default;
  explicit Published(T value) : value_(std::move(value)) {}
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  const T& get() const { return value_; }
  const T& operator*() const { return value_; }
  const T* operator->() const { return &value_; }

  void set(T value) {
    value_ = std::move(value);
    notify();
  }

  // Changes the value in place with `change(value)` and notifies as `set` does: for a large
  // value of which a set would copy much more than the change touches.
  template <class Change>
  void update(Change&& change) {
    std::forward<Change>(change)(value_);
    notify();
  }

  // Calls `observer` after every set until the observation is dropped. The observation may
  // outlive the field.
  [[nodiscard]] Observation observe(Observer observer) {
    auto live = std::make_shared<bool>(true);
    observers_->entries.push_back({std::move(observer), live});
    std::weak_ptr<List> list = observers_;
    return Observation([list, live] {
      *live = false;
      if (auto held = list.lock())
        std::erase_if(held->entries, [](const Entry& e) { return !*e.live; });
    });
  }

 private:
  void notify() {
    const std::vector<Entry> observers = observers_->entries;
    for (const Entry& entry : observers) {
      if (entry.live && *entry.live) entry.observer(value_);
    }
  }

  struct Entry {
    Observer observer;
    std::shared_ptr<bool> live;
  };
  struct List {
    std::vector<Entry> entries;
  };

  T value_{};
  std::shared_ptr<List> observers_ = std::make_shared<List>();
};

// One field of `owner` that keeps `owner` alive while it is held (shared_ptr's aliasing form),
// for a piece that shows one field of the model and needs nothing else of it. The field may be
// one of a base of `Owner`'s.
template <class Owner, class Base, class Field>
std::shared_ptr<Field> sharedField(const std::shared_ptr<Owner>& owner, Field Base::*field) {
  return std::shared_ptr<Field>(owner, &((*owner).*field));
}

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_PUBLISHED_H_
