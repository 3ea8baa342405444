#pragma once
// Form checks of the addresses sign-in did not choose: the issuer, the
// service's base address and the provider's endpoints. No network.

#include <expected>
#include <string>
#include <string_view>

#include "zel/auth/records.hpp"
#include "zel/url.hpp"

namespace zel::auth {

using zel::url::is_loopback_host;
// Only web pages go to the browser: an absolute https URL, or http on this machine.
bool opens_in_browser_safely(std::string_view link);
// An https origin (http allowed on a loopback host), returned with the empty path.
std::expected<zel::url::Url, std::string> validate_oidc_issuer(std::string_view issuer);
// An https origin; errors begin with `label` ("Orvo server", "OIDC server").
std::expected<zel::url::Url, std::string> validate_service_url(std::string_view address,
                                                               std::string_view label);
// An absolute URL on the issuer's origin, returned serialised.
std::expected<std::string, std::string>
validate_oidc_endpoint(const zel::url::Url& issuer, std::string_view endpoint, std::string_view name);
std::expected<OidcEndpoints, std::string> validate_oidc_endpoints(const zel::url::Url& issuer,
                                                                  OidcEndpoints endpoints);

} // namespace zel::auth
