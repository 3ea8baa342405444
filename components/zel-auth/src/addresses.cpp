#include "zel/auth/addresses.hpp"

namespace zel::auth {

using zel::url::Url;

namespace {

bool origin_without_path(const Url& url) {
  const std::string path = url.path();
  return path.empty() || path == "/";
}

std::string fault(zel::url::UrlError error) {
  return std::string(zel::url::describe(error));
}

} // namespace

bool opens_in_browser_safely(std::string_view link) {
  auto url = Url::parse(link);
  return url && (url->scheme() == "https" || (url->scheme() == "http" && is_loopback_host(url->host())));
}

std::expected<Url, std::string> validate_oidc_issuer(std::string_view issuer) {
  auto url = Url::parse(zel::url::trim_whitespace(issuer));
  if (!url) return std::unexpected("OIDC issuer is invalid: " + fault(url.error()));
  if (!url->has_host() || url->host().empty())
    return std::unexpected(std::string("OIDC issuer must include a host"));
  if (url->has_credentials()) return std::unexpected(std::string("OIDC issuer must not include credentials"));
  if (url->query() || url->fragment())
    return std::unexpected(std::string("OIDC issuer must not include a query or fragment"));
  if (!origin_without_path(*url))
    return std::unexpected(std::string("OIDC issuer must be an origin without a path"));
  if (!(url->scheme() == "https" || (url->scheme() == "http" && is_loopback_host(url->host())))) {
    return std::unexpected(std::string("OIDC issuer must use HTTPS"));
  }
  url->clear_path();
  return std::move(*url);
}

std::expected<Url, std::string> validate_service_url(std::string_view address, std::string_view label) {
  const std::string l(label);
  auto url = Url::parse(zel::url::trim_whitespace(address));
  if (!url) return std::unexpected(l + " URL is invalid: " + fault(url.error()));
  if (url->scheme() != "https") return std::unexpected(l + " URL must use HTTPS");
  if (!url->has_host() || url->host().empty()) return std::unexpected(l + " URL must include a host");
  if (url->has_credentials()) return std::unexpected(l + " URL must not include credentials");
  if (url->query() || url->fragment())
    return std::unexpected(l + " URL must not include a query or fragment");
  if (!origin_without_path(*url)) return std::unexpected(l + " URL must be an origin without a path");
  url->clear_path();
  return std::move(*url);
}

std::expected<std::string, std::string> validate_oidc_endpoint(const Url& issuer, std::string_view endpoint,
                                                               std::string_view name) {
  const std::string prefix = "OIDC " + std::string(name);
  auto url = Url::parse(zel::url::trim_whitespace(endpoint));
  if (!url) return std::unexpected(prefix + " endpoint is invalid: " + fault(url.error()));
  if (url->has_credentials()) return std::unexpected(prefix + " endpoint must not include credentials");
  if (url->fragment()) return std::unexpected(prefix + " endpoint must not include a fragment");
  const auto origin = url->origin();
  if (!origin || origin != issuer.origin())
    return std::unexpected(prefix + " endpoint must use the issuer origin");
  return url->serialize();
}

std::expected<OidcEndpoints, std::string> validate_oidc_endpoints(const Url& issuer,
                                                                  OidcEndpoints endpoints) {
  OidcEndpoints out;
  auto authorization = validate_oidc_endpoint(issuer, endpoints.authorization_endpoint, "authorization");
  if (!authorization) return std::unexpected(authorization.error());
  out.authorization_endpoint = std::move(*authorization);
  auto token = validate_oidc_endpoint(issuer, endpoints.token_endpoint, "token");
  if (!token) return std::unexpected(token.error());
  out.token_endpoint = std::move(*token);
  if (endpoints.device_authorization_endpoint) {
    auto device =
        validate_oidc_endpoint(issuer, *endpoints.device_authorization_endpoint, "device authorization");
    if (!device) return std::unexpected(device.error());
    out.device_authorization_endpoint = std::move(*device);
  }
  return out;
}

} // namespace zel::auth
