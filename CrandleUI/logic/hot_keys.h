#ifndef TARVIK_CRANDLEUI_LOGIC_HOT_KEYS_H_
#define TARVIK_CRANDLEUI_LOGIC_HOT_KEYS_H_

// The process's registry of global hot keys: named shortcuts registered with the desktop
// through one backend, a handler told the name of each press, holds that suspend every hot
// key while any exists (a shortcut field holds them while it records), and the names the
// desktop refused. Every change of bindings and every change between held and not held
// unregisters everything and registers again from scratch. Main thread only.

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CrandleKit/keys/shortcut.h"

namespace crandle::ui {

// One registered hot key: the family's signature "KRQV" (big-endian) and the binding's
// number, counted from 1 in the bindings sorted by name. A press matches on both.
struct HotKeyId {
  static constexpr std::uint32_t familySignature = 0x4B525156;  // "KRQV"
  std::uint32_t signature = familySignature;
  std::uint32_t number = 0;

  friend auto operator<=>(const HotKeyId&, const HotKeyId&) = default;
};

class HotKeys;

// What grabs combinations on one desktop. The registry that owns it hears its presses
// (HotKeys::fire) and the refusals it learns late (HotKeys::refusedLater).
class HotKeyBackend {
 public:
  virtual ~HotKeyBackend() = default;
  void attach(HotKeys* registry) { registry_ = registry; }
  // Registers `shortcut` under `id`; false when the desktop refuses it at once. A backend
  // whose desktop answers later reports refusals through HotKeys::refusedLater.
  virtual bool add(const HotKeyId& id, const std::string& name, const Shortcut& shortcut) = 0;
  virtual void remove(const HotKeyId& id) = 0;
  // Called after each round of `add`s, so a backend can send them as one request.
  virtual void commit() {}

 protected:
  // The owning registry; none before it attaches.
  HotKeys* registry() const { return registry_; }

 private:
  HotKeys* registry_ = nullptr;
};

class HotKeys {
 public:
  using Handler = std::function<void(const std::string& name)>;
  using Names = std::set<std::string>;

  explicit HotKeys(std::unique_ptr<HotKeyBackend> backend);
  // Unregisters everything, so no combination stays taken.
  ~HotKeys();
  HotKeys(const HotKeys&) = delete;
  HotKeys& operator=(const HotKeys&) = delete;

  // Stores the bindings and handler and registers them anew; the names refused at once
  // (none while held). `onRefused` hears them too.
  Names set(std::map<std::string, Shortcut> bindings, Handler handler);
  // Adds or removes one hold; passing between held and not held registers anew.
  void hold(const std::string& name, bool on);
  bool isHeld() const { return !holds_.empty(); }
  std::size_t registeredCount() const { return names_.size(); }
  void setOnRefused(std::function<void(const Names&)> onRefused) {
    onRefused_ = std::move(onRefused);
  }
  // Told each time the registry passes between held and not held.
  void setOnHeldChanged(std::function<void(bool held)> onHeldChanged) {
    onHeldChanged_ = std::move(onHeldChanged);
  }

  // A press of `id`: the handler hears its name when the id is one of the current
  // registration; any other id does nothing.
  void fire(const HotKeyId& id) const;
  // Refusals that a backend learnt after `set` returned (for ids of the current
  // registration); drops them and tells `onRefused`.
  void refusedLater(const std::vector<HotKeyId>& ids);

  // Whether the application installs hot keys at all: always outside debug builds; in a
  // debug build unless the arguments hold "--no-hotkeys".
  static bool allowed(const std::vector<std::string>& arguments, bool debugBuild);

 private:
  Names registerAll();
  void unregisterAll();

  std::unique_ptr<HotKeyBackend> backend_;
  std::map<HotKeyId, std::string> names_;
  std::map<std::string, Shortcut> bindings_;
  Handler handler_;
  std::set<std::string> holds_;
  std::function<void(const Names&)> onRefused_;
  std::function<void(bool)> onHeldChanged_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_HOT_KEYS_H_
