#pragma once
// A stand-in identity provider and service over TLS on 127.0.0.1: the service's
// auth discovery, the provider's configuration, /authorize (302 back to the
// redirect URI), /token (PKCE S256, client id, redirect URI, single-use codes,
// device grant) and /device. Any route can be scripted over the defaults.

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "zel/test/tls_server.hpp"

namespace zel::test {

// What a browser does with an authorization URL: asks /authorize and follows
// its 302 to the loopback redirect with a plain HTTP GET. Gives the loopback's
// status line, or what went wrong.
std::string follow_authorization(const std::string& url);
// A GET of `target` on 127.0.0.1:`port` (plain HTTP, one request); the answer's bytes.
std::string loopback_get(std::uint16_t port, const std::string& target);

class IdpStub {
public:
  explicit IdpStub(std::string client_id = "zel-test-client");
  // The provider over plain HTTP on 127.0.0.1 (a loopback issuer); the service stays on TLS.
  explicit IdpStub(PlainHttp plain, std::string client_id = "zel-test-client");

  std::string issuer() const {
    return issuer_.origin();
  } // https://localhost:<port> (or http://127.0.0.1:<port>)
  std::string service() const { return service_.origin(); } // auth discovery lives here
  TlsServer& issuer_server() { return issuer_; }
  TlsServer& service_server() { return service_; }

  // Answers `path` on the issuer (or service) with `reply` instead of the default.
  void script(std::string path, TlsReply reply);
  void script_service(std::string path, TlsReply reply);

  // What /authorize does with a valid request.
  enum class Authorize { Approve, Deny, WrongState };
  void set_authorize(Authorize mode);
  // Device grant: the token endpoint answers these error codes in turn, then
  // tokens once approved (or "authorization_pending" while not).
  void queue_device_errors(std::deque<std::string> codes);
  void approve_device();
  void set_device_timing(std::uint64_t interval, std::uint64_t expires_in);
  // The token reply's members.
  void set_tokens(std::string refresh_token, std::string id_token_payload, std::uint64_t expires_in = 3600);
  std::string client_id() const { return client_id_; }

private:
  void serve();
  std::optional<TlsReply> answer(const TlsRequest& request);
  TlsReply token(const TlsRequest& request);

  std::string client_id_;
  mutable std::mutex mutex_;
  std::map<std::string, bool> scripted_;
  Authorize authorize_ = Authorize::Approve;
  struct Grant {
    std::string challenge, redirect_uri, client_id;
    bool used = false;
  };
  std::map<std::string, Grant> codes_;
  int next_code_ = 0;
  std::deque<std::string> device_errors_;
  bool device_approved_ = false;
  std::uint64_t interval_ = 0, expires_in_ = 0;
  std::string refresh_token_ = "refresh-1";
  std::string payload_ = R"({"sub":"user-1","email":"ada@example.test","preferred_username":"ada"})";
  std::uint64_t token_lifetime_ = 3600;
  TlsServer issuer_;
  TlsServer service_;
};

} // namespace zel::test
