/*
 * Turns stored reason codes and service names into the types of the access model, tells which
 * stores hold a kind, and hashes grants and clients. The lookups depend on nothing but their
 * arguments and constant tables. Hashing a grant goes through the client's hash, which in turn
 * uses its text, so a change to what equality compares has to be carried into the hash functions
 * here.
 */
#include "TarvikCore/access/grant.h"

#include <array>

#include "base/hash.h"

namespace tarvik {

const std::string& GrantClient::text() const {
  if (const std::string* id = bundleIDText()) return *id;
  // With the bundle identifier ruled out, the other alternative is the path, so get finds it.
  return std::get<rimvale::ItemPath>(value_).string();
}

// Mixing in the alternative's index keeps an identifier and a path with the same text apart, as
// equality does.
std::size_t GrantClient::hash() const { return base::hashAll(value_.index(), text()); }

GrantSetBy grantSetBy(std::int64_t reason, GrantAnswer answer) {
  switch (reason) {
    case 4:
      return GrantSetBy::settings;
    case 5:
      // The same code has two meanings: 5 with notAllowed gives reachedForFiles, 5 with allowed
      // gives macOS.
      return answer == GrantAnswer::notAllowed ? GrantSetBy::reachedForFiles : GrantSetBy::macOS;
    case 6:
      return GrantSetBy::organisation;
    case 7:
    case 11:
    case 12:
      return GrantSetBy::macOS;
    default:
      return GrantSetBy::notSaid;
  }
}

const std::vector<GrantStore>& grantStoresOf(AccessKind kind) {
  static const std::vector<GrantStore> account{GrantStore::account};
  static const std::vector<GrantStore> macWide{GrantStore::macWide};
  static const std::vector<GrantStore> both{GrantStore::macWide, GrantStore::account};
  static const std::vector<GrantStore> location{GrantStore::location};
  switch (kind) {
    case AccessKind::screen:
    case AccessKind::control:
    case AccessKind::keyboard:
      return macWide;
    case AccessKind::files:
      // Files is the one kind kept in two stores; the Mac-wide one is listed first.
      return both;
    case AccessKind::location:
      return location;
    case AccessKind::camera:
    case AccessKind::microphone:
    case AccessKind::contacts:
    case AccessKind::automation:
      return account;
  }
  return account;
}

std::optional<GrantTab> grantTab(std::string_view service) {
  // The size has to match the number of rows: a larger one compiles but adds blank rows, and an
  // empty service name would then match as camera.
  static constexpr std::array<std::pair<std::string_view, AccessKind>, 19> kServices{{
      {"kTCCServiceCamera", AccessKind::camera},
      {"kTCCServiceMicrophone", AccessKind::microphone},
      {"kTCCServiceScreenCapture", AccessKind::screen},
      {"kTCCServiceSystemPolicyAllFiles", AccessKind::files},
      {"kTCCServiceSystemPolicyDocumentsFolder", AccessKind::files},
      {"kTCCServiceSystemPolicyDesktopFolder", AccessKind::files},
      {"kTCCServiceSystemPolicyDownloadsFolder", AccessKind::files},
      {"kTCCServiceSystemPolicyRemovableVolumes", AccessKind::files},
      {"kTCCServiceSystemPolicyNetworkVolumes", AccessKind::files},
      {"kTCCServiceFileProviderDomain", AccessKind::files},
      {"kTCCServiceAddressBook", AccessKind::contacts},
      {"kTCCServiceCalendar", AccessKind::contacts},
      {"kTCCServiceReminders", AccessKind::contacts},
      {"kTCCServicePhotos", AccessKind::contacts},
      {"kTCCServicePhotosAdd", AccessKind::contacts},
      {"kTCCServiceAppleEvents", AccessKind::automation},
      {"kTCCServiceAccessibility", AccessKind::control},
      {"kTCCServicePostEvent", AccessKind::control},
      {"kTCCServiceListenEvent", AccessKind::keyboard},
  }};
  for (const auto& [name, kind] : kServices) {
    if (name == service) {
      return GrantTab{.kind = kind, .everyFile = service == "kTCCServiceSystemPolicyAllFiles"};
    }
  }
  return std::nullopt;
}

}  // namespace tarvik

namespace {

// An absent optional hashes apart from every present value.
template <class T, class Hash = std::hash<T>>
std::size_t grantOptionalHash(const std::optional<T>& value) {
  return value ? base::hashAll(true, Hash()(*value)) : base::hashAll(false);
}

// Hashes the raw bytes as text of known length, so zero bytes inside them count too.
struct GrantBytesHash {
  std::size_t operator()(const base::Bytes& bytes) const {
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
};

}  // namespace

// Every field that equality compares takes part; a new field belongs here too, or grants differing
// only in it would collide.
std::size_t std::hash<tarvik::Grant>::operator()(const tarvik::Grant& grant) const {
  return base::hashAll(static_cast<int>(grant.kind), grant.everyFile, grant.client,
                       static_cast<int>(grant.answer), static_cast<int>(grant.setBy),
                       grantOptionalHash(grant.changed), grantOptionalHash(grant.target),
                       grantOptionalHash<base::Bytes, GrantBytesHash>(grant.requirement),
                       static_cast<int>(grant.scope));
}
