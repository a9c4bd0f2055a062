#ifndef TARVIK_RIMVALECORE_FILES_LENT_H_
#define TARVIK_RIMVALECORE_FILES_LENT_H_

#include <optional>
#include <utility>

namespace rimvale {

// An answer that is either lent by whoever holds it (a file system's picture, which keeps what
// it was told for as long as it lives and never changes it) or the caller's own copy, where the
// one asked holds nothing to lend. Read as an optional: nothing, or a value to look at. A lent
// value stays good for as long as its holder does, so it is looked at while the holder lives,
// and copied (`owned`) to be kept longer.
template <class Value>
class Lent {
 public:
  // Nothing.
  Lent() = default;
  // The caller's own value, or nothing.
  explicit Lent(std::optional<Value> own) : own_(std::move(own)) {}
  // `held`, lent by its holder, which must outlive this and never change it.
  static Lent borrowing(const Value& held) {
    Lent lent;
    lent.held_ = &held;
    return lent;
  }

  explicit operator bool() const { return get() != nullptr; }
  const Value& operator*() const& { return *get(); }
  // Not of a temporary: a loop over `*fs.lentChildren(folder)` would outlive the copy it owns.
  const Value& operator*() const&& = delete;
  const Value* operator->() const { return get(); }

  // The value as the caller's own, to keep: moved out when it is, else copied.
  std::optional<Value> owned() && {
    if (own_) return std::move(own_);
    if (held_ != nullptr) return *held_;
    return std::nullopt;
  }

 private:
  const Value* get() const { return own_ ? &*own_ : held_; }

  std::optional<Value> own_;
  const Value* held_ = nullptr;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_FILES_LENT_H_
