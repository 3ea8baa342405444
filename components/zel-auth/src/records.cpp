#include "zel/auth/records.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(zel::auth::AuthDiscoveryZel,
                record<Self>("AuthDiscoveryZel", "zel_auth").fields(field("client_id", &Self::client_id)))

ZEL_JSON_DEFINE(zel::auth::AuthDiscoveryApps,
                record<Self>("AuthDiscoveryApps", "zel_auth").fields(field("zel", &Self::zel)))

ZEL_JSON_DEFINE(zel::auth::AuthDiscoveryData,
                record<Self>("AuthDiscoveryData", "zel_auth")
                    .fields(field("oidc_url", &Self::oidc_url), field("apps", &Self::apps)))

ZEL_JSON_DEFINE(zel::auth::AuthDiscoveryEnvelope,
                record<Self>("AuthDiscoveryEnvelope", "zel_auth").fields(field("data", &Self::data)))

ZEL_JSON_DEFINE(
    zel::auth::OidcEndpoints,
    record<Self>("OidcEndpoints", "zel_auth")
        .fields(field("authorization_endpoint", &Self::authorization_endpoint),
                field("token_endpoint", &Self::token_endpoint),
                field("device_authorization_endpoint", &Self::device_authorization_endpoint).defaulted()))

ZEL_JSON_DEFINE(zel::auth::DeviceAuth,
                record<Self>("DeviceAuth", "zel_auth")
                    .fields(field("device_code", &Self::device_code), field("user_code", &Self::user_code),
                            field("verification_uri", &Self::verification_uri),
                            field("interval", &Self::interval).defaulted(),
                            field("expires_in", &Self::expires_in).defaulted()))

ZEL_JSON_DEFINE(zel::auth::TokenResponse,
                record<Self>("TokenResponse", "zel_auth")
                    .fields(field("access_token", &Self::access_token).defaulted(),
                            field("refresh_token", &Self::refresh_token).defaulted(),
                            field("id_token", &Self::id_token).defaulted(),
                            field("expires_in", &Self::expires_in).defaulted()))

ZEL_JSON_DEFINE(zel::auth::Err8628,
                record<Self>("Err8628", "zel_auth").fields(field("error", &Self::error).defaulted()))

ZEL_JSON_DEFINE(zel::auth::IdTokenClaims,
                record<Self>("IdTokenClaims", "zel_auth")
                    .fields(field("sub", &Self::sub).defaulted(), field("email", &Self::email).defaulted(),
                            field("given_name", &Self::given_name).defaulted(),
                            field("family_name", &Self::family_name).defaulted(),
                            field("preferred_username", &Self::preferred_username).defaulted()))
