#pragma once
// PKCE pair, random state and the two links sign-in shows or opens.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace zel::auth {

struct PkcePair {
  std::string verifier;  // 32 random bytes, base64url without padding
  std::string challenge; // base64url of SHA-256 of the verifier
};

std::string base64url(std::string_view bytes);
// `count` bytes from getrandom, base64url without padding.
std::expected<std::string, std::string> random_url_token(std::size_t count);
PkcePair pkce_pair_from_verifier(std::string verifier);
std::expected<PkcePair, std::string> generate_pkce_pair();

std::expected<std::string, std::string>
build_authorize_url(std::string_view base, std::string_view client_id, std::string_view scopes,
                    std::string_view redirect_uri, std::string_view state, std::string_view challenge);
// The verification address with `client_id` added, or the address unchanged when it is not a URL.
std::string device_verification_link(std::string_view verification_uri, std::string_view client_id);

} // namespace zel::auth
