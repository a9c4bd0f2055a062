#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_SIGNING_ANCHORS_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_SIGNING_ANCHORS_H_

#include <openssl/types.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Root certificates at which a trusted signing chain may end. Copies share the certificates;
// they are never changed after reading, so one set may be used from several threads.
class CertificateAnchors {
 public:
  // Reads of a PEM file stop here; a file of root certificates is far smaller.
  static constexpr std::size_t kPemFileLimit = 4 * 1024 * 1024;

  // No anchor at all: no chain ends here.
  CertificateAnchors() = default;

  // Every certificate of a PEM text (other kinds of PEM blocks are skipped). Nothing when the
  // text holds no certificate, or a certificate block that cannot be read.
  static std::optional<CertificateAnchors> fromPem(std::string_view pem);
  // The same for a file of the host; nothing when it cannot be read or is longer than
  // kPemFileLimit.
  static std::optional<CertificateAnchors> readPemFile(const std::string& path);

  std::size_t count() const { return certificates_.size(); }
  // Whether `certificate` is one of them (compared by its encoding).
  bool holds(const X509* certificate) const;
  // Makes each of them a trusted anchor of `store`.
  void addTo(X509_STORE* store) const;

 private:
  std::vector<std::shared_ptr<X509>> certificates_;
};

// The anchors against which signatures are checked. For a mounted Mac, `apple` holds Apple's
// public root certificates; `other` may name further roots whose signatures count as valid but
// never as Apple's.
struct SigningAnchors {
  CertificateAnchors apple = {};
  CertificateAnchors other = {};
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_SIGNING_ANCHORS_H_
