/*
 * Implements the secret store over an ordered map, with its items and one switch left public so
 * that a test can seed, inspect or cut off the store directly.
 */
#ifndef TARVIK_TARVIKCORE_TESTS_MEMORY_SECRET_STORE_H_
#define TARVIK_TARVIKCORE_TESTS_MEMORY_SECRET_STORE_H_

// A keyring in memory for tests: named items that are never replaced.

#include <map>
#include <utility>

#include "TarvikCore/trust/secret_store.h"

namespace tarvik::testing {

class MemorySecretStore final : public SecretStore {
 public:
  struct Item {
    std::string label;
    base::Bytes secret;
  };

  std::optional<base::Bytes> find(const std::string& service,
                                  const std::string& account) const override {
    // An unreachable store and a missing item both give nullopt, so a caller cannot tell them
    // apart here.
    if (!reachable) return std::nullopt;
    const auto found = items.find({service, account});
    if (found == items.end()) return std::nullopt;
    return found->second.secret;
  }

  bool add(const std::string& service, const std::string& account, const std::string& label,
           const base::Bytes& secret) override {
    if (!reachable) return false;
    // An existing item stays as it is: try_emplace then reports false, as an unreachable store
    // does.
    return items.try_emplace({service, account}, Item{label, secret}).second;
  }

  bool reachable = true;
  std::map<std::pair<std::string, std::string>, Item> items;
};

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIKCORE_TESTS_MEMORY_SECRET_STORE_H_
