#include "zel/test/pki.hpp"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace zel::test {

namespace {

template <class T, void (*Free)(T*)> struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

Key make_key() {
  Key key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key");
  return key;
}

void add_ext(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

Cert make_cert(EVP_PKEY* key, const std::string& cn, X509* issuer, long serial) {
  Cert cert(X509_new());
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1,
                             -1, 0);
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  return cert;
}

std::string pem(X509* cert) {
  std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>> bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(bio.get(), cert);
  char* data = nullptr;
  long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

std::string pem(EVP_PKEY* key) {
  std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>> bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

} // namespace

struct TestPki::Impl {
  Key key;
  Cert cert;
  mutable long serial = 2;
};

TestPki::TestPki() : impl_(new Impl) {
  impl_->key = make_key();
  impl_->cert = make_cert(impl_->key.get(), "zel test CA", nullptr, 1);
  X509* ca = impl_->cert.get();
  add_ext(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
  add_ext(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
  add_ext(ca, ca, NID_subject_key_identifier, "hash");
  check(X509_sign(ca, impl_->key.get(), EVP_sha256()) > 0, "CA signature");

  std::string tmpl = (std::filesystem::temp_directory_path() / "zel-pki-XXXXXX").string();
  check(mkdtemp(tmpl.data()) != nullptr, "temporary folder");
  dir_ = tmpl;
  ca_file_ = dir_ / "ca.pem";
  std::ofstream(ca_file_) << pem(ca);
}

TestPki::~TestPki() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
  delete impl_;
}

CertKey TestPki::issue(const std::vector<std::string>& dns, const std::vector<std::string>& ips) const {
  Key key = make_key();
  Cert cert = make_cert(key.get(), dns.empty() ? (ips.empty() ? "zel test" : ips.front()) : dns.front(),
                        impl_->cert.get(), ++impl_->serial);
  std::string san;
  for (const auto& name : dns)
    san += (san.empty() ? "DNS:" : ",DNS:") + name;
  for (const auto& ip : ips)
    san += (san.empty() ? "IP:" : ",IP:") + ip;
  add_ext(cert.get(), impl_->cert.get(), NID_basic_constraints, "critical,CA:FALSE");
  add_ext(cert.get(), impl_->cert.get(), NID_ext_key_usage, "serverAuth");
  add_ext(cert.get(), impl_->cert.get(), NID_authority_key_identifier, "keyid");
  if (!san.empty()) add_ext(cert.get(), impl_->cert.get(), NID_subject_alt_name, san);
  check(X509_sign(cert.get(), impl_->key.get(), EVP_sha256()) > 0, "signature");
  return {pem(cert.get()) + pem(impl_->cert.get()), pem(key.get())};
}

void TestPki::trust() const {
  ::setenv("SSL_CERT_FILE", ca_file_.c_str(), 1);
  ::setenv("SSL_CERT_DIR", dir_.c_str(), 1);
}

const TestPki& shared_pki() {
  static const TestPki pki;
  static const bool trusted = (pki.trust(), true);
  (void)trusted;
  return pki;
}

} // namespace zel::test
