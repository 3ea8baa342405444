#include "zel/auth/identity.hpp"

#include <chrono>
#include <limits>

#include "zel/auth/settings.hpp"

namespace zel::auth {

namespace {
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}
} // namespace

std::optional<std::string> decode_base64url(std::string_view text) {
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const int v = sextet(c);
    if (v < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xff);
    }
  }
  // The bits left over past the last whole byte must be zero.
  if (count > 0 && (bits & ((1u << count) - 1)) != 0) return std::nullopt;
  return out;
}

std::expected<zel::domain::AccountIdentity, std::string> parse_id_token(std::string_view id_token) {
  const std::string malformed = "sign-in returned a malformed id_token";
  const auto first = id_token.find('.');
  if (first == std::string_view::npos) return std::unexpected(malformed);
  std::string_view payload = id_token.substr(first + 1);
  payload = payload.substr(0, payload.find('.'));
  auto bytes = decode_base64url(payload);
  if (!bytes) return std::unexpected(malformed);
  auto claims = zel::json::from_text<IdTokenClaims>(*bytes);
  if (!claims) return std::unexpected(malformed);
  if (claims->sub.empty())
    return std::unexpected(std::string("sign-in returned an id_token with no user identity"));
  zel::domain::AccountIdentity identity;
  identity.user_id = std::move(claims->sub);
  identity.email = std::move(claims->email);
  identity.first_name = std::move(claims->given_name);
  identity.last_name = std::move(claims->family_name);
  identity.handle = std::move(claims->preferred_username);
  return identity;
}

SignInTokens tokens_from_response(TokenResponse response, std::int64_t now_secs) {
  SignInTokens tokens;
  tokens.access_token = std::move(response.access_token);
  tokens.id_token = std::move(response.id_token);
  tokens.refresh_token = trimmed_non_empty(std::move(response.refresh_token));
  const std::int64_t lifetime =
      response.expires_in == 0
          ? 300
          : static_cast<std::int64_t>(std::min<std::uint64_t>(response.expires_in, kMax));
  tokens.expires_at = now_secs > kMax - lifetime ? kMax : now_secs + lifetime;
  return tokens;
}

std::int64_t unix_now_secs() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return secs < 0 ? 0 : static_cast<std::int64_t>(secs);
}

} // namespace zel::auth
