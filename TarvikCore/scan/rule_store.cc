/*
 * Chooses the rule pack in use, compiles it into a matcher and puts downloaded packs in place.
 * readPack() loads and checks one folder; current() runs it on the built-in and the installed
 * folder and picks one, and both matcher() and install() start from that answer. Packs are read
 * afresh on each call; only the compiled matcher is kept, keyed by pack version, so an install
 * with a higher version needs no step to drop it.
 */
#include "TarvikCore/scan/rule_store.h"

#include "CrandleKit/store/kit_log.h"
#include "TarvikCore/helper/helper_identity.h"
#include "TarvikCore/scan/rule_imports.h"
#include "base/digest.h"
#include "base/utf8.h"

namespace tarvik {
namespace {

// Tells of every module the rules import that no rule uses: it costs every file scanned.
void warnOfUnusedImports(const std::string& rules, std::int64_t version) {
  for (const std::string& module : unusedImports(rules))
    crandle::kitLog({.subsystem = HelperIdentity::bundleID(HelperIdentity::Program::app),
                     .category = "rules",
                     .level = crandle::LogMessage::Level::info,
                     .text = "rule pack " + std::to_string(version) + " imports the module \"" +
                             module + "\", which no rule uses"});
}

}  // namespace

RuleStore::RuleStore(std::shared_ptr<const rimvale::FileSystem> files,
                     std::shared_ptr<RulePackInstalling> installer, RuleCompiling compile,
                     rimvale::ItemPath folder,
                     std::shared_ptr<const rimvale::FileSystem> builtinFiles,
                     rimvale::ItemPath builtin, std::optional<base::Ed25519PublicKey> key)
    : files_(std::move(files)),
      builtinFiles_(std::move(builtinFiles)),
      installer_(std::move(installer)),
      compile_(std::move(compile)),
      folder_(std::move(folder)),
      builtin_(std::move(builtin)),
      key_(key) {}

std::optional<RuleStore::Pack> RuleStore::readPack(const rimvale::FileSystem& files,
                                                   const rimvale::ItemPath& folder,
                                                   bool verify) const {
  const auto manifest = files.contents(folder.appending("manifest.json"), kManifestLimit);
  auto pack = manifest ? RulePack::read(*manifest) : std::nullopt;
  // The name must be plain before a path is built from it: "../x" holds a "/" and ends here,
  // before a file outside `folder` is opened.
  if (!pack || !RulePack::isPlainName(pack->rules)) return std::nullopt;
  auto rules = files.contents(folder.appending(pack->rules), kRulesLimit);
  if (!rules || base::sha256Hex(*rules) != pack->sha256) return std::nullopt;
  // Without a key_ an installed pack fails here, before key_ would be dereferenced.
  if (verify && (!key_ || pack->checkSignature(*key_) != RulePack::SignatureCheck::valid))
    return std::nullopt;
  return Pack{.pack = std::move(*pack), .rules = std::move(*rules)};
}

std::optional<RuleStore::Pack> RuleStore::current() const {
  auto builtin = readPack(*builtinFiles_, builtin_, false);
  auto installed = readPack(*files_, folder_, true);
  // With a built-in 5, an installed 5 loses and an installed 6 wins.
  const std::int64_t floor = builtin ? builtin->pack.version : 0;
  if (installed && installed->pack.version > floor) return installed;
  return builtin;
}

std::variant<RuleStore::Compiled, RuleCompileFailure> RuleStore::matcher() {
  const auto pack = current();
  if (!pack) return RuleCompileFailure{"no rules"};
  const std::string text = base::rawText(pack->rules);
  if (!base::isValidUtf8(text)) return RuleCompileFailure{"no rules"};
  const std::int64_t version = pack->pack.version;
  {
    const base::MutexLock guard(lock_);
    if (compiled_ && compiled_->version == version) return *compiled_;
  }
  // Runs with lock_ released, so a slow compile does not hold up callers the cache can answer.
  // Callers that miss together each compile, and a failure is not kept, so the next call tries
  // again.
  auto made = compile_(text);
  if (auto* failure = std::get_if<RuleCompileFailure>(&made)) return std::move(*failure);
  warnOfUnusedImports(text, version);
  const base::MutexLock guard(lock_);
  compiled_ = Compiled{.version = version,
                       .matcher = std::get<std::shared_ptr<const RuleMatcher>>(std::move(made))};
  return *compiled_;
}

std::variant<RulePack, RulePack::Refusal> RuleStore::install(const base::Bytes& manifest,
                                                             const base::Bytes& rules,
                                                             const base::Ed25519PublicKey& key,
                                                             std::string_view appVersion) {
  // Held from reading the version in use until the files are replaced. Otherwise, with 7 in use,
  // installs of 8 and 9 could both pass and 8 could land last.
  const base::MutexLock guard(installing_);
  const auto inUse = current();
  const auto compileError = [this](const std::string& text) -> std::optional<std::string> {
    auto made = compile_(text);
    if (auto* failure = std::get_if<RuleCompileFailure>(&made)) return failure->message;
    return std::nullopt;
  };
  auto accepted = RulePack::accept(manifest, rules, key, inUse ? inUse->pack.version : 0,
                                   appVersion, compileError);
  // The rules are written byte for byte as they were hashed, which the digest check in readPack()
  // relies on; accept() has already found the name plain, as replace() requires.
  if (const auto* pack = std::get_if<RulePack>(&accepted);
      pack && !installer_->replace(folder_, pack->rules, rules, manifest))
    return RulePack::Refusal{RulePack::Refusal::Kind::notSaved};
  return accepted;
}

}  // namespace tarvik
