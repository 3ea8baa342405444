#include "zel/platform/unix_socket.hpp"

#include "last_error.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fmt/format.h>

#include "zel/platform/sha256.hpp"

namespace zel::platform {

namespace fs = std::filesystem;
using detail::last_error;

namespace {

constexpr std::size_t kSunPathMax = sizeof(sockaddr_un{}.sun_path) - 1; // keep the terminator

bool fill_address(const fs::path& address, sockaddr_un& out) {
  const std::string& text = address.native();
  if (text.empty() || text.size() > kSunPathMax) return false;
  std::memset(&out, 0, sizeof out);
  out.sun_family = AF_UNIX;
  std::memcpy(out.sun_path, text.data(), text.size());
  return true;
}

} // namespace

std::expected<fs::path, std::string> unix_socket_address(const fs::path& socket_path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(socket_path, ec);
  if (ec) absolute = socket_path;
  absolute = absolute.lexically_normal();
  if (!absolute.native().empty() && absolute.native().size() <= kSunPathMax) return absolute;

  fs::path dir = absolute.parent_path();
  fs::path canonical = fs::weakly_canonical(dir, ec);
  if (!ec) dir = canonical;
  const std::string digits = hex_prefix(sha256(dir.native()), 16);
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  if (runtime_dir == nullptr || *runtime_dir == '\0') {
    return std::unexpected(
        fmt::format("the daemon socket path {} is too long for a Unix socket and XDG_RUNTIME_DIR is not set; "
                    "set XDG_RUNTIME_DIR or use a shorter configuration directory",
                    absolute.native()));
  }
  fs::path fallback = fs::path(runtime_dir) / ("zel-" + digits + ".sock");
  if (fallback.native().size() > kSunPathMax) {
    return std::unexpected(
        fmt::format("the daemon socket path {} and its fallback {} are too long for a Unix socket; "
                    "use a shorter configuration directory",
                    absolute.native(), fallback.native()));
  }
  return fallback;
}

std::expected<void, std::error_code> connect_unix(int fd, const fs::path& address) {
  sockaddr_un addr{};
  if (!fill_address(address, addr))
    return std::unexpected(std::make_error_code(std::errc::filename_too_long));
  // A non-blocking AF_UNIX connect completes at once or fails; a full backlog is EAGAIN.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
    return std::unexpected(last_error());
  return {};
}

std::expected<UniqueFd, std::error_code> connect_unix_once(const fs::path& address) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd) return std::unexpected(last_error());
  if (auto connected = connect_unix(fd.get(), address); !connected) return std::unexpected(connected.error());
  return fd;
}

std::expected<void, std::string> check_socket_directory(const fs::path& address) {
  fs::path dir = address.parent_path();
  if (dir.empty()) dir = ".";
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) {
    return {}; // nothing there yet: the connect itself reports the missing daemon
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return std::unexpected(fmt::format(
        "the daemon socket directory {} is writable by other users, so the socket in it cannot be trusted; "
        "run `chmod go-w {}` and start zeld again",
        dir.native(), dir.native()));
  }
  return {};
}

std::expected<void, std::string> check_peer_is_same_user(int fd, const fs::path& address) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
    return std::unexpected(fmt::format("cannot tell who serves the daemon socket {}: {}; restart zeld",
                                       address.native(), std::strerror(errno)));
  }
  static const uid_t self = ::getuid(); // fixed for the life of the process
  if (cred.uid != self) {
    return std::unexpected(fmt::format("the daemon socket {} is served by user id {}, not by you (user id "
                                       "{}); stop that process and start zeld "
                                       "as yourself",
                                       address.native(), cred.uid, self));
  }
  return {};
}

std::expected<UniqueFd, std::string> listen_unix(const fs::path& address, int backlog) {
  sockaddr_un addr{};
  if (!fill_address(address, addr)) {
    return std::unexpected(
        fmt::format("socket path {} does not fit a Unix socket address", address.native()));
  }
  struct stat st {};
  if (::lstat(address.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      return std::unexpected(fmt::format("{} exists and is not a socket; move it away", address.native()));
    }
    // A live server still answers; only a stale file is replaced.
    if (auto probe = connect_unix_once(address);
        probe || probe.error() == std::errc::resource_unavailable_try_again) {
      return std::unexpected(fmt::format("another server already listens on {}", address.native()));
    }
    ::unlink(address.c_str());
  }
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd) return std::unexpected(fmt::format("socket: {}", std::strerror(errno)));
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    return std::unexpected(fmt::format("bind {}: {}", address.native(), std::strerror(errno)));
  }
  // Owner-only before anyone can connect (connections wait for listen).
  if (::chmod(address.c_str(), 0600) != 0) {
    return std::unexpected(fmt::format("chmod {}: {}", address.native(), std::strerror(errno)));
  }
  if (::listen(fd.get(), backlog) != 0) {
    return std::unexpected(fmt::format("listen {}: {}", address.native(), std::strerror(errno)));
  }
  return fd;
}

} // namespace zel::platform
