#pragma once
// The four settings of one sign-in, from the environment (with build defaults)
// or from the service's auth discovery, through one normalising step.

#include <expected>
#include <optional>
#include <string>

namespace zel::auth {

inline constexpr std::string_view kDefaultScopes = "openid email profile offline_access";

struct SignInSettings {
  std::string client_id;
  std::string issuer;
  std::string scopes;
  std::optional<std::string> register_url;
};

// The text without Unicode white space at both ends; nothing when nothing is left.
std::optional<std::string> trimmed_non_empty(std::string text);

std::expected<SignInSettings, std::string> require_browser_settings(std::string issuer, std::string client_id,
                                                                    std::string scopes,
                                                                    std::optional<std::string> register_url);

// ZEL_FUSIONAUTH_URL, ZEL_OAUTH_CLIENT_ID, ZEL_OAUTH_SCOPES, ZEL_OAUTH_REGISTER_URL.
std::expected<SignInSettings, std::string> auth_settings_from_env();

} // namespace zel::auth
