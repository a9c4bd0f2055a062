#ifndef TARVIK_CRANDLEKIT_STORE_DEFAULTS_H_
#define TARVIK_CRANDLEKIT_STORE_DEFAULTS_H_

// A user-defaults domain: small values kept by key across launches. Every operation may be
// called from any thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/mutex.h"

namespace crandle {

class Defaults {
 public:
  virtual ~Defaults() = default;

  // The value under `key` when one of that type is stored there; nothing when the key is
  // missing or holds a value of another type.
  virtual std::optional<bool> boolean(std::string_view key) const = 0;
  virtual std::optional<std::string> text(std::string_view key) const = 0;
  virtual std::optional<std::int64_t> integer(std::string_view key) const = 0;

  // Stores a value under `key`, in place of whatever was there.
  virtual void setBoolean(std::string_view key, bool value) = 0;
  virtual void setText(std::string_view key, std::string value) = 0;
  virtual void setInteger(std::string_view key, std::int64_t value) = 0;

  virtual void remove(std::string_view key) = 0;
};

// A domain held in memory only, for tests and for runs that keep nothing.
class MemoryDefaults final : public Defaults {
 public:
  std::optional<bool> boolean(std::string_view key) const override;
  std::optional<std::string> text(std::string_view key) const override;
  std::optional<std::int64_t> integer(std::string_view key) const override;
  void setBoolean(std::string_view key, bool value) override;
  void setText(std::string_view key, std::string value) override;
  void setInteger(std::string_view key, std::int64_t value) override;
  void remove(std::string_view key) override;

  // Whether anything at all is stored under `key`.
  bool contains(std::string_view key) const;

 private:
  using Value = std::variant<bool, std::string, std::int64_t>;

  template <class T>
  std::optional<T> read(std::string_view key) const;
  void write(std::string_view key, Value value);

  mutable base::Mutex lock_;
  std::map<std::string, Value, std::less<>> values_ TARVIK_GUARDED_BY(lock_);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_STORE_DEFAULTS_H_
