// Which service server a sign-in or an account command is for, decided from
// the effective server of the managed settings; nothing is written here.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "zel/ipc/error.hpp"
#include "zel/managed_config/policy.hpp"

namespace zel::desktop {

enum class ServerSelection { Unchanged, Custom, Cloud };

struct SignInServerChoice {
  std::string profile;
  std::string base_url;
  ServerSelection selection = ServerSelection::Unchanged;
};

// True when the effective server comes from a deployment source (policy,
// managed-config.json or the on-premises server file).
bool server_base_url_is_managed(
    const std::filesystem::path& config_dir,
    const managed_config::MachinePolicy& policy = managed_config::MachinePolicy::system());

// The server an account command uses: always the effective one; any other
// server than it or the compiled service is refused.
std::expected<std::string, ipc::IpcError>
check_custom_base_url(std::string_view requested, const std::filesystem::path& config_dir,
                      const managed_config::MachinePolicy& policy = managed_config::MachinePolicy::system());

// The server choice of a sign-in for `profile` (already defaulted by the caller).
std::expected<SignInServerChoice, ipc::IpcError> check_managed_server_url(
    std::string profile, std::string_view requested, const std::filesystem::path& config_dir,
    const managed_config::MachinePolicy& policy = managed_config::MachinePolicy::system());

// The refusal for a daemon too old for sign-in (wire 0 or 1); nothing from 2 on.
std::optional<ipc::IpcError> old_background_service_notice(std::uint32_t wire);

} // namespace zel::desktop
