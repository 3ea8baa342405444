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
        .doc(
            "The live authentication state of an account, surfaced to the CLI (`zel status`) and desktop\n"
            "(doc 55 TJ-3). Runtime-derived, **not persisted**: a daemon restart re-derives it from a fresh\n"
            "refresh attempt against the stored refresh token.")
        .rename_all(Rename::SnakeCase)
        .variants(
            variant(Self::Active, "Active")
                .doc("The credential is valid and renewing normally (also the state of every API-key\n"
                     "account \u2014 nothing to renew)."),
            variant(Self::AuthRequired, "AuthRequired")
                .doc("The refresh token was rejected (revoked/expired); the account must sign in again.\n"
                     "Human-API calls fail fast and the human WS reconnect loop is halted until a fresh\n"
                     "sign-in lands (doc 55 F9)."),
            variant(Self::Superseded, "Superseded")
                .doc(
                    "The server superseded this Zel's connection (another Zel took over / a connection\n"
                    "limit) and disconnected it (doc 55 TJ-5). Terminal like `AuthRequired` \u2014 surfaced\n"
                    "the same way and never a reconnect loop.")))
