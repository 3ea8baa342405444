// The artifact store: storing through the daemon, which writes the store
// (listing and deleting are relayed commands); previewing stored files on the
// desktop, which only reads it. Every path from the page is confined before anything is read or sent.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "artifact_files.hpp"
#include "zel/contract/artifact_upload.hpp"
#include "zel/desktop/base/config_dir.hpp"
#include "zel/desktop/core/command_kit.hpp"
#include "zel/domain/artifact.hpp"
#include "zel/platform/file_manager.hpp"
#include "zel/platform/opener.hpp"
#include "zel/platform/utf8.hpp"

namespace zel::desktop {

namespace fs = std::filesystem;

namespace {

using client::Control;
using Text = std::string;

// The largest file the store takes, however it was given (picked, dropped or pasted).
constexpr std::uintmax_t kMaxUploadBytes = 32ull * 1024 * 1024;

// The bytes a base64 text carries: three in four characters, less one per padding '='.
std::uintmax_t base64_payload_size(std::string_view text) {
  const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  return text.size() / 4 * 3 - std::min(padding, text.size() / 4 * 3);
}

fs::path artifacts_root_dir() {
  return resolve_config_dir() / "cfg" / "artifacts";
}

// Why a file offered for the store is refused, as the composer shows it: by
// the file's name, the way its list of files names it, not by its path.
std::string attachment_refusal(std::string_view path, std::string_view why) {
  fs::path given(path);
  if (!given.has_filename()) given = given.parent_path(); // a folder given as "…/name/"
  std::string name = given.filename().string();
  if (name.empty()) name = std::string(path);
  return name + " can't be attached: " + std::string(why) + ".";
}

// A local file offered for the store: it must resolve to a regular file that
// the user picked in the native dialog this run, or one already in the store.
std::expected<fs::path, std::string> vet_artifact_source(const PickedFiles& picked, const fs::path& root,
                                                         std::string_view path) {
  std::error_code ec;
  const fs::path canonical = fs::canonical(fs::path(path), ec);
  if (ec == std::errc::no_such_file_or_directory)
    return std::unexpected(attachment_refusal(path, "it isn't there any more"));
  if (ec) return std::unexpected(attachment_refusal(path, "it can't be read (" + ec.message() + ")"));
  if (!fs::is_regular_file(fs::status(canonical, ec)))
    return std::unexpected(attachment_refusal(path, "it isn't a regular file"));
  const fs::path canonical_root = fs::canonical(root, ec);
  const bool in_store = !ec && lies_within(canonical, canonical_root);
  if (!in_store && !picked.contains(canonical))
    return std::unexpected(attachment_refusal(path, "it wasn't chosen in the file dialog"));
  return canonical;
}

boost::asio::awaitable<void> artifact_store(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = co_await core.state_for(reply, call.command);
  if (!state) co_return;
  auto args = read_args<Arg<"upload", contract::ArtifactUpload>>(reply, call.args_json, call.command);
  if (!args) co_return;
  auto& [upload] = *args;
  // The name goes as given: the daemon makes a safe file name of it.
  // The file and its thumbnail go to the store together, so both count against the limit.
  std::uintmax_t total = upload.thumb_b64 ? base64_payload_size(*upload.thumb_b64) : 0;
  if (const auto* pasted = std::get_if<domain::ArtifactBytes>(&upload.source))
    total += base64_payload_size(pasted->value);
  if (auto* file = std::get_if<domain::ArtifactPath>(&upload.source)) {
    auto vetted = vet_artifact_source(core.picked_files(), artifacts_root_dir(), file->value);
    if (!vetted) {
      reject_refusal(reply, std::move(vetted.error()));
      co_return;
    }
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(*vetted, ec);
    if (!ec) total += size;
    file->value = vetted->string(); // the daemon copies the file that was vetted
  }
  if (total > kMaxUploadBytes) {
    reject_refusal(reply, upload.name + " is larger than 32 MB");
    co_return;
  }
  co_await relay(reply, state->client->artifact_store(std::move(upload)));
}

// The store's folder, for the page's link classifier; reads no arguments.
boost::asio::awaitable<void> artifacts_root(Core&, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  resolve_value(reply, platform::utf8_lossy(artifacts_root_dir().string()));
  co_return;
}

boost::asio::awaitable<void> artifact_preview(Core&, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto args = read_args<Arg<"path", Text>>(reply, call.args_json, call.command);
  if (!args) co_return;
  const fs::path root = artifacts_root_dir();
  auto canonical = guard_artifact_path(root, std::get<0>(*args));
  if (!canonical) co_return reject_refusal(reply, std::move(canonical.error()));
  auto uri = read_artifact_preview(root, *canonical);
  // A preview that cannot be made is answered as the guard's refusals are, Invalid with its text:
  // callers take every reason for no preview alike.
  if (!uri) co_return reject_as(reply, ipc::IpcErrorKind::Invalid, std::move(uri.error()));
  resolve_value(reply, *uri);
}

// Hands a guarded stored file to the desktop's opener, or, to reveal it, to
// the file manager (which shows it selected, else opens its folder).
boost::asio::awaitable<void> open_stored(Core& core, Invoke call, bool reveal) {
  ReplyHandle reply(std::move(call.reply));
  auto args = read_args<Arg<"path", Text>>(reply, call.args_json, call.command);
  if (!args) co_return;
  auto canonical = guard_artifact_path(artifacts_root_dir(), std::get<0>(*args));
  if (!canonical) co_return reject_refusal(reply, std::move(canonical.error()));
  // A named local: a closure built inside the awaited expression is destroyed twice by g++ 12.
  auto open = [reveal, file = *canonical]() -> std::expected<void, std::string> {
    if (reveal) return platform::reveal_in_file_manager(file);
    return platform::open_with_desktop(platform::utf8_lossy(file.string()));
  };
  auto opened = co_await core.runtime().run_blocking(std::move(open));
  std::optional<std::string> failure;
  if (!opened)
    failure = "background task failed";
  else if (!*opened)
    failure = opened->error();
  if (failure)
    reject_internal(reply, call.command, std::move(*failure));
  else
    resolve_null(reply);
}

boost::asio::awaitable<void> open_artifact(Core& core, Invoke call) {
  return open_stored(core, std::move(call), false);
}
boost::asio::awaitable<void> reveal_artifact(Core& core, Invoke call) {
  return open_stored(core, std::move(call), true);
}

constexpr CommandEntry kArtifactCommands[] = {
    async_command("artifact_store", artifact_store),     argless_command("artifacts_root", artifacts_root),
    async_command("artifact_preview", artifact_preview), async_command("open_artifact", open_artifact),
    async_command("reveal_artifact", reveal_artifact),
};

} // namespace

std::span<const CommandEntry> artifact_commands() {
  return kArtifactCommands;
}

} // namespace zel::desktop
