#pragma once
// Who signed in (from the ID token's claims, signature not examined: the token
// comes from the issuer's origin over verified TLS) and when the access token expires.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "zel/auth/records.hpp"
#include "zel/domain/account.hpp"

namespace zel::auth {

struct SignInTokens {
  std::string access_token;
  std::string id_token;
  std::optional<std::string> refresh_token;
  std::int64_t expires_at = 0;
};

// Strict base64url without padding; nothing for anything else.
std::optional<std::string> decode_base64url(std::string_view text);
std::expected<zel::domain::AccountIdentity, std::string> parse_id_token(std::string_view id_token);
SignInTokens tokens_from_response(TokenResponse response, std::int64_t now_secs);
std::int64_t unix_now_secs();

} // namespace zel::auth
