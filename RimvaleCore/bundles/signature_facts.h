#ifndef TARVIK_RIMVALECORE_BUNDLES_SIGNATURE_FACTS_H_
#define TARVIK_RIMVALECORE_BUNDLES_SIGNATURE_FACTS_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/node.h"
#include "base/enum_table.h"
#include "base/json.h"

namespace rimvale {

// What the code signature of a program or bundle says, condensed to the facts every reader
// asks for.
struct SignatureFacts {
  enum class State {
    signed_,    // a valid signature of a signing identity
    adHoc,      // a valid signature without identity
    unsigned_,  // no code signature at all
    broken,     // a signature that fails validation or cannot be read
  };

  // The facts of code without any signature.
  static const SignatureFacts unsigned_;

  State state;
  std::optional<std::string> teamID = {};  // the team identifier, when the signature has one
  std::optional<std::string> signer = {};  // the leaf certificate's subject summary
  bool isApple = false;                    // signed by Apple itself
  bool notarized = false;                  // satisfies the notarization requirement
  std::vector<std::string> groups = {};    // application groups the entitlements claim, in order
  // Of code Apple signed, the signing identifier its code directory names ("com.apple.sh"):
  // which of Apple's programs it is, whatever its file is called. Absent for other code.
  std::optional<std::string> identifier = {};

  // All seven fields in order; texts by canonical equivalence.
  friend bool operator==(const SignatureFacts& a, const SignatureFacts& b);
};

inline const SignatureFacts SignatureFacts::unsigned_{.state = State::unsigned_};

// How a path's signature facts are found. Implementations never fail: every problem is told
// through the facts they return.
class SignatureReading {
 public:
  virtual ~SignatureReading() = default;

  // The facts of a program file or a bundle folder.
  virtual SignatureFacts signature(const ItemPath& path) const = 0;
  // The facts of `seen.path`, for a caller that holds `seen` from the file system the facts
  // are read through (in a listing or from `node`): a form that looks at the entry first may
  // take `seen` as that look. The default is `signature`.
  virtual SignatureFacts signatureOfSeen(const Node& seen) const { return signature(seen.path); }
};

}  // namespace rimvale

template <>
struct base::EnumTable<rimvale::SignatureFacts::State> {
  using State = rimvale::SignatureFacts::State;
  static constexpr std::array entries{std::pair{State::signed_, std::string_view("signed")},
                                      std::pair{State::adHoc, std::string_view("adHoc")},
                                      std::pair{State::unsigned_, std::string_view("unsigned")},
                                      std::pair{State::broken, std::string_view("broken")}};
};

// Consistent with equality: texts are hashed in their composed form.
template <>
struct std::hash<rimvale::SignatureFacts> {
  std::size_t operator()(const rimvale::SignatureFacts& facts) const;
};

// JSON form: "state", "teamID", "signer", "isApple", "notarized", "groups", "identifier" in this
// order; the three optional texts are left out when absent. Decoding needs all but those three.
template <>
struct base::JsonCoding<rimvale::SignatureFacts> {
  static Json encode(const rimvale::SignatureFacts& facts);
  static rimvale::SignatureFacts decode(const Json& json);
};

#endif  // TARVIK_RIMVALECORE_BUNDLES_SIGNATURE_FACTS_H_
