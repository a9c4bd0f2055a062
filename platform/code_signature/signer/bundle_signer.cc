// Bundles signed by the signer: nested code first, then the resource seal, then the main
// executable sealing the Info.plist and the seal.

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "base/digest.h"
#include "base/plist.h"
#include "platform/code_signature/embedded_signature.h"
#include "platform/code_signature/resource_rules.h"
#include "platform/code_signature/signer/signer.h"

namespace platform::signing {
namespace {

namespace fs = std::filesystem;

base::Bytes readHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("signer: cannot read " + path.string());
  std::stringstream text;
  // An empty file puts only `text` into a failed state, which is not tested, so it gives empty
  // bytes and no exception.
  text << in.rdbuf();
  return base::bytesOf(text.str());
}

void writeHostFile(const fs::path& path, const base::Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // This one test also covers a file that did not open, since writing to a failed stream leaves it
  // failed.
  if (!out) throw std::runtime_error("signer: cannot write " + path.string());
}

std::string infoText(const base::Bytes& info, const char* key) {
  const auto plist = base::parsePlist(info);
  const auto* dictionary = plist ? plist->dictionary() : nullptr;
  // The default iterator is only a filler: the null test in the next condition comes first and
  // keeps it from being compared.
  const auto found = dictionary ? dictionary->find(key) : base::PlistDictionary::const_iterator{};
  if (dictionary == nullptr || found == dictionary->end() || found->second.string() == nullptr)
    throw std::runtime_error(std::string("signer: Info.plist without ") + key);
  return *found->second.string();
}

// The hash by which a seal names the code directory of a signed program.
base::Bytes cdhashOf(const base::Bytes& program) {
  const EmbeddedSignature signature = readEmbeddedSignature(program);
  if (signature.directoryHashes.empty()) throw std::runtime_error("signer: no cdhash");
  base::Bytes hash = signature.directoryHashes.front().digest;
  // A longer digest is cut: of the 32 bytes of SHA-256 the first 20 stay.
  hash.resize(20);
  return hash;
}

// The "files2" of everything below `contents` that the rules seal, but the executable and the
// signature's own folder; nested bundles by the hash of their executable.
base::PlistDictionary sealedFiles(const fs::path& contents, const std::string& executable,
                                  const std::map<std::string, base::Bytes>& nested) {
  const auto rules = ResourceRules::of(testResourceRules());
  base::PlistDictionary files;
  // The loop holds the iterator itself because skipping a folder's content is a call on the
  // iterator, not on the entry.
  for (auto entry = fs::recursive_directory_iterator(contents);
       entry != fs::recursive_directory_iterator(); ++entry) {
    const std::string path = entry->path().lexically_relative(contents).string();
    // The seal is written into _CodeSignature and cannot hold its own hash. A nested path must be
    // spelled exactly as the relative path here, without a trailing slash, or the bundle's files
    // are sealed one by one instead.
    if (path == "_CodeSignature" || nested.contains(path)) {
      entry.disable_recursion_pending();
      if (const auto found = nested.find(path); found != nested.end())
        files.emplace(path, base::PlistDictionary{{"cdhash", found->second}});
      continue;
    }
    // The executable is rewritten after the seal is made, so a hash taken now would be out of
    // date. is_directory follows links, so the second test lets a link to a folder through to be
    // sealed as a link.
    if (path == executable || (entry->is_directory() && !entry->is_symlink())) continue;
    const ResourceRule* rule = rules->ruleFor(path);
    if (rule == nullptr || rule->omit) continue;
    // A link is sealed by the text of its target; reading it would hash the file it points to.
    if (entry->is_symlink()) {
      files.emplace(path,
                    base::PlistDictionary{{"symlink", fs::read_symlink(entry->path()).string()}});
    } else {
      files.emplace(path,
                    base::PlistDictionary{{"hash2", base::sha256(readHostFile(entry->path()))}});
    }
  }
  return files;
}

}  // namespace

// The weights settle overlaps: Resources/en.lproj/.DS_Store matches at 1, 20, 1000 and 2000, so it
// is omitted, while another file in that folder is decided at 1000 and is optional.
const std::vector<ResourceRule>& testResourceRules() {
  static const std::vector<ResourceRule> rules{
      {.pattern = "^.*"},
      {.pattern = "^(Frameworks|PlugIns|Helpers|MacOS|Library/LoginItems)/",
       .weight = 10,
       .nested = true},
      {.pattern = "^(.*/)?\\.DS_Store$", .weight = 2000, .omit = true},
      {.pattern = "^Info\\.plist$", .weight = 20, .omit = true},
      {.pattern = "^Resources/", .weight = 20},
      {.pattern = "^Resources/.*\\.lproj/", .weight = 1000, .optional = true},
  };
  return rules;
}

// Each step needs the finished output of the one before, so the order is fixed. `signing` is taken
// by value because its identifier, Info.plist and seal are overwritten for this bundle. Nested
// paths are relative to Contents, and each must itself have a Contents folder with an Info.plist.
void signBundle(const std::string& bundle, Signing signing,
                const std::vector<std::string>& nested) {
  const fs::path contents = fs::path(bundle) / "Contents";
  const base::Bytes info = readHostFile(contents / "Info.plist");
  std::map<std::string, base::Bytes> nestedHashes;
  for (const std::string& path : nested) {
    const fs::path inner = contents / path;
    const base::Bytes innerInfo = readHostFile(inner / "Contents" / "Info.plist");
    Signing innerSigning = signing;
    innerSigning.identifier = infoText(innerInfo, "CFBundleIdentifier");
    signBundle(inner.string(), innerSigning);
    const fs::path program =
        inner / "Contents" / "MacOS" / infoText(innerInfo, "CFBundleExecutable");
    // Read back only after the inner signBundle, which rewrites the program and thereby settles
    // its hash.
    nestedHashes.emplace(path, cdhashOf(readHostFile(program)));
  }
  const std::string executable = "MacOS/" + infoText(info, "CFBundleExecutable");
  const auto rules = ResourceRules::of(testResourceRules());
  const base::PlistDictionary seal{
      {"files", base::PlistDictionary{}},
      {"files2", sealedFiles(contents, executable, nestedHashes)},
      {"rules", base::PlistDictionary{}},
      {"rules2", rules->dictionary()},
  };
  // Serialized once, so that the file on disk and the bytes handed to the signer are the same.
  const base::Bytes sealBytes = base::bytesOf(*base::xmlPlist(seal));
  writeHostFile(contents / "_CodeSignature" / "CodeResources", sealBytes);
  signing.identifier = infoText(info, "CFBundleIdentifier");
  signing.infoPlist = info;
  signing.resourceSeal = sealBytes;
  writeHostFile(contents / executable, signedMachO(signing));
  // A newly created file has no execute permission. This replaces the mode with 0755.
  fs::permissions(contents / executable, fs::perms::owner_all | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read |
                                             fs::perms::others_exec);
}

}  // namespace platform::signing
