/*
 * Wraps raw OpenSSL pointers in std::unique_ptr aliases, with the matching free function fixed in
 * the type as a template argument.
 */
#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_OPENSSL_HANDLES_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_OPENSSL_HANDLES_H_

// Owning handles of the OpenSSL objects the signature check uses.

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>

namespace platform::openssl {

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* object) const { Free(object); }
};

// sk_X509_pop_free takes two arguments, so this wrapper gives it the shape Deleter needs. The
// certificates are freed along with the stack, so a Certificates handle must own a reference to
// each element and not merely borrow it.
inline void freeCertificates(STACK_OF(X509) * certificates) {
  sk_X509_pop_free(certificates, X509_free);
}

using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Certificates = std::unique_ptr<STACK_OF(X509), Deleter<STACK_OF(X509), freeCertificates>>;
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Store = std::unique_ptr<X509_STORE, Deleter<X509_STORE, X509_STORE_free>>;
using StoreContext = std::unique_ptr<X509_STORE_CTX, Deleter<X509_STORE_CTX, X509_STORE_CTX_free>>;

}  // namespace platform::openssl

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_OPENSSL_HANDLES_H_
