#pragma once
// Server base URL rules and the on-premises server file ("onprem/server.json"),
// whose writes and removals are serialised across processes by "onprem/server.lock".

#include "zel/url.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zel::managed_config {

// Trims, parses and checks a server URL: https, a host, no credentials, no
// query or fragment, path "/" or empty. Returns the URL with the path "/", or
// the first broken rule's message (the parser's own text when it does not parse).
std::expected<url::Url, std::string> validate_server_url(std::string_view text);

// The accepted URL in the on-premises server file; nothing for any problem.
// Takes no lock, creates nothing.
std::optional<url::Url> read_onprem_server_url(const std::filesystem::path& config_dir);

struct OnPremServerError {
  enum class Kind { InvalidUrl, Io, Serialization };
  Kind kind = Kind::Io;
  std::string message;

  // "invalid server URL: ...", "local server configuration I/O failed: ...",
  // "local server configuration serialization failed: ...".
  std::string text() const;
};

// Records the server (unchanged file when it already holds the same URL).
// Blocks while another process holds the lock: run it as blocking work.
std::expected<url::Url, OnPremServerError> write_onprem_server_config(const std::filesystem::path& config_dir,
                                                                      std::string_view url_text);

// Removes the server file: true when removed, false when there was none.
std::expected<bool, OnPremServerError> clear_onprem_server_config(const std::filesystem::path& config_dir);

// "onprem/server.json" inside the configuration directory.
std::filesystem::path onprem_server_file(const std::filesystem::path& config_dir);

} // namespace zel::managed_config
