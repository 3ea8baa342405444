#include "idp_stub.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "zel/auth/pkce.hpp"
#include "zel/https/client.hpp"
#include "zel/url.hpp"
#include "zel/url_form.hpp"

namespace zel::test {

namespace {

std::string value_of(const zel::url::FormPairs& pairs, std::string_view name) {
  for (const auto& [key, value] : pairs) {
    if (key == name) return value;
  }
  return {};
}

TlsReply json(std::uint16_t status, std::string body) {
  return {.status = status, .body = std::move(body), .headers = {{"Content-Type", "application/json"}}};
}

} // namespace

std::string loopback_get(std::uint16_t port, const std::string& target) {
  namespace asio = boost::asio;
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  boost::system::error_code ec;
  socket.connect({asio::ip::address_v4::loopback(), port}, ec);
  if (ec) return "connect: " + ec.message();
  const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  asio::write(socket, asio::buffer(request), ec);
  std::string answer;
  asio::read(socket, asio::dynamic_buffer(answer), ec);
  return answer;
}

std::string follow_authorization(const std::string& url) {
  zel::https::Options options;
  options.allow_loopback_http = true; // a loopback issuer's page
  auto reply = zel::https::fetch({.url = url}, options);
  if (!reply) return "authorize: " + reply.error().message;
  if (reply->status != 302) return "authorize: HTTP " + std::to_string(reply->status);
  auto location = zel::url::Url::parse(reply->header("Location"));
  if (!location || !location->port()) return "authorize: bad Location";
  std::string target = location->path();
  if (location->query()) target += "?" + *location->query();
  std::string answer = loopback_get(*location->port(), target);
  return answer.substr(0, answer.find("\r\n"));
}

IdpStub::IdpStub(std::string client_id) : client_id_(std::move(client_id)) {
  serve();
}

IdpStub::IdpStub(PlainHttp plain, std::string client_id) : client_id_(std::move(client_id)), issuer_(plain) {
  serve();
}

void IdpStub::serve() {
  issuer_.handle_with([this](const TlsRequest& r) { return answer(r); });
  service_.handle_with([this](const TlsRequest& r) -> std::optional<TlsReply> {
    {
      std::lock_guard lock(mutex_);
      if (scripted_.count("service:" + r.path())) return std::nullopt;
    }
    if (r.path() != "/api/v1/auth/discovery") return std::nullopt;
    return json(200, R"({"data":{"oidc_url":")" + issuer() +
                         R"(","apps":{"other":{"client_id":"x"},"zel":{"client_id":")" + client_id_ +
                         R"("}}}})");
  });
}

void IdpStub::script(std::string path, TlsReply reply) {
  {
    std::lock_guard lock(mutex_);
    scripted_["issuer:" + path] = true;
  }
  issuer_.on(std::move(path), std::move(reply));
}

void IdpStub::script_service(std::string path, TlsReply reply) {
  {
    std::lock_guard lock(mutex_);
    scripted_["service:" + path] = true;
  }
  service_.on(std::move(path), std::move(reply));
}

void IdpStub::set_authorize(Authorize mode) {
  std::lock_guard lock(mutex_);
  authorize_ = mode;
}

void IdpStub::queue_device_errors(std::deque<std::string> codes) {
  std::lock_guard lock(mutex_);
  device_errors_ = std::move(codes);
}

void IdpStub::approve_device() {
  std::lock_guard lock(mutex_);
  device_approved_ = true;
}

void IdpStub::set_device_timing(std::uint64_t interval, std::uint64_t expires_in) {
  std::lock_guard lock(mutex_);
  interval_ = interval;
  expires_in_ = expires_in;
}

void IdpStub::set_tokens(std::string refresh_token, std::string id_token_payload, std::uint64_t expires_in) {
  std::lock_guard lock(mutex_);
  refresh_token_ = std::move(refresh_token);
  payload_ = std::move(id_token_payload);
  token_lifetime_ = expires_in;
}

