#ifndef TARVIK_CRANDLEUI_TESTING_SCOPED_ENV_H_
#define TARVIK_CRANDLEUI_TESTING_SCOPED_ENV_H_

// An environment variable set for the life of the object; the old value (or its absence) is
// put back when it goes.

#include <cstdlib>
#include <optional>
#include <string>

namespace crandle::ui::testing {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace crandle::ui::testing

#endif  // TARVIK_CRANDLEUI_TESTING_SCOPED_ENV_H_
