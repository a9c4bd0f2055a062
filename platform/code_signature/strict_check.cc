/*
 * Checks a whole bundle on disk against its signature: the main program, Info.plist, the resource
 * seal, the files the seal covers and the code nested inside. The signature vouches for the seal,
 * and the seal then vouches for the files, so the program is checked before the seal's lists are
 * used. Nested code goes through the same steps, recursively for bundles, and must match the
 * cdhash its parent's seal names. One StrictCheck object serves the whole run and counts entries
 * across the nested levels. The first failure ends the check with no result.
 */
#include "platform/code_signature/strict_check.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "base/plist.h"
#include "platform/code_signature/code_directory.h"
#include "platform/code_signature/embedded_signature.h"
#include "platform/code_signature/page_hashes.h"
#include "platform/code_signature/resource_rules.h"

namespace platform {
namespace {

// Files are hashed in pieces of 1 MiB, so a large resource is not held in memory at once; 2.5 MiB
// takes three reads, the last of 512 KiB.
constexpr std::uint64_t kDigestPiece = 1 << 20;
// Entries one check looks at, nested bundles included; a larger tree fails.
constexpr std::size_t kEntryLimit = 200000;
// A SHA-256 digest of 32 bytes is cut to its first 20 before it is compared with a seal's
// `cdhash`.
constexpr std::size_t kCdHashSize = 20;
constexpr std::string_view kDeveloperIdIssuer = "1.2.840.113635.100.6.2.6";
constexpr std::string_view kDeveloperIdApplication = "1.2.840.113635.100.6.1.13";

// An empty side adds no slash: "" and "Contents" give "Contents", and "Contents" and "" give
// "Contents". walk depends on this, as its paths must equal the seal's keys, which have no leading
// slash.
std::string join(std::string_view folder, std::string_view name) {
  if (folder.empty() || name.empty()) return std::string(folder.empty() ? name : folder);
  return std::string(folder) + "/" + std::string(name);
}

// The value of `key` in `dictionary`; nothing without either.
const base::PlistValue* member(const base::PlistDictionary* dictionary, const char* key) {
  if (dictionary == nullptr) return nullptr;
  const auto found = dictionary->find(key);
  return found == dictionary->end() ? nullptr : &found->second;
}

// Nothing when a read or a digest step fails, so a partial digest is never returned. An empty file
// skips the loop and yields the digest of no bytes.
std::optional<base::Bytes> sha256Of(const FileBytes& file) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                  EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
  for (std::uint64_t at = 0; at < file.size; at += kDigestPiece) {
    const auto piece = file.read(at, std::min(kDigestPiece, file.size - at));
    if (!piece || EVP_DigestUpdate(context.get(), piece->data(), piece->size()) != 1)
      return std::nullopt;
  }
  base::Bytes digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) return std::nullopt;
  digest.resize(length);
  return digest;
}

// Whether special slot `slot` of the signature seals exactly `content`, or is empty when there
// is no content.
bool seals(const EmbeddedSignature& signature, std::uint32_t slot,
           const std::optional<base::Bytes>& content) {
  const auto sealed = specialSlotHash(signature.codeDirectory, signature.codeDirectoryBlob, slot);
  // A slot that seals something the caller did not find is a failure too; otherwise removing a
  // sealed file would go unnoticed.
  if (!content) return !sealed;
  return sealed && codeHash(signature.codeDirectory, *content) == *sealed;
}

struct Checked {
  SigningInformation information;
  base::Bytes cdhash;  // of the primary code directory of the slice a Mac runs, cut to 20 bytes
};

// Made for one run: it keeps references to the tree and the anchors, which must outlive it, and
// its entry count is not reset between bundles.
class StrictCheck {
 public:
  StrictCheck(const BundleTree& tree, const SigningAnchors& anchors)
      : tree_(tree), anchors_(anchors) {}

  std::optional<Checked> bundle(const std::string& folder, std::size_t depth);

 private:
  std::optional<Checked> executable(const std::string& path,
                                    const std::optional<base::Bytes>& infoPlist,
                                    const std::optional<base::Bytes>& seal) const;
  bool sealHolds(const std::string& base, const base::Bytes& seal, const std::string& executable,
                 std::size_t depth);
  bool walk(const std::string& base, const std::string& folder, const std::string& executable,
            const ResourceRules& rules, const base::PlistDictionary& files,
            std::set<std::string>& seen, std::size_t depth);
  bool nestedHolds(const std::string& path, BundleEntry::Kind kind, const base::Bytes& cdhash,
                   std::size_t depth);
  bool entryHolds(const std::string& path, BundleEntry::Kind kind,
                  const base::PlistDictionary& listed) const;

