#pragma once
// The daemon endpoint's names. The Windows desktop derives a named-pipe name
// from the directory of `zel.sock`; the derivation stays here as pure
// functions (the daemon must reproduce it) even though on Linux the client
// connects to the socket file itself.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zel::client {

struct PathEnvironment {
  // Final path of an existing directory (links resolved, extended-length
  // prefix kept), or nothing when it cannot be opened.
  std::function<std::optional<std::string>(std::string_view dir)> canonicalize;
  // The process's current directory, or nothing when it cannot be read.
  std::function<std::optional<std::string>()> current_dir;
};

// The environment of this process. No Windows directory exists here, so
// canonicalisation always falls back to the lexical form.
PathEnvironment host_path_environment();

// The absolute, component-rebuilt parent directory of `endpoint` in Windows
// path syntax, ASCII-lowercased when asked.
std::string normalize_socket_path(std::string_view endpoint, bool lowercase, const PathEnvironment& env);

// "\\.\pipe\zel-" followed by the first 16 bytes of the SHA-256 of the
// lowercased normalised directory, as 32 lowercase hex digits.
std::string daemon_pipe_name(std::string_view endpoint, const PathEnvironment& env);

// "http://zeld" followed by the route.
std::string daemon_uri(std::string_view route);

} // namespace zel::client
