/*
 * Reads root certificates from PEM text into a set at which signing chains may end. Reading from a
 * file only gathers the bytes and hands them to the text reader, which accepts the text as a whole
 * or not at all. The finished set is then put into an OpenSSL store for chain building, and asked
 * afterwards whether it holds the certificate a chain ended at.
 */
#include "platform/code_signature/signing_anchors.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/code_signature/openssl_handles.h"

namespace platform {
namespace {

// Certificates are never encrypted; refusing a pass phrase keeps OpenSSL from asking for one on
// the terminal.
int noPassPhrase(char*, int, int, void*) { return 0; }

// Whether the last error of the reading loop is the plain end of the PEM blocks.
bool endedCleanly() {
  const unsigned long error = ERR_peek_last_error();
  return error == 0 ||
         (ERR_GET_LIB(error) == ERR_LIB_PEM && ERR_GET_REASON(error) == PEM_R_NO_START_LINE);
}

}  // namespace

std::optional<CertificateAnchors> CertificateAnchors::fromPem(std::string_view pem) {
  // The limit also keeps the size within an int, which the cast below needs.
  if (pem.size() > kPemFileLimit) return std::nullopt;
  // An error left by earlier work on this thread could make endedCleanly misjudge why the loop
  // stopped.
  ERR_clear_error();
  openssl::Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return std::nullopt;
  CertificateAnchors anchors;
  while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, noPassPhrase, nullptr)) {
    anchors.certificates_.emplace_back(certificate, X509_free);
  }
  const bool clean = endedCleanly();
  ERR_clear_error();
  if (!clean || anchors.certificates_.empty()) return std::nullopt;
  return anchors;
}

std::optional<CertificateAnchors> CertificateAnchors::readPemFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  // One byte beyond the limit, so that a longer file makes fromPem refuse it instead of parsing a
  // cut text.
  std::string pem(kPemFileLimit + 1, '\0');
  file.read(pem.data(), static_cast<std::streamsize>(pem.size()));
  if (file.bad()) return std::nullopt;
  pem.resize(static_cast<std::size_t>(file.gcount()));
  return fromPem(pem);
}

bool CertificateAnchors::holds(const X509* certificate) const {
  return std::any_of(certificates_.begin(), certificates_.end(),
                     [&](const auto& anchor) { return X509_cmp(anchor.get(), certificate) == 0; });
}

// The store takes its own reference to each certificate, so it may outlive this set.
void CertificateAnchors::addTo(X509_STORE* store) const {
  for (const auto& certificate : certificates_) X509_STORE_add_cert(store, certificate.get());
}

}  // namespace platform
