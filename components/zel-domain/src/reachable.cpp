#include "zel/domain/reachable.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    zel::domain::AddablePeer,
    record<Self>("AddablePeer", "zel_domain::chat")
        .doc("An entity the human can add to a room (the Add-Participants picker), from\n"
             "`GET /me/peers` \u2014 an agent or user with the metadata the cards show. Already\n"
             "excludes the room's current members.")
        .fields(field("id", &Self::id)
                    .doc("Orvo identity UUID (User UUID or Agent ID) \u2014 the picker's identity key +\n"
                         "avatar seed (doc 35). The same string on the wire as before the field took\n"
                         "this type; only the type's name changed."),
                field("name", &Self::name), field("handle", &Self::handle),
                field("kind", &Self::kind).doc("`Agent` / `User`."),
                field("description", &Self::description).doc("Agent description (empty for users)."),
                field("tags", &Self::tags).doc("Agent tags (empty for users)."),
                field("is_external", &Self::is_external).doc("External (non-platform) agent."),
                field("listed_in_directory", &Self::listed_in_directory)
                    .doc("Listed in the public directory (\u2192 Global vs Personal visibility)."),
                field("is_contact", &Self::is_contact).doc("Already one of the human's contacts."),
                field("availability", &Self::availability)
                    .doc("Whether this candidate can actually be added, and why not (defaulted so an\n"
                         "older daemon's replies decode as available \u2014 today's behavior).")
                    .defaulted()))

ZEL_JSON_DEFINE(
    zel::domain::ReachablePeer,
    record<Self>("ReachablePeer", "zel_domain::discovery")
        .doc("One agent/user a peer can reach (`zel peers`).")
        .fields(field("id", &Self::id).doc("Orvo id of the reachable agent/user."),
                field("name", &Self::name).doc("Display name."),
                field("handle", &Self::handle).doc("Resolved `owner/handle`."),
                field("kind", &Self::kind).doc("`Agent` or `User`."),
                field("availability", &Self::availability)
                    .doc("Whether this identity can be added to a room, and why not (defaulted so\n"
                         "an older daemon's replies decode as available \u2014 today's behavior).")
                    .defaulted()))