  const BundleTree& tree_;
  const SigningAnchors& anchors_;
  std::size_t entries_ = 0;
};

// Checks one program file, either a bundle's main program or a lone nested one. For a lone one
// both optionals are empty, so its slots for Info.plist and the seal must be empty as well.
std::optional<Checked> StrictCheck::executable(const std::string& path,
                                               const std::optional<base::Bytes>& infoPlist,
                                               const std::optional<base::Bytes>& seal) const {
  const auto file = tree_.file(path);
  if (!file) return std::nullopt;
  SigningInformation information = readSigningInformation(*file, anchors_);
  if (information.status != EmbeddedSignature::Status::read || !information.valid ||
      !pageHashesHold(*file))
    return std::nullopt;
  // The signatures are read again because SigningInformation carries neither the special slots nor
  // the directory hashes. Each slice must seal the same Info.plist and resource seal, not just the
  // one that runs.
  const CodeSlices slices = codeSlices(*file);
  std::optional<base::Bytes> cdhash;
  for (const CodeSlice& slice : slices.slices) {
    const EmbeddedSignature signature = readEmbeddedSignature(*file, slice);
    if (signature.status != EmbeddedSignature::Status::read || !signature.wellFormed ||
        signature.directoryHashes.empty() || !seals(signature, 1, infoPlist) ||
        !seals(signature, 3, seal))
      return std::nullopt;
    // Only the first slice, the one a Mac runs, gives the cdhash, taken from its primary code
    // directory.
    if (!cdhash) {
      cdhash = signature.directoryHashes.front().digest;
      cdhash->resize(std::min(cdhash->size(), kCdHashSize));
    }
  }
  if (!cdhash) return std::nullopt;
  return Checked{std::move(information), std::move(*cdhash)};
}

// Checks one bundle at `folder`, which is "" for the outermost. With a Contents folder, paths are
// relative to that folder and the program is in MacOS; without one, they are relative to the
// bundle folder itself.
std::optional<Checked> StrictCheck::bundle(const std::string& folder, std::size_t depth) {
  const std::string contents = join(folder, "Contents");
  const bool deep = tree_.list(contents).has_value();
  const std::string base = deep ? contents : folder;
  const auto infoPlist = wholeFile(tree_, join(base, "Info.plist"), kSealLimit);
  const auto seal = wholeFile(tree_, join(base, "_CodeSignature/CodeResources"), kSealLimit);
  if (!infoPlist || !seal) return std::nullopt;
  const auto info = base::parsePlist(*infoPlist);
  const auto* name = member(info ? info->dictionary() : nullptr, "CFBundleExecutable");
  const std::string* executable = name ? name->string() : nullptr;
  // The name must be a single path component, so that Info.plist cannot point to a program outside
  // the expected folder.
  if (executable == nullptr || executable->empty() || *executable == "." || *executable == ".." ||
      executable->find('/') != std::string::npos)
    return std::nullopt;
  const std::string relative = deep ? "MacOS/" + *executable : *executable;
  // This ties the bytes of `seal` to the signature, so it must come before sealHolds parses those
  // same bytes and relies on their lists.
  auto checked = this->executable(join(base, relative), infoPlist, seal);
  if (!checked || !sealHolds(base, *seal, relative, depth)) return std::nullopt;
  return checked;
}

// Compares seal and disk in both directions: walk requires that what is on disk is sealed, and the
// last step requires that what is sealed was found on disk.
bool StrictCheck::sealHolds(const std::string& base, const base::Bytes& seal,
                            const std::string& executable, std::size_t depth) {
  const auto plist = base::parsePlist(seal);
  const auto* dictionary = plist ? plist->dictionary() : nullptr;
  const auto* rules2 = member(dictionary, "rules2");
  const auto* files2 = member(dictionary, "files2");
  if (rules2 == nullptr || files2 == nullptr || rules2->dictionary() == nullptr ||
      files2->dictionary() == nullptr)
    return false;
  const auto rules = ResourceRules::read(*rules2->dictionary());
  const base::PlistDictionary& files = *files2->dictionary();
  std::set<std::string> seen;
  if (!rules || !walk(base, "", executable, *rules, files, seen, depth)) return false;
  // What the seal lists but the bundle lacks.
  return std::all_of(files.begin(), files.end(), [&](const auto& entry) {
    // A listed file that was not met passes only if its own entry marks it optional, or the rule
    // for its path is optional or omits it.
    if (seen.contains(entry.first)) return true;
    const auto* optional = member(entry.second.dictionary(), "optional");
    if (optional != nullptr && optional->boolean() == true) return true;
    const ResourceRule* rule = rules->ruleFor(entry.first);
    return rule != nullptr && (rule->optional || rule->omit);
  });
}

