#include "zel/desktop/desktop_update/managed_status.hpp"

#include "zel/desktop/base/config_dir.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/desktop/core/managed_view.hpp"
#include "zel/desktop/desktop_update/eligibility.hpp"
#include "zel/domain/discovery.hpp"
#include "zel/ipc/commands.hpp"

namespace zel::desktop_update {

namespace {

using desktop::Core;
using desktop::Invoke;

managed_config::UpdateRing managed_ring(DesktopUpdateRing ring) {
  switch (ring) {
  case DesktopUpdateRing::Stable:
    return managed_config::UpdateRing::Stable;
  case DesktopUpdateRing::Beta:
    return managed_config::UpdateRing::Beta;
  case DesktopUpdateRing::Nightly:
    return managed_config::UpdateRing::Nightly;
  }
  return managed_config::UpdateRing::Stable;
}

// The user's own choices (the daemon's three sharing toggles and the stored
// update ring) enter beneath policy; a failed daemon call leaves the toggles
// unknown and their unlocked entries out.
boost::asio::awaitable<void> managed_settings_status(Core& core, Invoke call) {
  desktop::ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, "managed_settings_status");
  if (!state) co_return;
  auto discovery = co_await ipc::ipc_list_discovered(*state->client);
  managed_config::DesktopPreferenceInputs inputs;
  if (discovery) {
    inputs.discoverable = discovery->discoverable;
    inputs.share_room_titles = discovery->share_room_titles;
    inputs.share_cost = discovery->share_cost;
  }
  const auto config_dir = desktop::resolve_config_dir();
  if (auto ring = load_ring_state(config_dir)) inputs.update_ring = managed_ring(*ring);
  auto view = desktop::load_managed_settings_view(config_dir, inputs);
  if (!discovery) desktop::prune_discovery_settings_view(view);
  reply.resolve(desktop::managed_settings_status_to_json(view));
}

constexpr desktop::CommandEntry kManagedStatusCommands[] = {
    desktop::async_command("managed_settings_status", managed_settings_status),
};

} // namespace

desktop::CommandFamily managed_status_command_family() {
  return {kManagedStatusCommands, {}};
}

} // namespace zel::desktop_update
