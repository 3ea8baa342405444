#include "zel/contract/target.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    zel::contract::Target,
    record<Self>("Target", "zel_contract")
        .doc("Addresses a peer: by `handle` if set (`--as owner/handle`; leading `@`\n"
             "tolerated), else `(profile, scope)`.")
        .fields(field("profile", &Self::profile).doc("Account profile."),
                field("scope", &Self::scope).doc("Local scope key."),
                field("handle", &Self::handle).doc("Resolved `owner/handle` (takes precedence when set).")))