// Visits `folder`, a path relative to `base`, and records in `seen` the paths that matched their
// entries. An unlisted file that a rule covers fails the walk, and so does a changed one.
bool StrictCheck::walk(const std::string& base, const std::string& folder,
                       const std::string& executable, const ResourceRules& rules,
                       const base::PlistDictionary& files, std::set<std::string>& seen,
                       std::size_t depth) {
  const auto entries = tree_.list(join(base, folder));
  if (!entries) return false;
  for (const BundleEntry& entry : *entries) {
    // The count includes skipped entries and folders: the 200000th still passes, the next one
    // fails.
    if (++entries_ > kEntryLimit) return false;
    const std::string path = join(folder, entry.name);
    // The program is covered by its own signature, and the seal cannot list its own hash.
    if (path == executable || path == "_CodeSignature") continue;
    const auto listed = files.find(path);
    const auto* sealed = listed == files.end() ? nullptr : listed->second.dictionary();
    // Must come before the folder case: a nested bundle is judged as a unit by its own seal, and
    // its contents are not looked up in this one.
    if (const auto* cdhash = member(sealed, "cdhash")) {
      const base::Bytes* hash = cdhash->data();
      if (hash == nullptr || !nestedHolds(join(base, path), entry.kind, *hash, depth)) return false;
      seen.insert(path);
      continue;
    }
    // Plain folders are not matched against the seal themselves; only what they contain is.
    if (entry.kind == BundleEntry::Kind::folder) {
      if (!walk(base, path, executable, rules, files, seen, depth)) return false;
      continue;
    }
    const ResourceRule* rule = rules.ruleFor(path);
    // A path that no rule matches, or whose rule omits it, is not sealed and needs no entry.
    if (rule == nullptr || rule->omit) continue;
    if (sealed == nullptr || !entryHolds(join(base, path), entry.kind, *sealed)) return false;
    seen.insert(path);
  }
  return true;
}

bool StrictCheck::nestedHolds(const std::string& path, BundleEntry::Kind kind,
                              const base::Bytes& cdhash, std::size_t depth) {
  // Depth grows only here, by one for each nested bundle, which bounds the recursion from bundle
  // through sealHolds and walk back to this method.
  if (depth >= kNestingLimit) return false;
  std::optional<Checked> checked;
  if (kind == BundleEntry::Kind::folder) {
    checked = bundle(path, depth + 1);
  } else if (kind == BundleEntry::Kind::file) {
    checked = executable(path, std::nullopt, std::nullopt);
  }
  // Being validly signed is not enough: other code with a valid signature has a different cdhash
  // and fails. A link leaves `checked` empty and fails too.
  return checked && checked->cdhash == cdhash;
}

// Checks a resource that is not code. A link is compared by its target text and not followed, and
// a file by its SHA-256 in `hash2`; an entry without the matching key fails.
bool StrictCheck::entryHolds(const std::string& path, BundleEntry::Kind kind,
                             const base::PlistDictionary& listed) const {
  if (kind == BundleEntry::Kind::link) {
    const auto* target = member(&listed, "symlink");
    const auto text = tree_.linkText(path);
    return target != nullptr && target->string() != nullptr && text && *target->string() == *text;
  }
  if (kind != BundleEntry::Kind::file) return false;
  const auto* hash2 = member(&listed, "hash2");
  if (hash2 == nullptr || hash2->data() == nullptr) return false;
  const auto file = tree_.file(path);
  const auto digest = file ? sha256Of(*file) : std::nullopt;
  return digest && *digest == *hash2->data();
}

}  // namespace

// The outermost bundle is the root of the tree, at depth 0; its cdhash is dropped, as no parent
// seal names it.
std::optional<SigningInformation> checkBundleStrictly(const BundleTree& tree,
                                                      const SigningAnchors& anchors) {
  StrictCheck check(tree, anchors);
  auto checked = check.bundle("", 0);
  if (!checked) return std::nullopt;
  return std::move(checked->information);
}

bool isDeveloperIdApplication(const SigningInformation& information,
                              std::optional<std::string_view> team) {
  // The team is read from the certificate's OU, not from the code directory's teamID. Without a
  // `team` any OU will do, but there must be one.
  const auto unit = information.leafSubject.find("OU");
  return information.status == EmbeddedSignature::Status::read && information.valid &&
         !information.adHoc && information.appleRooted &&
         information.intermediateExtensions.contains(std::string(kDeveloperIdIssuer)) &&
         information.leafExtensions.contains(std::string(kDeveloperIdApplication)) &&
         unit != information.leafSubject.end() && (!team || unit->second == *team);
}

}  // namespace platform
