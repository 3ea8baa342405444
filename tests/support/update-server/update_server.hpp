#pragma once
// A stand-in update service: the release document of each ring under
// `<base>/full/<ring>/latest.json` and the packages it names, over HTTPS on
// 127.0.0.1 (see tests/support/tls), scripted per test.

#include <string>

#include "zel/test/tls_server.hpp"

namespace zel::test {

class UpdateServer {
public:
  // The update endpoint base a build under test carries.
  std::string endpoint_base() const { return server.origin() + "/desktop/latest/updater"; }
  std::string manifest_path(std::string_view ring) const {
    return "/desktop/latest/updater/full/" + std::string(ring) + "/latest.json";
  }

  // Publishes `version` on `ring` with the package at /packages/<version>.
  void publish(std::string_view ring, const std::string& version, const std::string& package,
               const std::string& signature, TlsReply package_reply = {}) {
    const std::string path = "/packages/" + version + ".AppImage";
    server.on(manifest_path(ring),
              {.body = R"({"version":")" + version +
                       R"(","notes":"Fixes","pub_date":"2025-03-01T09:05:00Z",)"
                       R"("platforms":{"linux-x86_64-appimage":{"url":")" +
                       server.origin() + path + R"(","signature":")" + signature + R"("}}})"});
    package_reply.body = package;
    server.on(path, std::move(package_reply));
  }
  // Any other answer for the release document of `ring` (a status, 204, a body).
  void answer_manifest(std::string_view ring, TlsReply reply) {
    server.on(manifest_path(ring), std::move(reply));
  }

  TlsServer server;
};

} // namespace zel::test
