#pragma once
// The replies of the service's auth discovery and of the identity provider, read
// with the codec (`zel::json::from_text<T>(body)`): one pass, unknown members skipped,
// repeated keys refused, object or array form. Only read, never written.

#include <cstdint>
#include <optional>
#include <string>

#include "zel/json/codec.hpp"

namespace zel::auth {

struct AuthDiscoveryZel {
  std::string client_id;
};
struct AuthDiscoveryApps {
  AuthDiscoveryZel zel;
};
struct AuthDiscoveryData {
  std::string oidc_url;
  AuthDiscoveryApps apps;
};
struct AuthDiscoveryEnvelope {
  AuthDiscoveryData data;
};

struct OidcEndpoints {
  std::string authorization_endpoint;
  std::string token_endpoint;
  std::optional<std::string> device_authorization_endpoint;
  bool operator==(const OidcEndpoints&) const = default;
};

struct DeviceAuth {
  std::string device_code;
  std::string user_code;
  std::string verification_uri;
  std::uint64_t interval = 0;
  std::uint64_t expires_in = 0;
};

struct TokenResponse {
  std::string access_token;
  std::string refresh_token;
  std::string id_token;
  std::uint64_t expires_in = 0;
};

struct Err8628 {
  std::string error;
};

// The claims of an ID token's payload that sign-in reads.
struct IdTokenClaims {
  std::string sub;
  std::string email;
  std::string given_name;
  std::string family_name;
  std::string preferred_username;
};

} // namespace zel::auth

ZEL_JSON_DECLARE(zel::auth::AuthDiscoveryZel)
ZEL_JSON_DECLARE(zel::auth::AuthDiscoveryApps)
ZEL_JSON_DECLARE(zel::auth::AuthDiscoveryData)
ZEL_JSON_DECLARE(zel::auth::AuthDiscoveryEnvelope)
ZEL_JSON_DECLARE(zel::auth::OidcEndpoints)
ZEL_JSON_DECLARE(zel::auth::DeviceAuth)
ZEL_JSON_DECLARE(zel::auth::TokenResponse)
ZEL_JSON_DECLARE(zel::auth::Err8628)
ZEL_JSON_DECLARE(zel::auth::IdTokenClaims)
