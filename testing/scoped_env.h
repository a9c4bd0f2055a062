#ifndef TARVIK_TESTING_SCOPED_ENV_H_
#define TARVIK_TESTING_SCOPED_ENV_H_

// An environment variable set, or unset when given nothing, for the life of the object; the old
// value, or its absence, is put back when it goes.

#include <stdlib.h>

#include <optional>
#include <string>

namespace tarvik::testing {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    put(name_, value);
  }
  ~ScopedEnv() { put(name_, old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  static void put(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace tarvik::testing

#endif  // TARVIK_TESTING_SCOPED_ENV_H_
