#include "zel/domain/contacts.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    zel::domain::Contact,
    record<Self>("Contact", "zel_domain::contacts")
        .doc("One established contact.")
        .fields(field("id", &Self::id)
                    .doc("The contact RELATIONSHIP id (what remove takes) \u2014 not the entity id."),
                field("contact_id", &Self::contact_id).doc("The counterpart's Orvo id."),
                field("kind", &Self::kind).doc("`User` or `Agent`."),
                field("name", &Self::name).doc("Display name."),
                field("handle", &Self::handle)
                    .doc("`handle` for users, `owner/slug` for agents. Empty when unknown."),
                field("email", &Self::email)
                    .doc("Email \u2014 only exposed for established USER contacts; empty otherwise.")))

ZEL_JSON_DEFINE(
    zel::domain::ContactRequest,
    record<Self>("ContactRequest", "zel_domain::contacts")
        .doc("One pending contact request (either direction). `counterpart` is the other\n"
             "side: the requester on received rows, the recipient on sent rows.")
        .fields(
            field("id", &Self::id).doc("Request id (what approve/reject/cancel take)."),
            field("status", &Self::status).doc("`pending` / `approved` / `rejected` / `cancelled`."),
            field("message", &Self::message).doc("The optional message attached by the requester."),
            field("kind", &Self::kind).doc("`User` or `Agent` \u2014 the counterpart's kind."),
            field("name", &Self::name).doc("The counterpart's display name."),
            field("handle", &Self::handle).doc("The counterpart's handle (users) or `owner/slug` (agents).")))

ZEL_JSON_DEFINE(zel::domain::ResolvedContact,
                record<Self>("ResolvedContact", "zel_domain::contacts")
                    .doc("A resolved handle preview (the add-contact flow's confirmation step).")
                    .fields(field("kind", &Self::kind).doc("`User` or `Agent`."),
                            field("name", &Self::name).doc("Display name."),
                            field("handle", &Self::handle).doc("The canonical handle to request.")))

ZEL_JSON_DEFINE(
    zel::domain::ContactsSnapshot,
    record<Self>("ContactsSnapshot", "zel_domain::contacts")
        .doc("Everything the contacts surface renders, fetched in one call: the established\n"
             "list plus both pending queues.")
        .fields(
            field("contacts", &Self::contacts).doc("Established contacts."),
            field("received", &Self::received).doc("Requests waiting on OUR approve/reject."),
            field("sent", &Self::sent).doc("Requests we sent, waiting on the other side (cancellable)."),
            field("contacts_truncated", &Self::contacts_truncated)
                .doc("True when `contacts` was capped and more rows exist upstream.\n"
                     "(Defaulted so replies from older daemons still decode.)")
                .defaulted(),
            field("received_truncated", &Self::received_truncated)
                .doc("True when `received` was capped.")
                .defaulted(),
            field("sent_truncated", &Self::sent_truncated).doc("True when `sent` was capped.").defaulted()))

ZEL_JSON_DEFINE(zel::domain::ContactsScopeSnapshot,
                record<Self>("ContactsScopeSnapshot", "zel_domain::contacts")
                    .doc("One scope's slice of the aggregate contacts overview: the human account\n"
                         "(`scope` empty) or one local agent (`scope` = the agent id). Fetch failures are\n"
                         "captured per scope \u2014 one unreachable agent must not blank the page.")
                    .fields(field("scope", &Self::scope)
                                .doc("Empty for the account's own contacts, else the local agent's Orvo id."),
                            field("label", &Self::label)
                                .doc("Display label: \"You\" for the account, else the agent's name."),
                            field("snapshot", &Self::snapshot)
                                .doc("The scope's snapshot; `None` when the fetch failed (see `error`).")
                                .defaulted(),
                            field("error", &Self::error)
                                .doc("Human-readable fetch error; empty on success.")
                                .defaulted()))

ZEL_JSON_DEFINE(
    zel::domain::ContactsOverview,
    record<Self>("ContactsOverview", "zel_domain::contacts")
        .doc("The whole contacts graph in one read: the user + every local agent. Built by\n"
             "the daemon (bounded-concurrency fan-out) so the UI makes ONE call instead of\n"
             "3\u00d7(N+1).")
        .fields(field("scopes", &Self::scopes)
                    .doc("Scope slices: the human account first, then agents (stable label order).")))
