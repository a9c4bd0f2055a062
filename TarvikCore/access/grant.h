#ifndef TARVIK_TARVIKCORE_ACCESS_GRANT_H_
#define TARVIK_TARVIKCORE_ACCESS_GRANT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/access/access_kind.h"
#include "base/bytes.h"
#include "base/date.h"

namespace tarvik {

// Who a grant is about: a program named by its bundle identifier or by its path. A bundle
// identifier and a path with the same text are different clients.
class GrantClient {
 public:
  static GrantClient bundleID(std::string id) { return GrantClient(std::move(id)); }
  static GrantClient path(rimvale::ItemPath path) { return GrantClient(std::move(path)); }

  bool isBundleID() const { return std::holds_alternative<std::string>(value_); }
  const std::string* bundleIDText() const { return std::get_if<std::string>(&value_); }
  const rimvale::ItemPath* itemPath() const { return std::get_if<rimvale::ItemPath>(&value_); }
  // The bundle identifier, or the path's string.
  const std::string& text() const;

  friend bool operator==(const GrantClient&, const GrantClient&) = default;
  std::size_t hash() const;

 private:
  explicit GrantClient(std::variant<std::string, rimvale::ItemPath> value)
      : value_(std::move(value)) {}
  std::variant<std::string, rimvale::ItemPath> value_;
};

enum class GrantAnswer { allowed, notAllowed };

// Who set a grant's answer.
enum class GrantSetBy {
  settings,         // the user, in the system settings
  reachedForFiles,  // macOS listed the client after it reached for guarded files; it refuses
  organisation,     // a configuration profile of an organisation
  macOS,            // macOS itself
  notSaid,          // the store does not say, or says something not sorted here
};

// Who set an answer, from the `auth_reason` code of a privacy database row.
GrantSetBy grantSetBy(std::int64_t reason, GrantAnswer answer);

enum class GrantScope { everyAccount, thisAccount };

// The three places where macOS keeps answers.
enum class GrantStore { macWide, account, location };

// The stores that hold the grants of a kind, in order.
const std::vector<GrantStore>& grantStoresOf(AccessKind kind);

// The access kind of a privacy service, with the mark of a grant to read every file; nothing for
// a service the access model does not report on. Exact, case-sensitive names.
struct GrantTab {
  AccessKind kind;
  bool everyFile;
};
std::optional<GrantTab> grantTab(std::string_view service);

// One answer macOS keeps for one client and one kind of access.
struct Grant {
  AccessKind kind;
  bool everyFile;  // Full Disk Access
  GrantClient client;
  GrantAnswer answer;
  GrantSetBy setBy;
  std::optional<base::Date> changed;
  std::optional<std::string> target;       // the app an automation grant lets the client control
  std::optional<base::Bytes> requirement;  // the compiled code requirement stored with it
  GrantScope scope;

  friend bool operator==(const Grant&, const Grant&) = default;
};

}  // namespace tarvik

template <>
struct std::hash<tarvik::GrantClient> {
  std::size_t operator()(const tarvik::GrantClient& client) const { return client.hash(); }
};

template <>
struct std::hash<tarvik::Grant> {
  std::size_t operator()(const tarvik::Grant& grant) const;
};

#endif  // TARVIK_TARVIKCORE_ACCESS_GRANT_H_
