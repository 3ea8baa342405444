#include "zel/domain/account.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

namespace {
bool empty_text(const std::string& s) { return s.empty(); }
constexpr std::string_view kIsEmpty = "String::is_empty";
}  // namespace

ZEL_JSON_DEFINE(
    zel::domain::AccountIdentity,
    record<Self>("AccountIdentity", "zel_domain::account")
        .doc("Non-secret identity of the account that owns a local profile. Not an\n"
             "authentication token: it keeps a profile's data from being attached to a\n"
             "different Orvo account or installation after sign-out.")
        .fields(field("user_id", &Self::user_id).doc("Stable Orvo user id, when available.").defaulted()
                    .skip_if(empty_text, kIsEmpty),
                field("email", &Self::email).doc("E-mail address, for diagnostics and display.").defaulted()
                    .skip_if(empty_text, kIsEmpty),
                field("first_name", &Self::first_name).doc("Given name, for display.").defaulted()
                    .skip_if(empty_text, kIsEmpty),
                field("last_name", &Self::last_name).doc("Family name, for display.").defaulted()
                    .skip_if(empty_text, kIsEmpty),
                field("handle", &Self::handle).doc("Public handle from keyless onboarding, when available.")
                    .defaulted().skip_if(empty_text, kIsEmpty),
                field("install_id", &Self::install_id)
                    .doc("Stable Orvo installation or organisation id, when exposed.").defaulted()
                    .skip_if(empty_text, kIsEmpty),
                field("issuer", &Self::issuer).doc("FusionAuth issuer used for sign-in.").defaulted()
                    .skip_if(empty_text, kIsEmpty),
                field("client_id", &Self::client_id).doc("OAuth public client id used for sign-in.").defaulted()
                    .skip_if(empty_text, kIsEmpty)))

ZEL_JSON_DEFINE(
    zel::domain::AccountInfo,
    record<Self>("AccountInfo", "zel_domain::account")
        .doc("Key-redacted view of an account: the only account shape that crosses the\n"
             "daemon's wire or reaches the page.")
        .fields(field("profile", &Self::profile).doc("Profile name."),
                field("base_url", &Self::base_url).doc("Orvo service base URL, used to derive browser links."),
                field("signed_in", &Self::signed_in).doc("Whether a user credential is currently stored."),
                field("identity", &Self::identity)
                    .doc("Non-secret identity marker for status and account-conflict displays.")
                    .defaulted()
                    .skip_if_none(),
                field("auth_kind", &Self::auth_kind).doc("How the account authenticates.").defaulted(),
                field("auth_state", &Self::auth_state)
                    .doc("Live authentication state; `AuthRequired` when the user must sign in again.")
                    .defaulted()))
