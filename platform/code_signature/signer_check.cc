#include "platform/code_signature/signer_check.h"

#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/utf8.h"
#include "platform/code_signature/hash_agility.h"
#include "platform/code_signature/openssl_handles.h"

namespace platform {
namespace {

// Leaves nothing in OpenSSL's error queue of the thread, whatever path the check takes.
struct ErrorQueueCleaner {
  ~ErrorQueueCleaner() { ERR_clear_error(); }
};

// The first entry `nid` of `name` as UTF-8; nothing when there is none, it cannot be converted,
// or it holds a NUL.
std::optional<std::string> nameEntry(const X509_NAME* name, int nid) {
  const int index = X509_NAME_get_index_by_NID(name, nid, -1);
  if (index < 0) return std::nullopt;
  const ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
  unsigned char* utf8 = nullptr;
  const int length = ASN1_STRING_to_UTF8(&utf8, data);
  if (length < 0) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(length));
  OPENSSL_free(utf8);
  if (text.find('\0') != std::string::npos || !base::isValidUtf8(text)) return std::nullopt;
  return text;
}

bool isAppleCodeSigningAuthority(const X509* certificate) {
  const X509_NAME* subject = X509_get_subject_name(certificate);
  return nameEntry(subject, NID_commonName) == kAppleCodeSigningAuthority &&
         nameEntry(subject, NID_organizationName) == kAppleOrganization;
}

// Apple marks the certificates of its signing chains with extensions of its own arc, critical,
// which OpenSSL does not know; the system's code-signing policy does.
constexpr std::string_view kAppleExtensionArc = "1.2.840.113635.100.6.";

// Whether every critical extension of `certificate` that OpenSSL cannot handle is Apple's.
bool unhandledExtensionsAreApples(X509* certificate) {
  for (int index = 0; index < X509_get_ext_count(certificate); ++index) {
    X509_EXTENSION* extension = X509_get_ext(certificate, index);
    if (X509_EXTENSION_get_critical(extension) == 0 || X509_supported_extension(extension) == 1) {
      continue;
    }
    std::array<char, 128> oid{};
    const int length = OBJ_obj2txt(oid.data(), oid.size(), X509_EXTENSION_get_object(extension), 1);
    if (length <= 0 || static_cast<std::size_t>(length) >= oid.size() ||
        !std::string_view(oid.data(), static_cast<std::size_t>(length))
             .starts_with(kAppleExtensionArc)) {
      return false;
    }
  }
  return true;
}

// Lets a chain pass Apple's critical extensions; any other unhandled one still fails it.
int acceptAppleExtensions(int ok, X509_STORE_CTX* context) {
  if (ok == 0 && X509_STORE_CTX_get_error(context) == X509_V_ERR_UNHANDLED_CRITICAL_EXTENSION &&
      unhandledExtensionsAreApples(X509_STORE_CTX_get_current_cert(context))) {
    X509_STORE_CTX_set_error(context, X509_V_OK);
    return 1;
  }
  return ok;
}

// The subject fields a requirement may name, by their short names.
std::map<std::string, std::string> subjectFields(const X509* certificate) {
  static constexpr std::pair<const char*, int> kFields[] = {{"CN", NID_commonName},
                                                            {"OU", NID_organizationalUnitName},
                                                            {"O", NID_organizationName},
                                                            {"C", NID_countryName}};
  std::map<std::string, std::string> fields;
  for (const auto& [name, nid] : kFields) {
    if (std::optional<std::string> value = nameEntry(X509_get_subject_name(certificate), nid)) {
      fields.emplace(name, std::move(*value));
    }
  }
  return fields;
}

// The dotted OIDs of every extension of `certificate`.
std::set<std::string> extensionOids(const X509* certificate) {
  std::set<std::string> oids;
  for (int index = 0; index < X509_get_ext_count(certificate); ++index) {
    std::array<char, 128> oid{};
    const int length = OBJ_obj2txt(oid.data(), oid.size(),
                                   X509_EXTENSION_get_object(X509_get_ext(certificate, index)), 1);
    if (length > 0 && static_cast<std::size_t>(length) < oid.size()) {
      oids.emplace(oid.data(), static_cast<std::size_t>(length));
    }
  }
  return oids;
}

// The one signer, when there is exactly one.
CMS_SignerInfo* theSigner(CMS_ContentInfo* cms) {
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms);
  if (signers == nullptr || sk_CMS_SignerInfo_num(signers) != 1) return nullptr;
  return sk_CMS_SignerInfo_value(signers, 0);
}

