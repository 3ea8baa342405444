// Reading a 200 KB provider configuration into OidcEndpoints against
// nlohmann's DOM, and a browser sign-in against its requests sent back to back.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <nlohmann/json.hpp>

#include "idp_stub.hpp"
#include "zel/auth/flow.hpp"
#include "zel/https/client.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::string big_configuration() {
  std::string doc = R"({"issuer":"https://id.example","claims_supported":[)";
  for (int i = 0; doc.size() < 200 * 1024; ++i)
    doc += (i ? "," : "") + std::string("\"claim_number_") + std::to_string(i) + "\"";
  doc +=
      R"(],"authorization_endpoint":"https://id.example/authorize","token_endpoint":"https://id.example/token",)"
      R"("device_authorization_endpoint":"https://id.example/device","jwks":{"keys":[{"kty":"RSA","n":"abc","e":"AQAB"}]}})";
  return doc;
}

template <class F> double per_run_us(int runs, F f) {
  const auto start = Clock::now();
  for (int i = 0; i < runs; ++i)
    f();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / runs;
}

struct QuietSink : zel::auth::SignInProgressSink {
  std::vector<std::jthread> browsers;
  void report(zel::auth::SignInProgress event) override {
    if (auto* url = std::get_if<zel::auth::progress::BrowserUrl>(&event)) {
      browsers.emplace_back([u = url->url] { zel::test::follow_authorization(u); });
    }
  }
};

} // namespace

int main() {
  const std::string doc = big_configuration();
  std::size_t sink = 0;
  const double codec = per_run_us(200, [&] {
    auto e = zel::json::from_text<zel::auth::OidcEndpoints>(doc);
    sink += e->token_endpoint.size();
  });
  const double dom = per_run_us(200, [&] {
    auto j = nlohmann::json::parse(doc);
    sink += j["token_endpoint"].get<std::string>().size();
  });
  std::printf("provider configuration (%zu bytes): codec %.1f us, nlohmann DOM %.1f us, %.1fx\n", doc.size(),
              codec, dom, dom / codec);

  zel::test::IdpStub idp;
  ::setenv("ZEL_FUSIONAUTH_URL", idp.issuer().c_str(), 1);
  ::setenv("ZEL_OAUTH_CLIENT_ID", idp.client_id().c_str(), 1);
  constexpr int runs = 20;
  const double sign_in = per_run_us(runs, [&] {
    boost::asio::io_context io;
    QuietSink s;
    boost::asio::co_spawn(io, zel::auth::browser_sign_in_cancellable(s, zel::auth::CancellationToken()),
                          [&](std::exception_ptr, auto r) { sink += r.has_value(); });
    io.run();
  });
  // The same four requests, back to back with the same client: discovery,
  // /authorize, the loopback stand-in (a 302 answer) and the token exchange.
  const double direct = per_run_us(runs, [&] {
    sink += zel::https::fetch({.url = idp.issuer() + "/.well-known/openid-configuration"})->status;
    sink += zel::https::fetch(
                {.url = idp.issuer() +
                        "/authorize?client_id=zel-test-client&response_type=code&"
                        "code_challenge_method=S256&redirect_uri=http%3A%2F%2F127.0.0.1%3A1%2Fcallback"})
                ->status;
    sink += zel::https::fetch({.url = idp.issuer() + "/authorize"})->status;
    sink +=
        zel::https::fetch({.method = "POST", .url = idp.issuer() + "/token", .body = "grant_type=x"})->status;
  });
  std::printf("browser sign-in: %.0f us; its requests back to back: %.0f us; %.2fx\n", sign_in, direct,
              sign_in / direct);
  return sink == 0;
}
