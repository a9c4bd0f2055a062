#ifndef TARVIK_TARVIKCORE_SCAN_RULE_FEED_H_
#define TARVIK_TARVIKCORE_SCAN_RULE_FEED_H_

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "TarvikCore/scan/rule_pack.h"
#include "TarvikCore/scan/web_address.h"
#include "base/bytes.h"
#include "base/ed25519.h"
#include "base/plist.h"

namespace tarvik {

// One answer to an HTTP GET.
struct HttpReply {
  long status = 0;
  base::Bytes body;
};

// Makes HTTP GET requests for the rule feed. The live form speaks HTTPS only (plain HTTP only
// to 127.0.0.1), follows no redirect, keeps and sends no cookie, verifies TLS and says
// "User-Agent: Tarvik". Safe on any thread.
class HttpGetting {
 public:
  virtual ~HttpGetting() = default;

  // The status and body of the answer; a body longer than `bodyLimit` is not read past the
  // limit and gives nothing, as does any transport failure or time-out.
  virtual std::optional<HttpReply> get(const WebAddress& address, std::size_t bodyLimit) const = 0;
};

// The maker's feed of rule packs: where its "manifest.json" is and the key that signs it.
struct RuleFeed {
  // A body longer than this is refused (exactly 16 MiB is allowed).
  static constexpr std::size_t kBodyLimit = 16 * 1024 * 1024;

  // Why a fetch gave no pack.
  struct Failure {
    enum class Kind {
      refused,  // the manifest is not acceptable: `refusal` is `unreadable` or `signature`
      offline,  // a download gave nothing usable
    };
    Kind kind;
    std::optional<RulePack::Refusal> refusal{};  // only for `refused`

    friend bool operator==(const Failure&, const Failure&) = default;
  };

  // The two files of a fetched pack, exactly as received.
  struct Download {
    base::Bytes manifest;
    base::Bytes rules;
  };

  WebAddress manifest;
  base::Ed25519PublicKey key;

  // The feed the application's configuration names: "TarvikRulesURL" (an https address, or any
  // address on host 127.0.0.1) and "TarvikRulesKey" (standard Base64 of 32 raw key bytes), both
  // text without "PLACEHOLDER". Nothing for a missing, empty, placeholder, malformed or
  // insecure configuration.
  static std::optional<RuleFeed> configured(const std::optional<base::PlistDictionary>& info);

  // Downloads the manifest and vets it (a manifest, a plain rules name, signed by `key`: else
  // `refused`), then downloads the rules file beside it. The rules file is asked for only after
  // the manifest passed. A failed download, a status other than 200 (a redirect included) or a
  // body over 16 MiB is `offline`.
  std::variant<Download, Failure> fetch(const HttpGetting& session) const;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_SCAN_RULE_FEED_H_
