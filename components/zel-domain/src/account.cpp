#include "zel/domain/account.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

namespace {
bool empty_text(const std::string& s) {
  return s.empty();
}
constexpr std::string_view kIsEmpty = "String::is_empty";
} // namespace

ZEL_JSON_DEFINE(zel::domain::AccountIdentity,
                record<Self>("AccountIdentity", "zel_domain::account")
                    .doc("Non-secret identity metadata for the account that owns a local profile.\n"
                         "\n"
                         "This is deliberately not an auth token. It lets the desktop keep local data\n"
                         "after sign-out while refusing to silently attach that data to a different Orvo\n"
                         "account or install on the next sign-in.")
                    .fields(field("user_id", &Self::user_id)
                                .doc("Stable Orvo user id when available.")
                                .defaulted()
                                .skip_if(empty_text, kIsEmpty),
                            field("email", &Self::email)
                                .doc("User email for diagnostics/display. Not used as a secret.")
                                .defaulted()
                                .skip_if(empty_text, kIsEmpty),
                            field("first_name", &Self::first_name)
                                .doc("Given name for account display. Not used as a secret.")
                                .defaulted()
                                .skip_if(empty_text, kIsEmpty),
                            field("last_name", &Self::last_name)
                                .doc("Family name for account display. Not used as a secret.")
                                .defaulted()
                                .skip_if(empty_text, kIsEmpty),
                            field("handle", &Self::handle)
                                .doc("Public handle returned by keyless onboarding when available.")
                                .defaulted()
                                .skip_if(empty_text, kIsEmpty),
                            field("install_id", &Self::install_id)
                                .doc("Stable Orvo installation/org id when the platform exposes one.")
                                .defaulted()
                                .skip_if(empty_text, kIsEmpty),
                            field("issuer", &Self::issuer)
                                .doc("FusionAuth issuer used for the sign-in.")
                                .defaulted()
                                .skip_if(empty_text, kIsEmpty),
                            field("client_id", &Self::client_id)
                                .doc("OAuth public client id used for the sign-in.")
                                .defaulted()
                                .skip_if(empty_text, kIsEmpty)))

ZEL_JSON_DEFINE(
    zel::domain::AccountInfo,
    record<Self>("AccountInfo", "zel_domain::account")
        .doc("The **key-redacted** view of an account \u2014 the only account shape that crosses\n"
             "the wire or reaches the WebView. Carries the `base_url` so the UI can build\n"
             "\"open in Orvo\" links; never the user key.")
        .fields(field("profile", &Self::profile).doc("Profile name."),
                field("base_url", &Self::base_url).doc("Orvo base URL (used to derive browser links)."),
                field("signed_in", &Self::signed_in)
                    .doc("Whether a user credential is currently stored for this account."),
                field("identity", &Self::identity)
                    .doc("Non-secret identity marker for status/conflict UI.")
                    .defaulted()
                    .skip_if_none(),
                field("auth_kind", &Self::auth_kind)
                    .doc("How the account authenticates (doc 55 TJ-4): `api_key` or `oauth`. Lets the\n"
                         "CLI/desktop label \"signed in via Orvo ID\" vs \"api key\". `default`\n"
                         "\u21d2 `ApiKey` for back-compat.")
                    .defaulted(),
                field("auth_state", &Self::auth_state)
                    .doc("Live authentication state (doc 55 TJ-3): `AuthRequired` when an OAuth\n"
                         "account's session expired and the user must sign in again. `default`\n"
                         "\u21d2 `Active`, so an older client/daemon still deserializes.")
                    .defaulted()))
