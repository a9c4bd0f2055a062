/*
 * Derives from a startup item's fields what identifies, names, compares and stores it. The keys
 * share one scheme: free text is escaped first, then the pieces are joined with a bare "|", and
 * ignoreKeyPath undoes just enough of that to get the path back out. Equality, the hash, the JSON
 * encoder and the decoder cover the same set of fields, so a new field belongs in all four.
 */
#include "TarvikCore/startup/startup_item.h"

#include <algorithm>

#include "base/canonical_text.h"
#include "base/hash.h"
#include "base/number_text.h"
#include "base/text.h"

namespace tarvik {
namespace {

constexpr std::string_view kAppSuffix = ".app";
constexpr std::string_view kLogoutHook = "LogoutHook";

// `piece` with each backslash, "|" and U+001F behind a backslash, so that the joined pieces of
// a key can be told apart again. Texts without them stay as they are.
std::string escaped(std::string_view piece) {
  const auto isSpecial = [](char c) { return c == '\\' || c == '|' || c == '\x1F'; };
  const auto first = std::find_if(piece.begin(), piece.end(), isSpecial);
  std::string out(piece.begin(), first);
  if (first == piece.end()) return out;
  // Eight spare bytes cover a few escapes; with more of them the string simply grows.
  out.reserve(piece.size() + 8);
  for (auto c = first; c != piece.end(); ++c) {
    // The backslash needs escaping as much as the separators do: otherwise the pieces `a\` and `b`
    // would join to `a\|b`, which is also what the single piece `a|b` becomes.
    if (isSpecial(*c)) out += '\\';
    out += *c;
  }
  return out;
}

// The separator goes in bare while the same character inside a piece gets a backslash, so a bare
// one marks a boundary. `separator` must therefore be a character that escaped() covers. With
// U+001F, the pieces `-c` and `a|b` become `-c`, a bare U+001F and `a\|b`.
std::string escapedJoined(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += separator;
    out += escaped(pieces[i]);
  }
  return out;
}

// Pieces already escaped, joined with "|".
std::string keyOf(const std::vector<std::string>& pieces) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // An empty piece still gets its separator, so later pieces keep their position: `a`, an empty
    // piece and `b` give `a||b`.
    if (i > 0) out += '|';
    out += pieces[i];
  }
  return out;
}

// Whether `text` ends with `suffix` as whole characters (so that the suffix's first character
// does not join what comes before it).
bool endsWithCharacters(std::string_view text, std::string_view suffix) {
  if (!text.ends_with(suffix)) return false;
  const std::string_view rest = text.substr(0, text.size() - suffix.size());
  // "Foo.app" counts 7 characters, 3 before the suffix and 4 in it. If the dot merged with the
  // character before it, the whole would count fewer than the two parts, and the text would not
  // match.
  return base::graphemeCount(text) == base::graphemeCount(rest) + base::graphemeCount(suffix);
}

// The app the program lies in, by the first component of its path that ends in ".app".
std::optional<std::string> appOf(const rimvale::ItemPath& program) {
  for (const std::string& component : program.components()) {
    if (endsWithCharacters(component, kAppSuffix)) {
      return component.substr(0, component.size() - kAppSuffix.size());
    }
  }
  return std::nullopt;
}

std::string signatureState(const std::optional<rimvale::SignatureFacts>& signature) {
  return signature ? std::string(base::rawText(signature->state)) : std::string();
}

std::string teamOf(const std::optional<rimvale::SignatureFacts>& signature) {
  return signature && signature->teamID ? escaped(*signature->teamID) : std::string();
}

// A missing path gives an empty piece rather than none, which keeps the number of pieces in a key
// fixed.
std::string textOf(const std::optional<rimvale::ItemPath>& path) {
  return path ? escaped(path->string()) : std::string();
}

std::string textOf(const std::optional<std::string>& text) {
  return text ? escaped(*text) : std::string();
}

}  // namespace

// The path alone identifies an item, except for a logout hook: it gets "#LogoutHook" appended, so
// that it stays apart from a login hook with the same path. An item without a label fails the
// comparison, so the label is only read when there is one.
std::string StartupItem::id() const {
  if (kind == Kind::loginHook && label == kLogoutHook) return path.string() + "#" + *label;
  return path.string();
}

// For cron the id's path is cut at its first "#", so "/a/tab#2" and "/a/tab#5" share the place
// "/a/tab". Without a "#", find gives npos and the whole path is kept.
std::string StartupItem::placeID() const {
  const std::string text = path.string();
  return kind == Kind::cron ? text.substr(0, text.find('#')) : text;
}

