#ifndef TARVIK_PLATFORM_SHARED_LIBRARY_H_
#define TARVIK_PLATFORM_SHARED_LIBRARY_H_

// A system library loaded while the program runs rather than at its start, for libraries only
// some roads need: each one linked is loaded, with the libraries it needs, by every start.

#include <dlfcn.h>

#include <optional>

namespace platform {

class SharedLibrary {
 public:
  // The library by its stable file name (such as "libcurl.so.4"), its symbols kept to itself,
  // loaded for good: it is never unloaded. Nothing when it cannot be loaded.
  static std::optional<SharedLibrary> load(const char* name) {
    void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return std::nullopt;
    return SharedLibrary(handle);
  }

  // Points `function` at the library's function `name`; false when it has none.
  template <class Function>
  bool find(Function& function, const char* name) const {
    function = reinterpret_cast<Function>(::dlsym(handle_, name));
    return function != nullptr;
  }

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}

  void* handle_;
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_SHARED_LIBRARY_H_
