#pragma once
// Showing a file in the file manager: selected, through the freedesktop
// file-manager interface (`org.freedesktop.FileManager1.ShowItems`) when one
// is offered on the session bus, else by opening the folder that holds it
// with the desktop's default handler. Blocks: callers use the blocking pool.

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace zel::platform {

// The session bus's address: $DBUS_SESSION_BUS_ADDRESS, else the socket
// `bus` in $XDG_RUNTIME_DIR when there is one; nothing without either (no bus
// is ever started for the asking).
std::optional<std::string> session_bus_address();

// Success once a file manager took the file, or the folder's opener
// succeeded (`open_with_desktop`); else the opener's failure.
std::expected<void, std::string>
reveal_in_file_manager(const std::filesystem::path& file,
                       std::chrono::milliseconds bus_patience = std::chrono::milliseconds(5000));

} // namespace zel::platform