// Tries the most telling source first: the app around the program, the item's own file name for
// bundle-like kinds, the program, the label, and last the path, which is there for every item.
std::string StartupItem::name() const {
  if (program) {
    if (const auto app = appOf(*program)) {
      // The program's name is added only where it tells more: in Foo.app a program named Foo gives
      // "Foo", one named updater gives "Foo updater". An app login item is shown by the app alone.
      if (kind == Kind::appLoginItem || base::sameText(*app, program->name())) return *app;
      return *app + " " + program->name();
    }
  }
  // Comes before the plain program name, so these kinds are named after their own path even when a
  // program is set.
  if (kind == Kind::appLoginItem || kind == Kind::kernelExtension ||
      kind == Kind::systemExtension) {
    return base::allButLastDottedPiece(path.name());
  }
  if (program) return program->name();
  if (label) return *label;
  return path.name();
}

// Seven pieces, of which ignoreKeyPath reads the first two, so kind and path must stay in front. A
// different label, program, added time, signature state or team gives a different key; arguments
// and script contents play no part. The kind goes in unescaped, so its raw name must not hold a
// "|".
std::string StartupItem::ignoreKey() const {
  return keyOf({std::string(base::rawText(kind)), escaped(path.string()), textOf(label),
                textOf(program), base::shortestText(added.unixSeconds()), signatureState(signature),
                teamOf(signature)});
}

// Reads the path back out of a key made by ignoreKey: `<kind>|/a\|b|…` gives "/a|b". A key without
// a "|" or with an unknown kind gives nothing, while an empty path piece gives an empty string.
std::optional<std::string> StartupItem::ignoreKeyPath(std::string_view key) {
  const std::size_t kindEnd = key.find('|');
  if (kindEnd == std::string_view::npos || !base::caseNamed<Kind>(key.substr(0, kindEnd)))
    return std::nullopt;
  std::string path;
  for (std::size_t at = kindEnd + 1; at < key.size() && key[at] != '|'; ++at) {
    // Steps over the backslash so that the character behind it is taken as it is; the loop's test
    // thus only meets a "|" that was not escaped. A backslash at the very end of the key is kept.
    if (key[at] == '\\' && at + 1 < key.size()) ++at;
    path += key[at];
  }
  return path;
}

// Leaves out the path, the added time and the content hash: a script edited in place keeps the
// same text here, which is what lets StartupChange tell a rewritten item from a changed one.
// Arguments and libraries are lists within one piece, so they are split by U+001F instead of "|".
std::string StartupItem::runs() const {
  return keyOf({std::string(base::rawText(kind)), textOf(label), textOf(program),
                escapedJoined(arguments, "\x1F"), inlineScript ? "inline" : "",
                escapedJoined(insertedLibraries, "\x1F"), signatureState(signature),
                teamOf(signature)});
}

// Texts compared with base::sameText here go through base::hashText in the hash below. The two
// must stay paired, or items that are equal could hash differently.
bool operator==(const StartupItem& a, const StartupItem& b) {
  return a.kind == b.kind && a.path == b.path && base::sameText(a.label, b.label) &&
         a.program == b.program && base::sameText(a.interpreter, b.interpreter) &&
         a.inlineScript == b.inlineScript && base::sameText(a.arguments, b.arguments) &&
         base::sameText(a.insertedLibraries, b.insertedLibraries) &&
         a.programExists == b.programExists && a.isScript == b.isScript && a.added == b.added &&
         a.signature == b.signature && a.owner == b.owner && a.unreadable == b.unreadable &&
         a.place == b.place && base::sameText(a.downloadedBy, b.downloadedBy) &&
         a.cameFrom == b.cameFrom && a.script == b.script && a.facts == b.facts &&
         a.ruleHits == b.ruleHits && a.trigger == b.trigger &&
         base::sameText(a.nameMatchesFolder, b.nameMatchesFolder) && a.pinFiles == b.pinFiles &&
         a.programLink == b.programLink && a.interpreterPath == b.interpreterPath &&
         a.interpreterTrust == b.interpreterTrust &&
         a.interpreterInHomebrew == b.interpreterInHomebrew &&
         base::sameText(a.interpreterSigner, b.interpreterSigner) &&
         base::sameText(a.contentHash, b.contentHash) && a.inHomebrew == b.inHomebrew;
}

}  // namespace tarvik

using tarvik::StartupItem;

namespace {

// Mixes in whether there is a value before the value itself, so that an empty optional also leaves
// its mark on the seed.
template <class E>
void hashCase(std::size_t& seed, const std::optional<E>& value) {
  base::hashCombine(seed, value.has_value());
  if (value) base::hashCombine(seed, base::rawText(*value));
}

}  // namespace

