// tarvik-sign-rule-pack: the maker's half of the rule packs.
//
//   tarvik-sign-rule-pack new-key KEY_FILE
//       Makes a new Ed25519 key pair. The private key is written as Base64 into KEY_FILE, which
//       must not exist yet and is created readable by its owner alone; the public key is
//       printed as Base64, the form of the feed's "TarvikRulesKey".
//   tarvik-sign-rule-pack sign KEY_FILE PACK_FOLDER
//       Signs PACK_FOLDER/manifest.json with the private key in KEY_FILE: sets its "sha256" to
//       the digest of the rules file it names, signs it exactly as the application verifies,
//       and rewrites the manifest in place.
//   tarvik-sign-rule-pack sign-archive KEY_FILE ARCHIVE
//       Signs the exact bytes of an application update ARCHIVE with the private key in KEY_FILE
//       and prints the attributes of its appcast enclosure: length="..." tu:signature="...",
//       where the feed binds "tu" to the update namespace (printed on the line before).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "CrandleKit/updates/appcast_feed.h"
#include "TarvikCore/scan/rule_pack.h"
#include "base/base64.h"
#include "base/digest.h"
#include "base/ed25519.h"
#include "base/json.h"
#include "base/text.h"

namespace {

namespace fs = std::filesystem;
using tarvik::RulePack;

int fail(const std::string& message) {
  std::fprintf(stderr, "tarvik-sign-rule-pack: %s\n", message.c_str());
  return 1;
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool writeAll(int fd, const std::string& text) {
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t wrote = ::write(fd, text.data() + written, text.size() - written);
    if (wrote <= 0) return false;
    written += static_cast<std::size_t>(wrote);
  }
  return true;
}

// A new file, created with `mode` in one step; an existing file or a link there fails.
bool writeNewFile(const fs::path& path, const std::string& text, mode_t mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
  return ::close(fd) == 0 && written;
}

// Writes beside `path` and renames over it, so the manifest is never half written.
bool replaceFile(const fs::path& path, const std::string& text) {
  const fs::path temporary = path.string() + ".signing";
  fs::remove(temporary);
  if (!writeNewFile(temporary, text, 0644)) return false;
  std::error_code error;
  fs::rename(temporary, path, error);
  return !error;
}

int newKey(const fs::path& keyFile) {
  const auto key = base::Ed25519PrivateKey::generate();
  const auto publicKey = key ? key->publicKey() : std::nullopt;
  if (!publicKey) return fail("cannot make a key");
  const std::string seed = base::base64(base::Bytes(key->seed.begin(), key->seed.end()));
  if (!writeNewFile(keyFile, seed + "\n", 0600))
    return fail("cannot create " + keyFile.string() + " (it must not exist yet)");
  std::printf("%s\n",
              base::base64(base::Bytes(publicKey->raw.begin(), publicKey->raw.end())).c_str());
  return 0;
}

std::optional<base::Ed25519PrivateKey> readKey(const fs::path& keyFile) {
  const auto keyText = readFile(keyFile);
  const auto seed =
      keyText ? base::fromBase64(base::trimmingWhitespaceAndNewlines(*keyText)) : std::nullopt;
  return seed ? base::Ed25519PrivateKey::fromRaw(*seed) : std::nullopt;
}

int sign(const fs::path& keyFile, const fs::path& folder) {
  const auto key = readKey(keyFile);
  if (!key) return fail(keyFile.string() + " does not hold a private key");
  const fs::path manifestPath = folder / "manifest.json";
  const auto manifestText = readFile(manifestPath);
  auto pack = manifestText ? RulePack::read(base::bytesOf(*manifestText)) : std::nullopt;
  if (!pack) return fail(manifestPath.string() + " is not a rule pack manifest");
  if (!RulePack::isPlainName(pack->rules)) return fail("the rules file name is not a plain name");
  const auto rules = readFile(folder / pack->rules);
  if (!rules) return fail("cannot read the rules file " + pack->rules);
  pack->sha256 = base::sha256Hex(*rules);
  const auto signed_ = RulePack::sign(*pack, *key);
  if (!signed_) return fail("cannot sign the manifest");
  if (!replaceFile(manifestPath, base::toJson(*signed_).dump(2) + "\n"))
    return fail("cannot write " + manifestPath.string());
  return 0;
}

int signArchive(const fs::path& keyFile, const fs::path& archivePath) {
  const auto key = readKey(keyFile);
  if (!key) return fail(keyFile.string() + " does not hold a private key");
  const auto archive = readFile(archivePath);
  if (!archive) return fail("cannot read " + archivePath.string());
  const auto signature = base::signEd25519(*key, base::bytesOf(*archive));
  if (!signature) return fail("cannot sign the archive");
  std::printf("xmlns:tu=\"%s\"\nlength=\"%zu\" tu:signature=\"%s\"\n",
              std::string(crandle::kUpdateNamespace).c_str(), archive->size(),
              base::base64(*signature).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "new-key" && argc == 3) return newKey(argv[2]);
  if (command == "sign" && argc == 4) return sign(argv[2], argv[3]);
  if (command == "sign-archive" && argc == 4) return signArchive(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: tarvik-sign-rule-pack new-key KEY_FILE\n"
               "       tarvik-sign-rule-pack sign KEY_FILE PACK_FOLDER\n"
               "       tarvik-sign-rule-pack sign-archive KEY_FILE ARCHIVE\n");
  return 2;
}
