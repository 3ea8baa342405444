#include "zel/domain/credential.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(zel::domain::AuthKind,
                unit_enum<Self>("AuthKind", "zel_domain::credential")
                    .doc("How an account authenticates. Defaults to `ApiKey` so accounts stored\n"
                         "before this field existed read as API-key accounts.")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(Self::ApiKey, "ApiKey").doc("A durable Orvo user API key."),
                              variant(Self::Oauth, "Oauth")
                                  .doc("An OAuth session (FusionAuth): a Bearer access token renewed by the\n"
                                       "daemon with a refresh token it manages.")))

ZEL_JSON_DEFINE(
    zel::domain::AccountAuthState,
    unit_enum<Self>("AccountAuthState", "zel_domain::credential")
        .doc("Live authentication state of an account, derived at run time and never persisted.")
        .rename_all(Rename::SnakeCase)
        .variants(variant(Self::Active, "Active").doc("The credential is valid and renews normally."),
                  variant(Self::AuthRequired, "AuthRequired")
                      .doc("The refresh token was rejected; the account must sign in again."),
                  variant(Self::Superseded, "Superseded")
                      .doc("Another installation took over this connection; terminal like `AuthRequired`.")))