// Takes in every field that operator== compares. The order of the steps shapes the result, so
// moving one changes the hash of every item.
std::size_t std::hash<StartupItem>::operator()(const StartupItem& item) const {
  using base::hashText;
  std::size_t seed = base::hashAll(base::rawText(item.kind), item.path);
  base::hashText(seed, item.label);
  base::hashOptional(seed, item.program);
  base::hashText(seed, item.interpreter);
  base::hashCombine(seed, item.inlineScript);
  base::hashText(seed, item.arguments);
  base::hashText(seed, item.insertedLibraries);
  base::hashCombine(seed, item.programExists);
  base::hashCombine(seed, item.isScript);
  base::hashCombine(seed, item.added);
  base::hashOptional(seed, item.signature);
  base::hashOptional(seed, item.owner);
  base::hashCombine(seed, item.unreadable);
  hashCase(seed, item.place);
  base::hashText(seed, item.downloadedBy);
  base::hashOptional(seed, item.cameFrom);
  base::hashOptional(seed, item.script);
  base::hashList(seed, item.facts);
  base::hashList(seed, item.ruleHits);
  base::hashOptional(seed, item.trigger);
  base::hashText(seed, item.nameMatchesFolder);
  base::hashList(seed, item.pinFiles);
  base::hashOptional(seed, item.programLink);
  base::hashOptional(seed, item.interpreterPath);
  hashCase(seed, item.interpreterTrust);
  base::hashCombine(seed, item.interpreterInHomebrew);
  base::hashText(seed, item.interpreterSigner);
  base::hashText(seed, item.contentHash);
  base::hashCombine(seed, item.inHomebrew);
  return seed;
}

// The key strings are the stored format: decode looks fields up by the same names, so renaming one
// here alone would break reading back.
base::Json base::JsonCoding<StartupItem>::encode(const StartupItem& item) {
  return JsonObjectWriter()
      .field("kind", item.kind)
      .field("path", item.path)
      .field("label", item.label)
      .field("program", item.program)
      .field("interpreter", item.interpreter)
      .field("inlineScript", item.inlineScript)
      .field("arguments", item.arguments)
      .field("insertedLibraries", item.insertedLibraries)
      .field("programExists", item.programExists)
      .field("isScript", item.isScript)
      .field("added", item.added)
      .field("signature", item.signature)
      .field("owner", item.owner)
      .field("unreadable", item.unreadable)
      .field("place", item.place)
      .field("downloadedBy", item.downloadedBy)
      .field("cameFrom", item.cameFrom)
      .field("script", item.script)
      .field("facts", item.facts)
      .field("ruleHits", item.ruleHits)
      .field("trigger", item.trigger)
      .field("nameMatchesFolder", item.nameMatchesFolder)
      .field("pinFiles", item.pinFiles)
      .field("programLink", item.programLink)
      .field("interpreterPath", item.interpreterPath)
      .field("interpreterTrust", item.interpreterTrust)
      .field("interpreterInHomebrew", item.interpreterInHomebrew)
      .field("interpreterSigner", item.interpreterSigner)
      .field("contentHash", item.contentHash)
      .field("inHomebrew", item.inHomebrew)
      .take();
}

StartupItem base::JsonCoding<StartupItem>::decode(const Json& json) {
  using rimvale::ItemPath;
  using Strings = std::vector<std::string>;
  const JsonObjectReader r(json);
  // Designated initializers must follow the order in which StartupItem declares its members, and
  // they are evaluated in that order. Members that are optional in the item are read with
  // `optional`; flags, lists and the content hash are read with `required`.
  return StartupItem{
      .kind = r.required<StartupItem::Kind>("kind"),
      .path = r.required<ItemPath>("path"),
      .label = r.optional<std::string>("label"),
      .program = r.optional<ItemPath>("program"),
      .interpreter = r.optional<std::string>("interpreter"),
      .inlineScript = r.required<bool>("inlineScript"),
      .arguments = r.required<Strings>("arguments"),
      .insertedLibraries = r.required<Strings>("insertedLibraries"),
      .programExists = r.required<bool>("programExists"),
      .isScript = r.required<bool>("isScript"),
      .added = r.required<Date>("added"),
      .signature = r.optional<rimvale::SignatureFacts>("signature"),
      .owner = r.optional<tarvik::Owner>("owner"),
      .unreadable = r.required<bool>("unreadable"),
      .place = r.optional<StartupItem::Place>("place"),
      .downloadedBy = r.optional<std::string>("downloadedBy"),
      .cameFrom = r.optional<tarvik::Provenance>("cameFrom"),
      .script = r.optional<tarvik::ScriptFacts>("script"),
      .facts = r.required<std::vector<tarvik::Reason>>("facts"),
      .ruleHits = r.required<std::vector<tarvik::FileRuleHit>>("ruleHits"),
      .trigger = r.optional<tarvik::Trigger>("trigger"),
      .nameMatchesFolder = r.optional<std::string>("nameMatchesFolder"),
      .pinFiles = r.required<std::vector<tarvik::PinFile>>("pinFiles"),
      .programLink = r.optional<ItemPath>("programLink"),
      .interpreterPath = r.optional<ItemPath>("interpreterPath"),
      .interpreterTrust = r.optional<tarvik::ScriptFacts::Interpreter>("interpreterTrust"),
      .interpreterInHomebrew = r.required<bool>("interpreterInHomebrew"),
      .interpreterSigner = r.optional<std::string>("interpreterSigner"),
      .contentHash = r.required<std::string>("contentHash"),
      .inHomebrew = r.required<bool>("inHomebrew")};
}
