#pragma once
// Certificates made at test start: a CA of its own and server certificates it
// signs. Nothing is committed; every key lives in a temporary folder.

#include <filesystem>
#include <string>
#include <vector>

namespace zel::test {

struct CertKey {
  std::string cert_pem; // the leaf, then the CA
  std::string key_pem;
};

class TestPki {
public:
  // Makes the CA and writes its certificate to a fresh temporary folder.
  TestPki();
  ~TestPki();
  TestPki(const TestPki&) = delete;
  TestPki& operator=(const TestPki&) = delete;

  // A server certificate for these DNS names and IP addresses.
  CertKey issue(const std::vector<std::string>& dns, const std::vector<std::string>& ips) const;
  // For localhost, 127.0.0.1 and ::1.
  CertKey localhost() const { return issue({"localhost"}, {"127.0.0.1", "::1"}); }

  const std::filesystem::path& ca_file() const { return ca_file_; }
  const std::filesystem::path& dir() const { return dir_; }
  // Points this process's OpenSSL at the CA alone (`SSL_CERT_FILE`).
  void trust() const;

private:
  struct Impl;
  Impl* impl_;
  std::filesystem::path dir_;
  std::filesystem::path ca_file_;
};

// One CA for the whole test process, trusted from the first call.
const TestPki& shared_pki();

} // namespace zel::test
