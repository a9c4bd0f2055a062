#ifndef TARVIK_RIMVALECORE_FILES_LENT_H_
#define TARVIK_RIMVALECORE_FILES_LENT_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/bytes.h"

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

// A run of bytes or text that is either the caller's own or a view of one held elsewhere:
// shared with whoever remembers it (`keep`, which the holder may let go of before this does),
// or lent by a holder that keeps it unchanged for as long as it lives. Read as an optional:
// nothing, or a view good for as long as this lives (and a lent one's holder).
template <class Own, class View>
class LentRun {
 public:
  // Nothing.
  LentRun() = default;
  // The caller's own, or nothing.
  explicit LentRun(std::optional<Own> own) : own_(std::move(own)) {}
  // `held`, kept by `keep` (null: by its holder, which must outlive this and never change it).
  LentRun(View held, std::shared_ptr<const void> keep)
      : held_(held), keep_(std::move(keep)), lent_(true) {}

  explicit operator bool() const { return own_ || lent_; }
  View operator*() const& { return own_ ? View(*own_) : held_; }
  // Not of a temporary: the view would outlive the copy or share it holds.
  View operator*() const&& = delete;

  // The caller's own, to keep: moved out when it is, else copied.
  std::optional<Own> owned() && {
    if (own_) return std::move(own_);
    if (lent_) return Own(held_.begin(), held_.end());
    return std::nullopt;
  }

 private:
  std::optional<Own> own_;
  View held_;
  std::shared_ptr<const void> keep_;
  bool lent_ = false;
};

// File contents, shared with a picture that remembers them.
using LentBytes = LentRun<base::Bytes, std::span<const std::uint8_t>>;
// A stamp, lent by a picture that holds it.
using LentText = LentRun<std::string, std::string_view>;

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_FILES_LENT_H_
