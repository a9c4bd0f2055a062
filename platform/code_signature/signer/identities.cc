// Certificates and keys made at test time.

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/code_signature/signer/signer.h"

namespace platform::signing {
namespace {

// Turns a failed OpenSSL call into an exception: callers pass the test of the call's result as
// `condition`, and `what` names the step, as in "signer: key generation".
void require(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(std::string("signer: ") + what);
}

std::shared_ptr<EVP_PKEY> newKey() {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
  require(key != nullptr, "key generation");
  return {key, EVP_PKEY_free};
}

void addNameEntry(X509_NAME* name, const char* field, std::string_view value) {
  // The length is passed because a string_view need not end in a null byte. The -1 appends the
  // entry and the 0 starts a new name component, so entries stand in the order of the calls.
  require(X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>(value.data()),
                                     static_cast<int>(value.size()), -1, 0) == 1,
          "name entry");
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  // The context gives the extension parser both certificates. The value "hash" makes it compute
  // the identifier from the subject's public key, so that key must be set before.
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  require(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "extension");
  X509_EXTENSION_free(extension);
}

// A critical extension `oid` holding an ASN.1 NULL.
void addCriticalMarker(X509* certificate, const std::string& oid) {
  static const unsigned char kNull[] = {0x05, 0x00};
  std::unique_ptr<ASN1_OBJECT, decltype(&ASN1_OBJECT_free)> object(OBJ_txt2obj(oid.c_str(), 1),
                                                                   ASN1_OBJECT_free);
  std::unique_ptr<ASN1_OCTET_STRING, decltype(&ASN1_OCTET_STRING_free)> value(
      ASN1_OCTET_STRING_new(), ASN1_OCTET_STRING_free);
  require(object && value && ASN1_OCTET_STRING_set(value.get(), kNull, sizeof kNull) == 1,
          "marker extension");
  // The 1 marks the extension critical. Object and value are copied into it, so the unique
  // pointers above still own theirs.
  X509_EXTENSION* extension = X509_EXTENSION_create_by_OBJ(nullptr, object.get(), 1, value.get());
  require(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1,
          "marker extension");
  X509_EXTENSION_free(extension);
}

// What differs in a subject between roots, authorities and leaves. The views own nothing, so their
// text must outlive the call to `issue`; an empty optional leaves its name entry out.
struct Subject {
  std::string_view commonName;
  std::optional<std::string_view> organization = {};
  std::optional<std::string_view> organizationalUnit = {};
  std::vector<std::string> criticalExtensions = {};
};

// A certificate for a new key, issued by `issuer` or, without one, by itself.
Identity issue(const Identity* issuer, const Subject& subject, bool authority) {
  // Shared by all calls in the process and atomic, so certificates made on several threads still
  // get different serial numbers, starting at 1.
  static std::atomic<long> serial = 1;
  Identity identity{.key = newKey()};
  identity.certificate = {X509_new(), X509_free};
  X509* certificate = identity.certificate.get();
  require(certificate != nullptr, "certificate");
  X509_set_version(certificate, X509_VERSION_3);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
  // Starting an hour in the past keeps a new certificate valid for a checker whose clock runs a
  // little behind; it ends 365 days from now.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 3600L * 24 * 365);
  X509_set_pubkey(certificate, identity.key.get());

  X509_NAME* name = X509_get_subject_name(certificate);
  addNameEntry(name, "CN", subject.commonName);
  if (subject.organizationalUnit) addNameEntry(name, "OU", *subject.organizationalUnit);
  if (subject.organization) addNameEntry(name, "O", *subject.organization);
  // A root is its own issuer, so its subject name has to be complete before the next step copies
  // it as the issuer name.
  X509* issuerCertificate = issuer != nullptr ? issuer->certificate.get() : certificate;
  X509_set_issuer_name(certificate, X509_get_subject_name(issuerCertificate));

  addExtension(certificate, issuerCertificate, NID_basic_constraints,
               authority ? "critical,CA:TRUE" : "critical,CA:FALSE");
  addExtension(certificate, issuerCertificate, NID_key_usage,
               authority ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
  if (!authority) addExtension(certificate, issuerCertificate, NID_ext_key_usage, "codeSigning");
  addExtension(certificate, issuerCertificate, NID_subject_key_identifier, "hash");
  for (const std::string& oid : subject.criticalExtensions) addCriticalMarker(certificate, oid);
  // Signing comes last because the signature covers the names, key and extensions set above.
  // X509_sign returns the signature's length, so success is a positive number.
  EVP_PKEY* signingKey = issuer != nullptr ? issuer->key.get() : identity.key.get();
  require(X509_sign(certificate, signingKey, EVP_sha256()) > 0, "certificate signature");

  // Puts the issuer before the issuer's own chain. For a leaf under authority A under root R, A
  // holds {R}, so the leaf gets {A, R}; a root keeps an empty list.
  if (issuer != nullptr) {
    identity.issuers.push_back(issuer->certificate);
    identity.issuers.insert(identity.issuers.end(), issuer->issuers.begin(), issuer->issuers.end());
  }
  return identity;
}

}  // namespace

Identity makeRoot(std::string_view commonName) {
  return issue(nullptr, {.commonName = commonName}, true);
}

Identity makeAuthority(const Identity& issuer, std::string_view commonName,
                       std::string_view organization,
                       const std::vector<std::string>& criticalExtensions) {
  return issue(&issuer,
               {.commonName = commonName,
                .organization = organization,
                .criticalExtensions = criticalExtensions},
               true);
}

Identity makeLeaf(const Identity& issuer, std::string_view commonName,
                  std::optional<std::string_view> organizationalUnit,
                  const std::vector<std::string>& criticalExtensions) {
  return issue(&issuer,
               {.commonName = commonName,
                .organizationalUnit = organizationalUnit,
                .criticalExtensions = criticalExtensions},
               false);
}

std::string certificatePem(const Identity& identity) {
  std::unique_ptr<BIO, decltype(&BIO_free_all)> bio(BIO_new(BIO_s_mem()), BIO_free_all);
  require(bio && PEM_write_bio_X509(bio.get(), identity.certificate.get()) == 1, "PEM");
  char* data = nullptr;
  // The pointer leads into the BIO's own buffer, which has no closing null byte, so the text is
  // copied by length before the BIO is freed.
  const long length = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(length));
}

}  // namespace platform::signing
