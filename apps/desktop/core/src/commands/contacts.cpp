// The user's contacts, per scope (the account or one of its local agents).
// The daemon does all the work against the service.
#include "relay.hpp"
#include "zel/domain/contacts.hpp"

namespace zel::desktop {

namespace {

using client::Control;
using Text = std::string;

constexpr CommandEntry kContactCommands[] = {
    async_command("contacts", pass_through<&Control::contacts, Arg<"profile", Text>, Arg<"agentId", Text>>),
    async_command("contacts_overview", pass_through<&Control::contacts_overview, Arg<"profile", Text>>),
    async_command("contact_request_create",
                  pass_through<&Control::contact_request_create, Arg<"profile", Text>, Arg<"agentId", Text>,
                               Arg<"handle", Text>, Arg<"message", Text>>),
    async_command("contact_request_respond",
                  pass_through<&Control::contact_request_respond, Arg<"profile", Text>, Arg<"agentId", Text>,
                               Arg<"requestId", Text>, Arg<"action", Text>>),
    async_command("contact_remove", pass_through<&Control::contact_remove, Arg<"profile", Text>,
                                                 Arg<"agentId", Text>, Arg<"contactId", Text>>),
    async_command("contact_resolve",
                  pass_through<&Control::contact_resolve, Arg<"profile", Text>, Arg<"handle", Text>>),
};

}  // namespace

std::span<const CommandEntry> contact_commands() { return kContactCommands; }

}  // namespace zel::desktop
