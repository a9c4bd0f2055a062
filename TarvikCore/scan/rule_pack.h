#ifndef TARVIK_TARVIKCORE_SCAN_RULE_PACK_H_
#define TARVIK_TARVIKCORE_SCAN_RULE_PACK_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/bytes.h"
#include "base/ed25519.h"
#include "base/json.h"

namespace tarvik {

// The manifest of one rule pack: "manifest.json", which lies beside the one rules file it
// names. The maker signs the manifest with Ed25519; the rules file is covered through its
// SHA-256 in the manifest. Everything here is pure and safe on any thread.
struct RulePack {
  // One rule set the pack was made from.
  struct Source {
    std::string name;       // display name
    std::string licence;    // the licence its rules are used under
    std::string url;        // where it is published; shown, never fetched
    std::int64_t rules{0};  // how many of the pack's rules came from it

    friend bool operator==(const Source&, const Source&) = default;
  };

  // Why a pack was not taken.
  struct Refusal {
    enum class Kind {
      compile,     // the rules file did not compile; `message` is the engine's error
      unreadable,  // not a manifest, not a plain rules name, signature not Base64, rules not UTF-8
      signature,   // the signature does not verify with the key
      hash,        // the rules file's SHA-256 differs from the manifest's
      notNewer,    // the version is not above the one in use
      needsNewerApp,  // the running application is older than `minimumApp`
      notSaved,       // accepted, but writing it to disk failed
    };
    Kind kind;
    std::string message{};  // only for `compile`

    // Same kind and, for `compile`, the same message.
    friend bool operator==(const Refusal& a, const Refusal& b);
  };

  // How a manifest's signature fares against a key.
  enum class SignatureCheck {
    notBase64,  // the signature text is not strict Base64
    invalid,    // it does not verify over the signed bytes
    valid,
  };

  std::int64_t version{0};  // a later pack has a larger number
  std::string date;         // as the maker wrote it; shown, never parsed
  std::string sha256;       // of the rules file, 64 lower-case hexadecimal digits
  std::string minimumApp;   // the lowest application version that may use the pack
  std::string rules;        // the rules file's name, in the manifest's folder
  std::int64_t count{0};    // the number of rules as the maker states it
  std::vector<Source> sources;
  std::string signature;  // Base64 of the 64-byte Ed25519 signature over `signedBytes()`

  friend bool operator==(const RulePack&, const RulePack&) = default;

  // The signed form: the manifest with `signature` set to "", keys sorted, compact, "/"
  // unescaped, non-ASCII as UTF-8. Empty when the manifest cannot be encoded (a text that is
  // not UTF-8), so that nothing verifies.
  base::Bytes signedBytes() const;

  // `signature` checked against `key` over `signedBytes()`.
  SignatureCheck checkSignature(const base::Ed25519PublicKey& key) const;

  // The manifest in `bytes`: JSON with every key present and of its type (other keys are
  // ignored). Nothing when it is not such a manifest.
  static std::optional<RulePack> read(const base::Bytes& bytes);

  // Whether `name` is a plain file name: not empty, no "/", not beginning with ".", fewer than
  // 100 characters.
  static bool isPlainName(std::string_view name);

  // Whether dotted version `a` is older than `b`: pieces between dots compared as decimal
  // integers (a piece that is no integer counts as 0, a missing one as 0), so 1.2 equals 1.2.0
  // and 1.9 is older than 1.10.
  static bool isOlder(std::string_view a, std::string_view b);

  // Tries to compile rule text: nothing when it compiles, else the engine's message.
  using Compile = std::function<std::optional<std::string>(const std::string& text)>;

  // The one gate a downloaded pack passes. Tests in this order, the first failure deciding:
  // manifest readable, plain rules name, Base64 signature (each else `unreadable`); signature
  // valid for `key` (`signature`); the rules' SHA-256 equal to the manifest's as text (`hash`);
  // version above `current` (`notNewer`); `appVersion` not older than `minimumApp`
  // (`needsNewerApp`); rules UTF-8 (`unreadable`); `compile`, called at most once and last
  // (`compile` with its message). Gives the manifest as it stood in the file.
  static std::variant<RulePack, Refusal> accept(const base::Bytes& manifest,
                                                const base::Bytes& rules,
                                                const base::Ed25519PublicKey& key,
                                                std::int64_t current, std::string_view appVersion,
                                                const Compile& compile);

  // The same manifest with `signature` set to the signature of its signed bytes by `key`, as
  // every tool that prepares packs signs. Nothing when the signing primitive fails.
  static std::optional<RulePack> sign(const RulePack& manifest, const base::Ed25519PrivateKey& key);
};

}  // namespace tarvik

// JSON form of "manifest.json": keys equal to the field names, all required.
template <>
struct base::JsonCoding<tarvik::RulePack::Source> {
  static Json encode(const tarvik::RulePack::Source& source);
  static tarvik::RulePack::Source decode(const Json& json);
};

template <>
struct base::JsonCoding<tarvik::RulePack> {
  static Json encode(const tarvik::RulePack& pack);
  static tarvik::RulePack decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_SCAN_RULE_PACK_H_
