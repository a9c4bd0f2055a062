#ifndef TARVIK_RIMVALECORE_FILES_LENT_H_
#define TARVIK_RIMVALECORE_FILES_LENT_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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

// Bytes read, either shared with whoever remembers them (a picture, which may let go of them
// before this does) or the caller's own. Read as an optional: nothing, or bytes to look at,
// good for as long as this lives.
class LentBytes {
 public:
  // Nothing.
  LentBytes() = default;
  // The caller's own bytes, or nothing.
  explicit LentBytes(std::optional<base::Bytes> own) : own_(std::move(own)) {}
  // The first `size` of the bytes `held` (at most all of them), shared with their holder.
  LentBytes(std::shared_ptr<const base::Bytes> held, std::size_t size)
      : held_(std::move(held)), size_(std::min(size, held_->size())) {}

  explicit operator bool() const { return own_ || held_; }
  std::span<const std::uint8_t> operator*() const& {
    if (own_) return *own_;
    return std::span(held_->data(), size_);
  }
  // Not of a temporary: the bytes would outlive the copy or share it holds.
  std::span<const std::uint8_t> operator*() const&& = delete;

  // The bytes as the caller's own, to keep: moved out when they are, else copied.
  std::optional<base::Bytes> owned() && {
    if (own_) return std::move(own_);
    if (held_)
      return base::Bytes(held_->begin(), held_->begin() + static_cast<std::ptrdiff_t>(size_));
    return std::nullopt;
  }

 private:
  std::optional<base::Bytes> own_;
  std::shared_ptr<const base::Bytes> held_;
  std::size_t size_ = 0;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_FILES_LENT_H_
