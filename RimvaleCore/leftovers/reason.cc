/*
 * Ties each case of a reason to the shape of its payload, and hashes and codes reasons by that
 * shape. Encoding turns the case and its texts into JSON; decoding finds the case by name first,
 * since only then is it known which members to read. Changing a case's shape in payloadOf
 * therefore also changes its stored form.
 */
#include "RimvaleCore/leftovers/reason.h"

#include "base/hash.h"

namespace rimvale {

Reason::Payload Reason::payloadOf(Case kind) {
  switch (kind) {
    case Case::exactID:
    case Case::declaredInside:
    case Case::longerID:
    case Case::group:
    case Case::makerChild:
    case Case::anotherCopy:
    case Case::namedLike:
    case Case::launchLabel:
    case Case::receiptListed:
    case Case::receiptOnly:
    case Case::leftover:
    case Case::knownApp:
    case Case::installerOfInstalled:
    case Case::receiptRecord:
      return Payload::text;
    case Case::sharedGroup:
    case Case::quodlaneShared:
      return Payload::list;
    case Case::extensionIn:
      return Payload::threeTexts;
    // A new case that carries text must be named above. Left to this branch, it would be encoded
    // with its text but decoded without it.
    default:
      return Payload::none;
  }
}

}  // namespace rimvale

std::size_t std::hash<rimvale::Reason>::operator()(const rimvale::Reason& reason) const {
  std::size_t seed = 0;
  base::hashCombine(seed, static_cast<int>(reason.kind()));
  // Only a list varies in length within one case, so only there does the count add anything.
  if (rimvale::Reason::payloadOf(reason.kind()) == rimvale::Reason::Payload::list)
    base::hashCombine(seed, reason.payload().size());
  for (const auto& text : reason.payload()) base::hashCombine(seed, text);
  return seed;
}

namespace base {
namespace {

using rimvale::Reason;

constexpr std::array<std::string_view, 3> kPayloadKeys{"_0", "_1", "_2"};

// The payload texts of a case, read from its object.
std::vector<std::string> payloadTexts(Reason::Payload payload, const JsonObjectReader& fields) {
  switch (payload) {
    case Reason::Payload::none:
      return {};
    case Reason::Payload::text:
      return {fields.required<std::string>("_0")};
    case Reason::Payload::list:
      return fields.required<std::vector<std::string>>("_0");
    case Reason::Payload::threeTexts:
      break;
  }
  std::vector<std::string> texts;
  for (const std::string_view key : kPayloadKeys)
    texts.push_back(fields.required<std::string>(key));
  return texts;
}

}  // namespace

Json JsonCoding<Reason>::encode(const Reason& reason) {
  Json payload = Json::object();
  const auto& texts = reason.payload();
  if (Reason::payloadOf(reason.kind()) == Reason::Payload::list) {
    payload["_0"] = toJson(texts);
  } else {
    // Payloads other than lists may hold three texts at most, one for each key.
    for (std::size_t i = 0; i < texts.size(); ++i) payload[std::string(kPayloadKeys[i])] = texts[i];
  }
  return payloadCase(rawText(reason.kind()), std::move(payload));
}

Reason JsonCoding<Reason>::decode(const Json& json) {
  const PayloadCase found = readPayloadCase(
      json, [](std::string_view key) { return caseNamed<Reason::Case>(key).has_value(); });
  // The dereference relies on readPayloadCase returning only a name that the test above accepts.
  const Reason::Case kind = *caseNamed<Reason::Case>(found.name);
  try {
    return Reason(kind, payloadTexts(Reason::payloadOf(kind), JsonObjectReader(found.payload)));
  } catch (const DecodeError& error) {
    // Passes the case name on with the error, as "_0" alone would not tell which case failed.
    throw error.behind(found.name);
  }
}

}  // namespace base
