#ifndef TARVIK_TARVIKCORE_CHECKS_SYSTEM_CHECK_H_
#define TARVIK_TARVIKCORE_CHECKS_SYSTEM_CHECK_H_

// One check of the Mac's own protections, and the parsers that read it from what the Mac's
// system tools print. The parsers are pure and never fail: a text they do not recognise gives
// `unknown`.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/date.h"
#include "base/enum_table.h"
#include "base/json.h"

namespace tarvik {

struct SystemCheck {
  enum class Kind {
    malwareList,
    gatekeeper,
    systemProtection,
    fileVault,
    firewall,
    remoteLogin,
    screenSharing,
    macOS,
  };
  enum class State { on, off, unknown };

  Kind kind;
  State state;
  std::optional<std::string> detail = {};  // the malware list's version and day, or the macOS
                                           // version; absent for the other kinds

  // The kind's raw name.
  std::string_view id() const;
  // Whether the check calls for the user's attention: a protection that is off, or a way in
  // (Remote Login, Screen Sharing) that is on. Never for `unknown`, the malware list or macOS.
  bool needsLook() const;

  // Plain case-sensitive phrase tests; the first matching phrase decides.
  static SystemCheck gatekeeper(std::string_view text);        // lower-cased first
  static SystemCheck systemProtection(std::string_view text);  // lower-cased first
  static SystemCheck fileVault(std::string_view text);         // as printed
  static SystemCheck firewall(std::string_view text);          // lower-cased first
  // `on` with the version as detail; `unknown` for an empty text.
  static SystemCheck macOS(std::string_view text);
  // The version after "Version:", and the day after "Installed:" or else the day of `updated`
  // in the host's time zone ("yyyy-MM-dd"), joined by ", "; `unknown` without a version.
  static SystemCheck malwareList(std::string_view text, std::optional<base::Date> updated);
  // Whether a launchd job is loaded: true `on`, false `off`, absent `unknown`.
  static SystemCheck service(Kind kind, std::optional<bool> loaded);

  friend bool operator==(const SystemCheck&, const SystemCheck&) = default;
};

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::SystemCheck::Kind> {
  using Kind = tarvik::SystemCheck::Kind;
  static constexpr std::array entries{
      std::pair{Kind::malwareList, std::string_view("malwareList")},
      std::pair{Kind::gatekeeper, std::string_view("gatekeeper")},
      std::pair{Kind::systemProtection, std::string_view("systemProtection")},
      std::pair{Kind::fileVault, std::string_view("fileVault")},
      std::pair{Kind::firewall, std::string_view("firewall")},
      std::pair{Kind::remoteLogin, std::string_view("remoteLogin")},
      std::pair{Kind::screenSharing, std::string_view("screenSharing")},
      std::pair{Kind::macOS, std::string_view("macOS")},
  };
};

template <>
struct base::EnumTable<tarvik::SystemCheck::State> {
  using State = tarvik::SystemCheck::State;
  static constexpr std::array entries{std::pair{State::on, std::string_view("on")},
                                      std::pair{State::off, std::string_view("off")},
                                      std::pair{State::unknown, std::string_view("unknown")}};
};

// The kind's raw name, the state's raw name, then a presence flag and the detail.
template <>
struct std::hash<tarvik::SystemCheck> {
  std::size_t operator()(const tarvik::SystemCheck& check) const;
};

// {"kind": raw name, "state": raw name, "detail": text, left out when absent}. Decoding needs
// known names for "kind" and "state", reads "detail" when present and ignores other keys.
template <>
struct base::JsonCoding<tarvik::SystemCheck> {
  static Json encode(const tarvik::SystemCheck& check);
  static tarvik::SystemCheck decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_CHECKS_SYSTEM_CHECK_H_
