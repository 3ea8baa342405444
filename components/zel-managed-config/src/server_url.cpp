#include "zel/managed_config/server_url.hpp"

#include "zel/json/writer.hpp"
#include "zel/managed_config/policy.hpp"
#include "zel/platform/replace_file.hpp"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zel::managed_config {

std::expected<url::Url, std::string> validate_server_url(std::string_view text) {
  auto url = url::Url::parse(url::trim_whitespace(text));
  if (!url) return std::unexpected(std::string(url::describe(url.error())));
  if (url->scheme() != "https") return std::unexpected("server URL must use HTTPS");
  if (!url->has_host()) return std::unexpected("server URL must include a host");
  if (url->has_credentials()) return std::unexpected("server URL must not include credentials");
  if (url->query() || url->fragment())
    return std::unexpected("server URL must not include a query or fragment");
  if (auto path = url->path(); path != "/" && !path.empty())
    return std::unexpected("server URL path must be `/`");
  url->clear_path();
  return *url;
}

std::filesystem::path onprem_server_file(const std::filesystem::path& config_dir) {
  return config_dir / "onprem" / "server.json";
}

std::optional<url::Url> read_onprem_server_url(const std::filesystem::path& config_dir) {
  auto layer = read_managed_layer_file(onprem_server_file(config_dir), ManagedConfigSource::LocalOnPrem);
  auto member = layer.values.find("server.base_url");
  if (member == layer.values.end() || !member->second.is_string()) return std::nullopt;
  auto url = validate_server_url(member->second.as_string());
  if (!url) return std::nullopt;
  return *url;
}

std::string OnPremServerError::text() const {
  switch (kind) {
  case Kind::InvalidUrl:
    return "invalid server URL: " + message;
  case Kind::Io:
    return "local server configuration I/O failed: " + message;
  case Kind::Serialization:
    return "local server configuration serialization failed: " + message;
  }
  return message;
}

namespace {

OnPremServerError io_error(const std::string& what, int error) {
  return {OnPremServerError::Kind::Io,
          what + ": " + std::error_code(error, std::generic_category()).message()};
}

// "onprem/server.lock", held exclusively for the life of the object.
class ServerLock {
public:
  static std::expected<ServerLock, OnPremServerError> take(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
      return std::unexpected(OnPremServerError{OnPremServerError::Kind::Io,
                                               "could not create " + folder.string() + ": " + ec.message()});
    auto path = folder / "server.lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return std::unexpected(io_error("could not open " + path.string(), errno));
    // Waits as long as another writer holds it; a signal only restarts the wait.
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      return std::unexpected(io_error("could not lock " + path.string(), error));
    }
    return ServerLock(fd);
  }
  ServerLock(ServerLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  ServerLock& operator=(ServerLock&&) = delete;
  ~ServerLock() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN); // a failure to release is ignored: closing releases too
    ::close(fd_);
  }

private:
  explicit ServerLock(int fd) : fd_(fd) {}
  int fd_;
};

std::optional<OnPremServerError> write_all(int fd, std::string_view bytes,
                                           const std::filesystem::path& path) {
  while (!bytes.empty()) {
    auto n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return io_error("could not write " + path.string(), errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

} // namespace

std::expected<url::Url, OnPremServerError> write_onprem_server_config(const std::filesystem::path& config_dir,
                                                                      std::string_view url_text) {
  auto url = validate_server_url(url_text);
  if (!url) return std::unexpected(OnPremServerError{OnPremServerError::Kind::InvalidUrl, url.error()});
  auto target = onprem_server_file(config_dir);
  auto lock = ServerLock::take(target.parent_path());
  if (!lock) return std::unexpected(lock.error());

  const auto serialised = url->serialize();
  if (auto current = read_onprem_server_url(config_dir); current && current->serialize() == serialised)
    return *url;

  std::string text;
  json::Writer writer(text, json::Writer::Style::Pretty);
  writer.begin_object();
  writer.key("server.base_url");
  writer.string(serialised);
  writer.end_object();
  text += '\n';

  // A fixed temporary name: a leftover of an earlier failed attempt is truncated
  // and reused; a link planted there is refused rather than followed.
  auto temporary = target;
  temporary += ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(io_error("could not create " + temporary.string(), errno));
  std::optional<OnPremServerError> failure = write_all(fd, text, temporary);
  if (!failure && ::fsync(fd) != 0) failure = io_error("could not flush " + temporary.string(), errno);
  if (!failure) {
    if (auto ec = platform::move_file_replace(temporary, target))
      failure = OnPremServerError{OnPremServerError::Kind::Io,
                                  "could not replace " + target.string() + ": " + ec.message()};
  }
  ::close(fd);
  if (failure) return std::unexpected(*failure);
  return *url;
}

std::expected<bool, OnPremServerError> clear_onprem_server_config(const std::filesystem::path& config_dir) {
  auto target = onprem_server_file(config_dir);
  auto lock = ServerLock::take(target.parent_path());
  if (!lock) return std::unexpected(lock.error());
  if (::unlink(target.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  return std::unexpected(io_error("could not remove " + target.string(), errno));
}

} // namespace zel::managed_config
