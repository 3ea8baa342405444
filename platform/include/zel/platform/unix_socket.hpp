#pragma once
// The daemon endpoint on Linux: an AF_UNIX stream socket standing in for the
// Windows named pipe. Plain POSIX calls; the asynchronous layers build on them.

#include "zel/platform/unique_fd.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace zel::platform {

// The address the socket is bound to: `socket_path` itself when it fits in
// sun_path, otherwise "zel-<32 hex digits>.sock" under $XDG_RUNTIME_DIR, the
// digits being the first 16 bytes of the SHA-256 of the socket's absolute,
// normalised parent directory. Fails with an actionable sentence when the
// path is too long and XDG_RUNTIME_DIR is not set.
std::expected<std::filesystem::path, std::string>
unix_socket_address(const std::filesystem::path& socket_path);

// Connects a non-blocking AF_UNIX stream socket the caller opened; the errors
// are those of connect_unix_once.
std::expected<void, std::error_code> connect_unix(int fd, const std::filesystem::path& address);

// One non-blocking connect. On success the socket is non-blocking and
// close-on-exec. EAGAIN means the listener's backlog is full (try again);
// ENOENT and ECONNREFUSED mean no daemon serves the address.
std::expected<UniqueFd, std::error_code> connect_unix_once(const std::filesystem::path& address);

// Refuses an address whose directory other users may write to (they could
// put their own socket in its place). The text says what to do.
std::expected<void, std::string> check_socket_directory(const std::filesystem::path& address);

// Refuses a connected socket whose peer runs as another user (SO_PEERCRED).
std::expected<void, std::string> check_peer_is_same_user(int fd, const std::filesystem::path& address);

// Binds and listens on `address` (owner-only permissions). A stale socket
// file left by a dead server is replaced; anything else in the way is an error.
std::expected<UniqueFd, std::string> listen_unix(const std::filesystem::path& address, int backlog);

} // namespace zel::platform
