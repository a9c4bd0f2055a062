#ifndef TARVIK_CRANDLEUI_LOGIC_VALUE_BINDING_H_
#define TARVIK_CRANDLEUI_LOGIC_VALUE_BINDING_H_

// A two-way binding to a value its owner keeps: `get` reads it, `set` writes it. Views read it
// each time they draw and write it when the user changes the value.

#include <functional>
#include <memory>

namespace crandle::ui {

template <typename T>
struct ValueBinding {
  std::function<T()> get;
  std::function<void(const T&)> set;

  // A binding to a value of its own, shared by the copies of the binding (for tests, previews
  // and owners without a store).
  static ValueBinding held(T initial) {
    auto value = std::make_shared<T>(std::move(initial));
    return {[value] { return *value; }, [value](const T& now) { *value = now; }};
  }
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_VALUE_BINDING_H_
