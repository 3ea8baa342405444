// Attaching a diagram file to a room's plan. The daemon reads, caches and
// watches plan files; the desktop only tests a diagram file that the page
// names before the daemon is pointed at it. The other plan commands are relayed.
#include <filesystem>
#include <system_error>

#include "zel/desktop/core/command_kit.hpp"
#include "zel/domain/plan.hpp"
#include "zel/json/error.hpp"
#include "zel/platform/utf8.hpp"

namespace zel::desktop {

namespace fs = std::filesystem;

namespace {

// The largest diagram file the desktop hands to the daemon.
constexpr std::uintmax_t kMaxDiagramBytes = 2097152;

using Text = std::string;

bool has_json_extension(const fs::path& file) {
  const std::string name = file.filename().string();
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string_view ext = std::string_view(name).substr(dot + 1);
  if (ext.size() != 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    char c = ext[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != "json"[i]) return false;
  }
  return true;
}

// The diagram file's canonical path, or why it is refused. Reads metadata only.
std::expected<fs::path, std::string> check_diagram_file(std::string_view path) {
  using json::msg::debug_quoted;
  std::error_code ec;
  fs::path resolved = fs::canonical(fs::path(path), ec);
  if (ec) return std::unexpected("cannot resolve diagram file " + debug_quoted(path) + ": " + ec.message());
  const auto status = fs::status(resolved, ec);
  if (ec) return std::unexpected("cannot read diagram file " + debug_quoted(path) + ": " + ec.message());
  if (!fs::is_regular_file(status))
    return std::unexpected("a diagram must be a regular file, got " + debug_quoted(path));
  const std::string shown = debug_quoted(platform::utf8_lossy(resolved.string()));
  if (!has_json_extension(resolved)) return std::unexpected("a diagram must be a .json file, got " + shown);
  const auto size = fs::file_size(resolved, ec);
  if (ec) return std::unexpected("cannot read diagram file " + debug_quoted(path) + ": " + ec.message());
  if (size > kMaxDiagramBytes)
    return std::unexpected("diagram file " + shown + " is too large (" + std::to_string(size) +
                           " bytes; max " + std::to_string(kMaxDiagramBytes) + ")");
  return resolved;
}

// The daemon is given the tested file's resolved path, never the page's text.
boost::asio::awaitable<void> set_diagram_from_path(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, call.command);
  if (!state) co_return;
  auto args = read_args<Arg<"profile", Text>, Arg<"chatId", Text>, Arg<"path", Text>, Arg<"label", Text>>(
      reply, call.args_json, call.command);
  if (!args) co_return;
  auto& [profile, chat_id, path, label] = *args;
  auto file = check_diagram_file(path);
  // Internal, as callers of this command have always been told of a file it will not take.
  if (!file) co_return reject_as(reply, ipc::IpcErrorKind::Internal, std::move(file.error()));
  const std::string source = platform::utf8_lossy(file->string());
  co_await relay(reply, state->client->set_diagram_file(std::move(profile), chat_id, source, label));
}

constexpr CommandEntry kPlanCommands[] = {
    async_command("set_diagram_from_path", set_diagram_from_path),
};

} // namespace

std::span<const CommandEntry> plan_commands() {
  return kPlanCommands;
}

} // namespace zel::desktop
