#include "zel/contract/kickoff.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;
using zel::contract::DeliveryState;

ZEL_JSON_DEFINE(
    DeliveryState,
    unit_enum<DeliveryState>("DeliveryState", "zel_contract")
        .doc("How far a kickoff's message got toward the agent, read from the session\n"
             "registry (doc 22/42 machinery — kickoff never invents a binding path).")
        .rename_all(Rename::Lowercase)
        .variants(variant(DeliveryState::Bound, "Bound")
                      .doc("A host session owns the room — the agent is receiving."),
                  variant(DeliveryState::Prompted, "Prompted")
                      .doc("The agent's worker is live with several windows; each got a one-time\n"
                           "\"attach --room\" prompt and the message waits until one binds."),
                  variant(DeliveryState::Waiting, "Waiting")
                      .doc("No session can receive right now (worker down or no live window) — the\n"
                           "message is queued in the room and drains when a session binds.")))

ZEL_JSON_DEFINE(
    zel::contract::KickoffOutcome,
    record<Self>("KickoffOutcome", "zel_contract")
        .doc("The result of [`Control::kickoff_work`] — everything the composer needs to\n"
             "link the room and report delivery honestly.")
        .fields(field("chat_id", &Self::chat_id).doc("The created room."),
                field("task_uid", &Self::task_uid).doc("The created board task's uid (`#N`)."),
                field("message_id", &Self::message_id).doc("The posted message's id."),
                field("delivery", &Self::delivery)
                    .doc("How far delivery got (best-effort snapshot; the UI refines via events).")))

// Never described: it does not reach the page.
ZEL_JSON_DEFINE(zel::contract::InviteOutcome,
                record<Self>("InviteOutcome", "zel_contract")
                    .fields(field("chat_id", &Self::chat_id), field("invitee_handle", &Self::invitee_handle),
                            field("host_session", &Self::host_session)))
