#include "zel/domain/discovery.hpp"

#include "number_override.hpp"
#include "zel/json/define.hpp"

using namespace zel::json;
using zel::domain::ActivityIdle;
using zel::domain::ActivityNotifying;
using zel::domain::ActivityThinking;
using zel::domain::ActivityTool;

ZEL_JSON_DEFINE(zel::domain::TaskCounts,
                record<Self>("TaskCounts", "zel_domain::discovery")
                    .doc("Volume of work, not its content. Derived from `WorkItem.status` counts.")
                    .fields(field("pending", &Self::pending).doc("Items not yet started."),
                            field("in_progress", &Self::in_progress).doc("Items currently in progress."),
                            field("completed", &Self::completed).doc("Items completed.")))

ZEL_JSON_DEFINE(
    zel::domain::AgentActivity,
    tagged_enum<Self>("AgentActivity", "zel_domain::discovery")
        .doc("Content-free projection of a live activity signal \u2014 the state, never the\n"
             "payload. Deliberately DROPS `prompt_preview`, `tool_input`, tool output, and the\n"
             "notification message: there is **no field** to carry work content, so nothing\n"
             "sensitive can leak onto the LAN by construction.")
        .tag("kind")
        .rename_all(Rename::SnakeCase)
        .variants(unit_variant<ActivityIdle>("Idle").doc("No live turn (or the last turn ended)."),
                  unit_variant<ActivityThinking>("Thinking")
                      .doc("A reasoning turn is running (prompt preview dropped)."),
                  struct_variant<ActivityTool>(
                      "Tool",
                      field("name", &ActivityTool::name).doc("The tool's name; never its input or output."))
                      .doc("A tool call is running \u2014 tool NAME only (e.g. `Bash`, `Edit`)."),
                  unit_variant<ActivityNotifying>("Notifying")
                      .doc("The agent raised a notification (message dropped).")))

ZEL_JSON_DEFINE(
    zel::domain::DiscoveredAgent,
    record<Self>("DiscoveredAgent", "zel_domain::discovery")
        .doc("A public projection of one agent for LAN discovery. Reuses [`PeerState`];\n"
             "omits cwd / pids / host sessions / keys. Keyed by the Orvo agent id so the same\n"
             "agent seen from two machines de-dupes to one. Exposes the activity *signal* and\n"
             "task *counts* \u2014 never task/prompt/tool content.")
        .fields(
            field("agent_id", &Self::agent_id).doc("Orvo agent id \u2014 the de-dup key across sources."),
            field("handle", &Self::handle).doc("Resolved `owner/handle` \u2014 the actionable identity."),
            field("name", &Self::name).doc("Agent identity name (e.g. `developer-xyqa`), not task content."),
            field("state", &Self::state).doc("Coarse connection state (reused enum)."),
            field("activity", &Self::activity).doc("Content-free live signal.").defaulted(),
            field("tasks", &Self::tasks)
                .doc("Counts by status only \u2014 no subjects or `active_form`.")
                .defaulted(),
            field("cost", &Self::cost)
                .doc("This agent's total USD spend, advertised only when the publisher opted into\n"
                     "sharing cost (see the domain's cost-sharing setting); `0.0` when\n"
                     "withheld/unknown.")
                .defaulted()))

ZEL_JSON_DEFINE(
    zel::domain::DiscoveredTeam,
    record<Self>("DiscoveredTeam", "zel_domain::discovery")
        .doc("A \"team\" = a shared room board an agent participates in. Projects only\n"
             "membership, not the board's contents. `title` is deliberately blank in v1 (a\n"
             "user-authored room name is content-class); member handles are public identities\n"
             "and safe.")
        .fields(field("chat_id", &Self::chat_id).doc("The shared room \u2014 the merge key across sources."),
                field("title", &Self::title)
                    .doc("Room title. Blank in v1 (content-gated for a later pairing tier).")
                    .defaulted(),
                field("members", &Self::members)
                    .doc("Participant `owner/handle`s (public identities).")
                    .defaulted(),
                field("tasks", &Self::tasks)
                    .doc("The room board's task volume by status \u2014 counts only, same content-free\n"
                         "class as [`DiscoveredAgent::tasks`] (never subjects or `active_form`). Powers\n"
                         "the manager's real progress rollup (not a members-proxy).")
                    .defaulted(),
                field("cost", &Self::cost)
                    .doc("The room's total USD spend (rolled up from the sessions bound to it),\n"
                         "advertised only when the publisher opted into sharing cost; `0.0` when\n"
                         "withheld/unknown.")
                    .defaulted()))

