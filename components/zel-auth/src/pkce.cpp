#include "zel/auth/pkce.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "zel/platform/base64.hpp"
#include "zel/platform/sha256.hpp"
#include "zel/url_form.hpp"

namespace zel::auth {

std::string base64url(std::string_view bytes) {
  std::string text = zel::platform::base64_encode(bytes);
  while (!text.empty() && text.back() == '=')
    text.pop_back();
  for (char& c : text) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return text;
}

std::expected<std::string, std::string> random_url_token(std::size_t count) {
  if (count == 0) return std::string();
  std::string bytes(count, '\0');
  std::size_t filled = 0;
  while (filled < count) {
    const ssize_t got = ::getrandom(bytes.data() + filled, count - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(std::string("crypto randomness unavailable: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  return base64url(bytes);
}

PkcePair pkce_pair_from_verifier(std::string verifier) {
  const auto digest = zel::platform::sha256(verifier);
  std::string challenge =
      base64url(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
  return {std::move(verifier), std::move(challenge)};
}

std::expected<PkcePair, std::string> generate_pkce_pair() {
  auto verifier = random_url_token(32);
  if (!verifier) return std::unexpected(verifier.error());
  return pkce_pair_from_verifier(std::move(*verifier));
}

std::expected<std::string, std::string>
build_authorize_url(std::string_view base, std::string_view client_id, std::string_view scopes,
                    std::string_view redirect_uri, std::string_view state, std::string_view challenge) {
  auto url = zel::url::Url::parse(base);
  if (!url) return std::unexpected("bad authorize endpoint: " + std::string(zel::url::describe(url.error())));
  zel::url::append_query_pairs(*url, {{"response_type", "code"},
                                      {"client_id", std::string(client_id)},
                                      {"redirect_uri", std::string(redirect_uri)},
                                      {"scope", std::string(scopes)},
                                      {"state", std::string(state)},
                                      {"code_challenge", std::string(challenge)},
                                      {"code_challenge_method", "S256"}});
  return url->serialize();
}

std::string device_verification_link(std::string_view verification_uri, std::string_view client_id) {
  auto url = zel::url::Url::parse(verification_uri);
  if (!url) return std::string(verification_uri);
  zel::url::append_query_pairs(*url, {{"client_id", std::string(client_id)}});
  return url->serialize();
}

} // namespace zel::auth
