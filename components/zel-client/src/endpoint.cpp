#include "zel/client/endpoint.hpp"

#include <filesystem>
#include <vector>

#include "zel/platform/sha256.hpp"

namespace zel::client {

namespace {

enum class Kind { Prefix, Root, Cur, Parent, Normal };

struct Component {
  Kind kind;
  std::string text;
};

struct Parsed {
  std::string prefix; // empty when none
  bool verbatim = false;
  bool root = false;
  std::vector<Component> components; // after the prefix and root
};

bool is_sep(char c, bool verbatim) {
  return c == '\\' || (!verbatim && c == '/');
}

bool is_drive(std::string_view s) {
  return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// Length of the text up to the next separator.
std::size_t until_sep(std::string_view s, std::size_t from, bool verbatim) {
  std::size_t i = from;
  while (i < s.size() && !is_sep(s[i], verbatim))
    ++i;
  return i;
}

Parsed parse(std::string_view p) {
  Parsed out;
  std::size_t pos = 0;
  auto starts = [&](std::string_view head) { return p.substr(0, head.size()) == head; };
  if (starts("\\\\?\\")) {
    out.verbatim = true;
    std::size_t i = 4;
    if (p.substr(i, 4) == "UNC\\") {
      std::size_t server_end = until_sep(p, i + 4, true);
      std::size_t share_end = server_end < p.size() ? until_sep(p, server_end + 1, true) : server_end;
      pos = share_end;
    } else if (is_drive(p.substr(i))) {
      pos = i + 2;
    } else {
      pos = until_sep(p, i, true);
    }
  } else if (starts("\\\\.\\") || starts("//./")) {
    pos = until_sep(p, 4, false);
  } else if (p.size() >= 2 && is_sep(p[0], false) && is_sep(p[1], false)) {
    std::size_t server_end = until_sep(p, 2, false);
    std::size_t share_end = server_end < p.size() ? until_sep(p, server_end + 1, false) : server_end;
    pos = share_end;
    out.root = true; // a share always has a root
  } else if (is_drive(p)) {
    pos = 2;
  }
  out.prefix = std::string(p.substr(0, pos));
  if (pos < p.size() && is_sep(p[pos], out.verbatim)) {
    out.root = true;
    while (pos < p.size() && is_sep(p[pos], out.verbatim))
      ++pos;
  }
  bool first = true;
  while (pos < p.size()) {
    std::size_t end = until_sep(p, pos, out.verbatim);
    std::string_view part = p.substr(pos, end - pos);
    if (part == "." && !out.verbatim) {
      // Only a leading "." of a plain relative path is kept.
      if (first && out.prefix.empty() && !out.root) out.components.push_back({Kind::Cur, "."});
    } else if (part == "..") {
      out.components.push_back({Kind::Parent, ".."});
    } else if (!part.empty()) {
      out.components.push_back({Kind::Normal, std::string(part)});
    }
    first = false;
    pos = end;
    while (pos < p.size() && is_sep(p[pos], out.verbatim))
      ++pos;
  }
  return out;
}

std::string join(const Parsed& parsed) {
  std::string out = parsed.prefix;
  if (parsed.root) out += '\\';
  for (std::size_t i = 0; i < parsed.components.size(); ++i) {
    if (!out.empty() && out.back() != '\\' && !(out.size() == 2 && is_drive(out))) out += '\\';
    out += parsed.components[i].text;
  }
  return out;
}

// The path without its last component; nothing when there is none to remove.
std::optional<std::string> parent_of(std::string_view path) {
  Parsed parsed = parse(path);
  if (parsed.components.empty()) return std::nullopt;
  parsed.components.pop_back();
  return join(parsed);
}

std::string rebuild(const Parsed& parsed) {
  std::vector<Component> built;
  if (!parsed.prefix.empty()) built.push_back({Kind::Prefix, parsed.prefix});
  if (parsed.root) built.push_back({Kind::Root, "\\"});
  for (const auto& c : parsed.components) {
    switch (c.kind) {
    case Kind::Cur:
      break;
    case Kind::Parent:
      if (!built.empty() && built.back().kind == Kind::Normal) {
        built.pop_back();
      } else if (built.empty() || built.back().kind == Kind::Parent) {
        built.push_back(c);
      }
      break;
    default:
      built.push_back(c);
    }
  }
  std::string out;
  for (const auto& c : built) {
    if (c.kind == Kind::Root) {
      out += '\\';
      continue;
    }
    if (c.kind != Kind::Prefix && !out.empty() && out.back() != '\\' && !(out.size() == 2 && is_drive(out))) {
      out += '\\';
    }
    out += c.text;
  }
  return out;
}

} // namespace

PathEnvironment host_path_environment() {
  return {
      [](std::string_view) -> std::optional<std::string> { return std::nullopt; },
      []() -> std::optional<std::string> {
        std::error_code ec;
        auto cwd = std::filesystem::current_path(ec);
        if (ec) return std::nullopt;
        return cwd.string();
      },
  };
}

std::string normalize_socket_path(std::string_view endpoint, bool lowercase, const PathEnvironment& env) {
  const std::string dir = parent_of(endpoint).value_or(".");
  std::string absolute;
  if (auto canonical = env.canonicalize ? env.canonicalize(dir) : std::nullopt) {
    absolute = *canonical;
  } else {
    const Parsed parsed = parse(dir);
    if (!parsed.prefix.empty() && parsed.root) {
      absolute = dir;
    } else {
      std::string base = env.current_dir ? env.current_dir().value_or(".") : ".";
      if (!parsed.prefix.empty() || parsed.root) {
        absolute = dir; // carries its own prefix or root: replaces the base
      } else if (dir.empty()) {
        absolute = base;
      } else {
        absolute = base;
        if (!absolute.empty() && !is_sep(absolute.back(), false)) absolute += '\\';
        absolute += dir;
      }
    }
  }
  std::string out = rebuild(parse(absolute));
  if (lowercase) {
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

std::string daemon_pipe_name(std::string_view endpoint, const PathEnvironment& env) {
  const std::string normalized = normalize_socket_path(endpoint, true, env);
  return "\\\\.\\pipe\\zel-" + platform::hex_prefix(platform::sha256(normalized), 16);
}

std::string daemon_uri(std::string_view route) {
  return "http://zeld" + std::string(route);
}

} // namespace zel::client