ZEL_JSON_DEFINE(
    zel::domain::DiscoveredUser,
    record<Self>("DiscoveredUser", "zel_domain::discovery")
        .doc("A Orvo USER discovered on the LAN, merged across every source (machine) that\n"
             "advertised them \u2014 what `list_discovered` returns and the UI renders. A user's\n"
             "agents can live on multiple machines; here they are one set.")
        .fields(
            field("user_id", &Self::user_id).doc("Orvo user id \u2014 the merge key."),
            field("owner_handle", &Self::owner_handle).doc("e.g. `john-doe`."),
            field("display_name", &Self::display_name).doc("Display name as advertised."),
            field("agents", &Self::agents).doc("Union across sources, de-duped by `agent_id`.").defaulted(),
            field("teams", &Self::teams).doc("Union across sources, de-duped by `chat_id`.").defaulted(),
            field("last_seen_ms", &Self::last_seen_ms)
                .doc("Max over sources; the user drops when all sources are gone.")
                .defaulted()
                .describe_as(zel::domain::detail::number),
            field("online", &Self::online)
                .doc("Local liveness verdict: true while at least one source is fresh, false once\n"
                     "every source has gone stale (no re-poll and no goodbye within the liveness\n"
                     "window), so the observer greys the user before evicting them instead of\n"
                     "waiting on the mDNS TTL. Per observer (a view of this daemon's sightings),\n"
                     "never advertised. Defaults to true so an older daemon's reply reads online.")
                .defaulted(+[] { return true; })))

ZEL_JSON_DEFINE(
    zel::domain::MulticastHealth,
    unit_enum<Self>("MulticastHealth", "zel_domain::discovery")
        .doc("Whether multicast actually works on the current network \u2014 the self-hear\n"
             "verdict (issue 179). While discoverable, this daemon browses the same service\n"
             "type it advertises, so its own announcement must echo back within moments;\n"
             "announcing fine but never hearing yourself is the signature of a network that\n"
             "swallows multicast (common on enterprise/guest Wi-Fi), which otherwise reads as\n"
             "a permanently-empty Nearby list.")
        .rename_all(Rename::Lowercase)
        .variants(
            variant(Self::Unknown, "Unknown")
                .doc("No verdict: discovery off, just announced (grace window), or a provider that\n"
                     "has no self-hear signal."),
            variant(Self::Ok, "Ok").doc("Our own announcement echoed back \u2014 multicast works here."),
            variant(Self::Blocked, "Blocked")
                .doc("Announced long enough ago and never heard ourselves \u2014 blocked.")))

ZEL_JSON_DEFINE(
    zel::domain::DiscoverySnapshot,
    record<Self>("DiscoverySnapshot", "zel_domain::discovery")
        .doc("The daemon's current discovery view: the authoritative toggle state plus the\n"
             "merged users. The toggle rides along so UIs render server state instead of\n"
             "inventing it.")
        .fields(field("discoverable", &Self::discoverable)
                    .doc("Whether this daemon is currently advertising + browsing."),
                field("users", &Self::users)
                    .doc("Everyone currently visible, merged across sources.")
                    .defaulted(),
                field("multicast", &Self::multicast)
                    .doc("The multicast self-hear verdict (issue 179); `unknown` when off/undecided.")
                    .defaulted(),
                field("share_room_titles", &Self::share_room_titles)
                    .doc("Whether this daemon advertises its own rooms' titles (default on, opt-out).\n"
                         "Reflects the persisted setting so the UI renders server truth.")
                    .defaulted(),
                field("share_cost", &Self::share_cost)
                    .doc("Whether this daemon advertises per-agent + per-room cost (default on,\n"
                         "opt-out). Reflects the persisted setting.")
                    .defaulted()))

ZEL_JSON_DEFINE(
    zel::domain::UserProfile,
    record<Self>("UserProfile", "zel_domain::discovery")
        .doc("The Orvo user an account authenticates as (`zel whoami`).")
        .fields(field("id", &Self::id).doc("Orvo user id."),
                field("email", &Self::email).doc("Email, if the account exposes one."),
                field("first_name", &Self::first_name).doc("Given name."),
                field("last_name", &Self::last_name).doc("Family name."),
                field("role", &Self::role).doc("Role label (e.g. `member`)."),
                field("handle", &Self::handle)
                    .doc("Public @handle \u2014 the identity people use to send connection requests.\n"
                         "Defaulted so a newer client still decodes an older daemon's reply.")
                    .defaulted()))
