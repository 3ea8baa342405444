// Settings, address checks, PKCE and links, ID tokens and the callback handler.
#include <gtest/gtest.h>

#include <cstdlib>

#include "zel/auth/addresses.hpp"
#include "zel/auth/callback.hpp"
#include "zel/auth/identity.hpp"
#include "zel/auth/pkce.hpp"
#include "zel/auth/settings.hpp"

namespace zel::auth {
namespace {

struct Env {
  const char* name;
  const char* value; // nullptr: unset
};
void apply(std::initializer_list<Env> vars) {
  for (const char* name :
       {"ZEL_FUSIONAUTH_URL", "ZEL_OAUTH_CLIENT_ID", "ZEL_OAUTH_SCOPES", "ZEL_OAUTH_REGISTER_URL"}) {
    ::unsetenv(name);
  }
  for (auto [name, value] : vars) {
    if (value) ::setenv(name, value, 1);
  }
}

TEST(SignInSettings, FromEnvironmentWithDefaultsAndTrimming) {
  apply({});
  auto defaults = auth_settings_from_env();
  ASSERT_TRUE(defaults);
  EXPECT_FALSE(defaults->issuer.empty());
  EXPECT_FALSE(defaults->client_id.empty());
  EXPECT_EQ(defaults->scopes, "openid email profile offline_access");
  EXPECT_FALSE(defaults->register_url);

  apply({{"ZEL_FUSIONAUTH_URL", " https://id.example "},
         {"ZEL_OAUTH_CLIENT_ID", "c"},
         {"ZEL_OAUTH_SCOPES", " a  b "},
         {"ZEL_OAUTH_REGISTER_URL", " https://r.example/x "}});
  auto set = auth_settings_from_env();
  ASSERT_TRUE(set);
  EXPECT_EQ(set->issuer, "https://id.example");
  EXPECT_EQ(set->scopes, "a  b");
  EXPECT_EQ(set->register_url, "https://r.example/x");

  apply({{"ZEL_FUSIONAUTH_URL", "   "}, {"ZEL_OAUTH_CLIENT_ID", ""}});
  EXPECT_EQ(auth_settings_from_env().error(), "ZEL_FUSIONAUTH_URL is empty; cannot start browser sign-in");
  apply({{"ZEL_OAUTH_CLIENT_ID", " "}, {"ZEL_OAUTH_SCOPES", ""}, {"ZEL_OAUTH_REGISTER_URL", "  "}});
  EXPECT_EQ(auth_settings_from_env().error(), "ZEL_OAUTH_CLIENT_ID is empty; cannot start browser sign-in");
  apply({{"ZEL_FUSIONAUTH_URL", "https://\xff"}, {"ZEL_OAUTH_SCOPES", ""}, {"ZEL_OAUTH_REGISTER_URL", "  "}});
  auto invalid = auth_settings_from_env(); // not Unicode: unset
  ASSERT_TRUE(invalid);
  EXPECT_EQ(invalid->issuer, defaults->issuer);
  EXPECT_EQ(invalid->scopes, "openid email profile offline_access");
  EXPECT_FALSE(invalid->register_url);
  apply({});
}

TEST(AddressChecks, IssuerServiceAndEndpoints) {
  struct Case {
    std::string_view input;
    std::string_view result; // serialisation, or the error text
  };
  for (auto [input, result] : std::initializer_list<Case>{
           {"https://id.example", "https://id.example/"},
           {" https://ID.example/ ", "https://id.example/"},
           {"https://id.example/realms/main", "OIDC issuer must be an origin without a path"},
           {"https://id.example/?", "OIDC issuer must not include a query or fragment"},
           {"http://localhost:8080", "http://localhost:8080/"},
           {"http://127.1:1", "http://127.0.0.1:1/"},
           {"http://[::1]:9", "http://[::1]:9/"},
           {"http://id.example", "OIDC issuer must use HTTPS"},
           {"ftp://u@id.example", "OIDC issuer must not include credentials"},
           {"", "OIDC issuer is invalid: relative URL without a base"},
       }) {
    auto url = validate_oidc_issuer(input);
    EXPECT_EQ(url ? url->serialize() : url.error(), result) << input;
  }
  EXPECT_EQ(validate_service_url("ftp://u@id.example", "Orvo server").error(),
            "Orvo server URL must use HTTPS");
  EXPECT_EQ(validate_service_url("http://localhost", "Orvo server").error(),
            "Orvo server URL must use HTTPS");
  EXPECT_EQ(validate_service_url("https://s.example/x", "OIDC server").error(),
            "OIDC server URL must be an origin without a path");

  auto issuer = *validate_oidc_issuer("https://id.example");
  auto ok = validate_oidc_endpoints(
      issuer, {"https://ID.example:443/auth?x=1", "https://id.example/token", std::nullopt});
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->authorization_endpoint, "https://id.example/auth?x=1");
  EXPECT_FALSE(ok->device_authorization_endpoint);
  EXPECT_EQ(
      validate_oidc_endpoints(issuer, {"https://id.example/a#", "https://id.example:8443/t", {}}).error(),
      "OIDC authorization endpoint must not include a fragment");
  EXPECT_EQ(
      validate_oidc_endpoints(issuer, {"https://id.example/a", "https://id.example:8443/t", {}}).error(),
      "OIDC token endpoint must use the issuer origin");
  EXPECT_EQ(validate_oidc_endpoints(issuer, {"https://id.example/a", "https://id.example/t", ""}).error(),
            "OIDC device authorization endpoint is invalid: relative URL without a base");
  EXPECT_TRUE(is_loopback_host("LocalHost"));
  EXPECT_TRUE(is_loopback_host("a.localhost"));
  EXPECT_FALSE(is_loopback_host("128.0.0.1"));
}

TEST(Pkce, TokensChallengeAndLinks) {
  auto state = random_url_token(16);
  auto pair = generate_pkce_pair();
  ASSERT_TRUE(state && pair);
  EXPECT_EQ(state->size(), 22u);
  EXPECT_EQ(pair->verifier.size(), 43u);
  EXPECT_EQ(pair->challenge.size(), 43u);
  EXPECT_EQ(pair->verifier.find_first_of("=+/"), std::string::npos);
  EXPECT_EQ(random_url_token(0), "");
  // The example of RFC 7636, appendix B.
  EXPECT_EQ(pkce_pair_from_verifier("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk").challenge,
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");

  EXPECT_EQ(*build_authorize_url("https://id.example/auth?", "a b&c", "openid email",
                                 "http://127.0.0.1:5/callback", "s", "ch"),
            "https://id.example/"
            "auth?response_type=code&client_id=a+b%26c&redirect_uri=http%3A%2F%2F127.0.0.1%3A5%2F"
            "callback&scope=openid+email&state=s&code_challenge=ch&code_challenge_method=S256");
  EXPECT_EQ(build_authorize_url("/auth", "c", "s", "r", "s", "c").error(),
            "bad authorize endpoint: relative URL without a base");
  EXPECT_EQ(device_verification_link("https://id.example/device?x=1", "c 1"),
            "https://id.example/device?x=1&client_id=c+1");
  EXPECT_EQ(device_verification_link("/device", "c"), "/device");
}

std::string jwt(std::string_view payload) {
  return "eyJhbGciOiJub25lIn0." + base64url(payload) + ".sig";
}

TEST(IdToken, ClaimsAndLifetime) {
  auto full = parse_id_token(jwt(
      R"({"sub":"u1","email":"e@x","given_name":"G","family_name":"F","preferred_username":"h","iss":"other"})"));
  ASSERT_TRUE(full) << full.error();
  EXPECT_EQ(full->user_id, "u1");
  EXPECT_EQ(full->email, "e@x");
  EXPECT_EQ(full->first_name, "G");
  EXPECT_EQ(full->last_name, "F");
  EXPECT_EQ(full->handle, "h");
  EXPECT_TRUE(full->issuer.empty() && full->client_id.empty() && full->install_id.empty());
  EXPECT_TRUE(parse_id_token("h." + base64url(R"({"sub":"u"})"))); // two pieces, no signature
  EXPECT_TRUE(parse_id_token("h." + base64url(R"({"sub":"u"})") + ".x.y"));

  const std::string malformed = "sign-in returned a malformed id_token";
  for (std::string token :
       {std::string("no-dot"), "h." + base64url(R"({"sub":"u"})") + "=", std::string("h.e+/9.s"),
        jwt(R"({"sub":"u","email":null})"), jwt(R"({"sub":"u"} x)"), std::string("h.QR.s")}) {
    auto identity = parse_id_token(token);
    ASSERT_FALSE(identity) << token;
    EXPECT_EQ(identity.error(), malformed) << token;
  }
  EXPECT_EQ(parse_id_token(jwt(R"({"sub":""})")).error(),
            "sign-in returned an id_token with no user identity");
  EXPECT_EQ(parse_id_token(jwt(R"({"email":"e"})")).error(),
            "sign-in returned an id_token with no user identity");

  EXPECT_EQ(tokens_from_response({"a", " r ", "i", 3600}, 1'700'000'000).expires_at, 1'700'003'600);
  auto fallback = tokens_from_response({"a", "   ", "i", 0}, 1'700'000'000);
  EXPECT_EQ(fallback.expires_at, 1'700'000'300);
  EXPECT_FALSE(fallback.refresh_token);
  EXPECT_EQ(tokens_from_response({"a", "r", "i", UINT64_MAX}, 5).expires_at, INT64_MAX);
  EXPECT_EQ(tokens_from_response({"a", " r ", "i", 1}, 0).refresh_token, "r");
}

TEST(LoopbackCallback, RequestsAndTheirAnswers) {
  const std::string signed_in = "Signed in \u2014 you can close this tab and return to your terminal.";
  const std::string unverified =
      "Sign-in couldn't be verified \u2014 you can close this tab and return to your terminal.";
  const std::string incomplete =
      "Sign-in callback was incomplete \u2014 you can close this tab and return to your terminal.";
  struct Case {
    std::string target;
    std::uint16_t status;
    std::string message;
    CallbackOutcome outcome;
  };
  for (const auto& c : std::vector<Case>{
           {"/callback?state=S&code=a%2Bb+c", 200, signed_in, CallbackCode{"a+b c"}},
           {"/callback?state=S&code=c&error=access_denied", 200,
            "Sign-in failed \u2014 you can close this tab and return to your terminal.",
            CallbackFailure{"sign-in failed: access_denied"}},
           {"/callback?state=T&code=c", 400, unverified, {}},
           {"/callback?state=S&state=T&code=c", 400, unverified, {}},
           {"/callback?code=c", 400, unverified, {}},
           {"/callback?state=S&code=", 400, incomplete, {}},
           {"/favicon.ico", 404, "", {}},
           {":99999/callback", 400, "Malformed sign-in callback.", {}},
       }) {
    auto reply = handle_sign_in_callback(c.target, "S");
    EXPECT_EQ(reply.status, c.status) << c.target;
    EXPECT_EQ(reply.message, c.message) << c.target;
    EXPECT_EQ(reply.outcome, c.outcome) << c.target;
  }

  auto answer = answer_sign_in_request("POST /callback?state=S&code=x HTTP/1.0\r\nHost: a\r\n\r\n", "S");
  const std::string page = render_sign_in_page(signed_in);
  EXPECT_EQ(answer.bytes, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                              std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
  EXPECT_NE(page.find("<p>" + signed_in + "</p>"), std::string::npos);
  EXPECT_EQ(answer.outcome, CallbackOutcome(CallbackCode{"x"}));
  EXPECT_TRUE(answer_sign_in_request("GET", "S").bytes.empty());
  EXPECT_TRUE(answer_sign_in_request("\r\n", "S").bytes.empty());
  EXPECT_TRUE(answer_sign_in_request("", "S").bytes.empty());
  EXPECT_TRUE(answer_sign_in_request("GET /favicon.ico HTTP/1.1\r\n", "S")
                  .bytes.starts_with("HTTP/1.1 404 Not Found\r\n"));
}

} // namespace
} // namespace zel::auth
