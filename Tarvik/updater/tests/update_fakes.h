#ifndef TARVIK_TARVIK_UPDATER_TESTS_UPDATE_FAKES_H_
#define TARVIK_TARVIK_UPDATER_TESTS_UPDATE_FAKES_H_

// Recording stand-ins of the update framework's ports, with the model tests' workers that hold
// their work until the test lets it run, and a signed release with the feed that lists it.

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Tarvik/model/testing/held_workers.h"
#include "Tarvik/updater/update_ports.h"
#include "base/base64.h"
#include "base/ed25519.h"

namespace tarvik::testing {

// Answers by address from `bodies`; records each address and limit asked for.
class FakeFetch final : public UpdateFetch {
 public:
  std::optional<base::Bytes> get(const std::string& url, std::size_t limit) const override {
    asked.push_back({url, limit});
    const auto found = bodies.find(url);
    if (found == bodies.end() || found->second.size() > limit) return std::nullopt;
    return base::bytesOf(found->second);
  }
  std::map<std::string, std::string> bodies;
  mutable std::vector<std::pair<std::string, std::size_t>> asked;
};

class RecordingPrompts final : public UpdatePrompts {
 public:
  void offer(const Offer& offer, std::function<void()> download) override {
    offers.push_back(offer);
    this->download = std::move(download);
  }
  void tell(const std::string& text) override { told.push_back(text); }
  void reveal(const std::string& path) override { revealed.push_back(path); }

  std::vector<Offer> offers;
  std::function<void()> download;
  std::vector<std::string> told;
  std::vector<std::string> revealed;
};

// A key pair made for the test run.
struct SigningKey {
  base::Ed25519PrivateKey secret = base::Ed25519PrivateKey::generate().value();
  base::Ed25519PublicKey key = secret.publicKey().value();

  std::string publicText() const {
    return base::base64(base::Bytes(key.raw.begin(), key.raw.end()));
  }
  std::string sign(const std::string& archive) const {
    return base::base64(base::signEd25519(secret, base::bytesOf(archive)).value());
  }
};

// A feed of one release; `signature` over the archive's bytes.
inline std::string feedListing(const std::string& version, const std::string& shown,
                               const std::string& url, std::size_t length,
                               const std::string& signature,
                               const std::string& link = "https://updates.invalid/notes") {
  return "<?xml version=\"1.0\"?><rss version=\"2.0\" "
         "xmlns:tu=\"https://tarvik.invalid/update\"><channel><title>Tarvik</title>"
         "<item><title>Tarvik " +
         shown + "</title><link>" + link +
         "</link>"
         "<enclosure url=\"" +
         url + "\" length=\"" + std::to_string(length) + "\" tu:version=\"" + version +
         "\" tu:displayVersion=\"" + shown + "\" tu:signature=\"" + signature +
         "\"/></item></channel></rss>";
}

// A kept download as it is on disk: its bytes and its permission bits (nothing when missing).
struct KeptFile {
  std::string bytes;
  std::optional<unsigned> mode;
};

inline KeptFile keptFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  struct stat status {};
  return {.bytes = std::string(std::istreambuf_iterator<char>(file), {}),
          .mode = ::stat(path.c_str(), &status) == 0
                      ? std::optional<unsigned>(status.st_mode & 07777)
                      : std::nullopt};
}

inline std::string emptyFeed() {
  return "<rss version=\"2.0\"><channel><title>Tarvik</title></channel></rss>";
}

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIK_UPDATER_TESTS_UPDATE_FAKES_H_
