/*
 * Keeps a map from live ids to binding names and rebuilds it when the bindings or the held state
 * change. A rebuild removes the old ids, adds the bindings through the backend one by one and then
 * commits. Presses and late refusals are looked up in the same map, so an id that is no longer in
 * it is ignored.
 */
#include "CrandleUI/logic/hot_keys.h"

#include <algorithm>

namespace crandle::ui {

HotKeys::HotKeys(std::unique_ptr<HotKeyBackend> backend) : backend_(std::move(backend)) {
  backend_->attach(this);
}

HotKeys::~HotKeys() { unregisterAll(); }

HotKeys::Names HotKeys::set(std::map<std::string, Shortcut> bindings, Handler handler) {
  bindings_ = std::move(bindings);
  handler_ = std::move(handler);
  return registerAll();
}

void HotKeys::hold(const std::string& name, bool on) {
  const bool wasHeld = isHeld();
  if (on)
    holds_.insert(name);
  else
    holds_.erase(name);
  // With two holds present, dropping one leaves the registry held, so nothing is registered again.
  if (wasHeld == isHeld()) return;
  registerAll();
  if (onHeldChanged_) onHeldChanged_(isHeld());
}

void HotKeys::unregisterAll() {
  for (const auto& [id, name] : names_) backend_->remove(id);
  names_.clear();
}

HotKeys::Names HotKeys::registerAll() {
  // Comes before the held check, so entering a hold also frees the combinations.
  unregisterAll();
  if (isHeld()) return {};
  Names refused;
  std::uint32_t number = 0;
  // std::map walks the bindings in name order.
  for (const auto& [name, shortcut] : bindings_) {
    // A refused binding uses up its number too: if the second of three is refused, the ids kept
    // are 1 and 3.
    const HotKeyId id{HotKeyId::familySignature, ++number};
    if (backend_->add(id, name, shortcut))
      names_.emplace(id, name);
    else
      refused.insert(name);
  }
  // The map is filled by now, so a refusal reported during the commit finds its name.
  backend_->commit();
  if (!refused.empty() && onRefused_) onRefused_(refused);
  return refused;
}

void HotKeys::fire(const HotKeyId& id) const {
  const auto found = names_.find(id);
  if (found == names_.end() || !handler_) return;
  handler_(found->second);
}

void HotKeys::refusedLater(const std::vector<HotKeyId>& ids) {
  Names refused;
  for (const HotKeyId& id : ids) {
    const auto found = names_.find(id);
    if (found == names_.end()) continue;
    refused.insert(found->second);
    backend_->remove(id);
    names_.erase(found);
  }
  if (!refused.empty() && onRefused_) onRefused_(refused);
}

bool HotKeys::allowed(const std::vector<std::string>& arguments, bool debugBuild) {
  if (!debugBuild) return true;
  return std::find(arguments.begin(), arguments.end(), "--no-hotkeys") == arguments.end();
}

}  // namespace crandle::ui