std::optional<TlsReply> IdpStub::answer(const TlsRequest& request) {
  const std::string path = request.path();
  std::lock_guard lock(mutex_);
  if (scripted_.count("issuer:" + path)) return std::nullopt;
  const std::string origin = issuer();
  if (path == "/.well-known/openid-configuration") {
    // A realistic document: the three endpoints among many members sign-in skips.
    return json(
        200,
        R"({"issuer":")" + origin + R"(","authorization_endpoint":")" + origin +
            R"(/authorize","token_endpoint":")" + origin + R"(/token","device_authorization_endpoint":")" +
            origin + R"(/device","jwks_uri":")" + origin +
            R"(/.well-known/jwks.json","response_types_supported":["code"],"grant_types_supported":["authorization_code","refresh_token","urn:ietf:params:oauth:grant-type:device_code"],"code_challenge_methods_supported":["S256"]})");
  }
  if (path == "/authorize") {
    const auto query = request.target.find('?') == std::string::npos
                           ? std::string()
                           : request.target.substr(request.target.find('?') + 1);
    const auto pairs = zel::url::form_urldecode(query);
    const std::string redirect = value_of(pairs, "redirect_uri");
    if (value_of(pairs, "client_id") != client_id_ || value_of(pairs, "response_type") != "code" ||
        value_of(pairs, "code_challenge_method") != "S256" || !redirect.starts_with("http://127.0.0.1:")) {
      return TlsReply{.status = 400, .body = "bad authorization request"};
    }
    std::string state = value_of(pairs, "state");
    zel::url::FormPairs back;
    if (authorize_ == Authorize::Deny) {
      back = {{"error", "access_denied"}, {"state", state}};
    } else {
      const std::string code = "code-" + std::to_string(++next_code_);
      codes_[code] = Grant{value_of(pairs, "code_challenge"), redirect, client_id_};
      back = {{"code", code}, {"state", authorize_ == Authorize::WrongState ? "not-" + state : state}};
    }
    return TlsReply{.status = 302,
                    .headers = {{"Location", redirect + "?" + zel::url::form_urlencode(back)}}};
  }
  if (path == "/device" && request.method == "POST") {
    const auto pairs = zel::url::form_urldecode(request.body);
    if (value_of(pairs, "client_id") != client_id_) return json(400, R"({"error":"invalid_client"})");
    return json(200, R"({"device_code":"device-1","user_code":"WDJB-MJHT","verification_uri":")" + origin +
                         R"(/activate","interval":)" + std::to_string(interval_) + R"(,"expires_in":)" +
                         std::to_string(expires_in_) + "}");
  }
  if (path == "/activate" && request.method == "GET") {
    // The user opened the verification page and approved the code.
    device_approved_ = true;
    return TlsReply{.status = 200, .body = "approved"};
  }
  if (path == "/token" && request.method == "POST") return token(request);
  return std::nullopt;
}

TlsReply IdpStub::token(const TlsRequest& request) {
  const auto pairs = zel::url::form_urldecode(request.body);
  const std::string grant = value_of(pairs, "grant_type");
  auto invalid = [](std::string code) { return json(400, R"({"error":")" + code + R"("})"); };
  if (value_of(pairs, "client_id") != client_id_) return invalid("invalid_client");
  if (grant == "authorization_code") {
    auto it = codes_.find(value_of(pairs, "code"));
    if (it == codes_.end() || it->second.used) return invalid("invalid_grant");
    it->second.used = true;
    if (it->second.redirect_uri != value_of(pairs, "redirect_uri")) return invalid("invalid_grant");
    if (zel::auth::pkce_pair_from_verifier(value_of(pairs, "code_verifier")).challenge !=
        it->second.challenge) {
      return invalid("invalid_grant");
    }
  } else if (grant == "urn:ietf:params:oauth:grant-type:device_code") {
    if (value_of(pairs, "device_code") != "device-1") return invalid("invalid_grant");
    if (!device_errors_.empty()) {
      std::string code = device_errors_.front();
      device_errors_.pop_front();
      return invalid(code);
    }
    if (!device_approved_) return invalid("authorization_pending");
  } else {
    return invalid("unsupported_grant_type");
  }
  const std::string id_token = "eyJhbGciOiJSUzI1NiJ9." + zel::auth::base64url(payload_) + ".c2lnbmF0dXJl";
  return json(200, R"({"access_token":"access-1","token_type":"Bearer","refresh_token":")" + refresh_token_ +
                       R"(","id_token":")" + id_token + R"(","expires_in":)" +
                       std::to_string(token_lifetime_) + "}");
}

} // namespace zel::test
