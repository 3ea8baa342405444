#include "zel/auth/settings.hpp"

#include <cstdlib>

#include "zel/url.hpp"

#ifndef ZEL_DEFAULT_OIDC_ISSUER
#error "ZEL_DEFAULT_OIDC_ISSUER is a build setting"
#endif
#ifndef ZEL_DEFAULT_OAUTH_CLIENT_ID
#error "ZEL_DEFAULT_OAUTH_CLIENT_ID is a build setting"
#endif

namespace zel::auth {

namespace {

bool valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > text.size()) return false;
    std::uint32_t cp = len == 1 ? c : c & (0x7f >> len);
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3f);
    }
    static constexpr std::uint32_t min[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < min[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += len;
  }
  return true;
}

// A variable that is unset or not valid Unicode counts as unset.
std::optional<std::string> env_text(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

} // namespace

std::optional<std::string> trimmed_non_empty(std::string text) {
  std::string_view trimmed = zel::url::trim_whitespace(text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::expected<SignInSettings, std::string> require_browser_settings(std::string issuer, std::string client_id,
                                                                    std::string scopes,
                                                                    std::optional<std::string> register_url) {
  auto issuer_text = trimmed_non_empty(std::move(issuer));
  if (!issuer_text)
    return std::unexpected(std::string("ZEL_FUSIONAUTH_URL is empty; cannot start browser sign-in"));
  auto client = trimmed_non_empty(std::move(client_id));
  if (!client)
    return std::unexpected(std::string("ZEL_OAUTH_CLIENT_ID is empty; cannot start browser sign-in"));
  auto scope_text = trimmed_non_empty(std::move(scopes));
  return SignInSettings{std::move(*client), std::move(*issuer_text),
                        scope_text ? std::move(*scope_text) : std::string(kDefaultScopes),
                        std::move(register_url)};
}

std::expected<SignInSettings, std::string> auth_settings_from_env() {
  std::string issuer = env_text("ZEL_FUSIONAUTH_URL").value_or(ZEL_DEFAULT_OIDC_ISSUER);
  std::string client_id = env_text("ZEL_OAUTH_CLIENT_ID").value_or(ZEL_DEFAULT_OAUTH_CLIENT_ID);
  std::string scopes = env_text("ZEL_OAUTH_SCOPES").value_or(std::string(kDefaultScopes));
  std::optional<std::string> register_url;
  if (auto value = env_text("ZEL_OAUTH_REGISTER_URL")) register_url = trimmed_non_empty(std::move(*value));
  return require_browser_settings(std::move(issuer), std::move(client_id), std::move(scopes),
                                  std::move(register_url));
}

} // namespace zel::auth