// The signer's certificate, taken from the certificates the signature carries.
X509* signerCertificate(CMS_ContentInfo* cms, CMS_SignerInfo* signer) {
  CMS_set1_signers_certs(cms, nullptr, 0);
  X509* leaf = nullptr;
  CMS_SignerInfo_get0_algs(signer, nullptr, &leaf, nullptr, nullptr);
  return leaf;
}

// Whether the signature's digest and signature hold for `content` under the leaf's key.
bool signs(CMS_ContentInfo* cms, std::span<const std::uint8_t> content) {
  // CMS_verify copies a memory BIO into one of its own, which it does not free when the
  // signature names a digest it cannot compute; behind a null filter the content is read as is.
  openssl::Bio data(BIO_new(BIO_f_null()));
  BIO* memory = BIO_new_mem_buf(content.data(), static_cast<int>(content.size()));
  if (!data || memory == nullptr) {
    BIO_free(memory);
    return false;
  }
  BIO_push(data.get(), memory);
  return CMS_verify(cms, nullptr, nullptr, data.get(), nullptr,
                    CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) == 1;
}

// Checks the chain from `leaf` through the signature's own certificates to an anchor; on
// success fills `check.valid` and `check.apple`.
void checkChain(CMS_ContentInfo* cms, X509* leaf, const SigningAnchors& anchors,
                SignerCheck& check) {
  openssl::Store store(X509_STORE_new());
  openssl::StoreContext context(X509_STORE_CTX_new());
  const openssl::Certificates carried(CMS_get1_certs(cms));
  if (!store || !context) return;
  anchors.apple.addTo(store.get());
  anchors.other.addTo(store.get());
  if (X509_STORE_CTX_init(context.get(), store.get(), leaf, carried.get()) != 1) return;
  X509_VERIFY_PARAM_set_flags(X509_STORE_CTX_get0_param(context.get()), X509_V_FLAG_NO_CHECK_TIME);
  X509_STORE_CTX_set_verify_cb(context.get(), acceptAppleExtensions);
  if (X509_verify_cert(context.get()) != 1) return;
  check.valid = true;

  const STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(context.get());
  const int length = sk_X509_num(chain);
  check.appleRooted = anchors.apple.holds(sk_X509_value(chain, length - 1));
  check.apple =
      length >= 3 && check.appleRooted && isAppleCodeSigningAuthority(sk_X509_value(chain, 1));
  check.leafSubject = subjectFields(leaf);
  check.leafExtensions = extensionOids(leaf);
  if (length >= 2) check.intermediateExtensions = extensionOids(sk_X509_value(chain, 1));
}

}  // namespace

SignerCheck checkSigner(std::span<const std::uint8_t> cmsBytes,
                        std::span<const std::uint8_t> content,
                        std::span<const DirectoryHash> directories, const SigningAnchors& anchors) {
  const ErrorQueueCleaner cleaner;
  SignerCheck check;
  const unsigned char* cursor = cmsBytes.data();
  const openssl::Cms cms(d2i_CMS_ContentInfo(nullptr, &cursor, static_cast<long>(cmsBytes.size())));
  if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed ||
      CMS_is_detached(cms.get()) != 1) {
    return check;
  }
  CMS_SignerInfo* signer = theSigner(cms.get());
  X509* leaf = signer != nullptr ? signerCertificate(cms.get(), signer) : nullptr;
  if (leaf == nullptr) return check;
  check.commonName = nameEntry(X509_get_subject_name(leaf), NID_commonName);
  if (signs(cms.get(), content) && namesEveryDirectory(signer, directories)) {
    checkChain(cms.get(), leaf, anchors, check);
  }
  return check;
}

}  // namespace platform
