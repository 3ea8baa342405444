#include "zel/desktop/desktop_update/engine.hpp"

#include <sys/stat.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <mutex>

#include <fmt/format.h>

#include "zel/desktop/base/atomic_file.hpp"
#include "zel/desktop/desktop_update/signature.hpp"
#include "zel/https/client.hpp"
#include "zel/json/tree.hpp"
#include "zel/platform/replace_file.hpp"
#include "zel/platform/rfc3339.hpp"
#include "zel/semver.hpp"
#include "zel/url.hpp"

namespace zel::desktop_update {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kManifestLimit = std::size_t{1} << 20;
constexpr std::uint64_t kPackageLimit = std::uint64_t{2} << 30;
constexpr int kRedirects = 5;
// The platform keys of each processor's package, preferred first. An image
// built for one processor does not run on another, so a processor without
// an entry gets no update at all.
struct PlatformTargets {
  std::string_view arch;
  std::array<std::string_view, 2> targets;
};
constexpr PlatformTargets kPlatformTargets[] = {
    {"x86_64", {"linux-x86_64-appimage", "linux-x86_64"}},
    {"aarch64", {"linux-aarch64-appimage", "linux-aarch64"}},
};

const PlatformTargets* targets_for(std::string_view arch) {
  for (const auto& entry : kPlatformTargets)
    if (entry.arch == arch) return &entry;
  return nullptr;
}

DesktopUpdateError check_failed(DesktopUpdateErrorCode code, std::string_view cause) {
  return {"Desktop updater check failed: " + std::string(cause), code};
}

https::Options network_options(const UpdateHost& host, std::size_t body_limit) {
  https::Options options;
  // Bytes keep arriving on a long download: the idle and connect limits
  // guard it, the overall limit only stops a transfer that never ends.
  options.timeout = std::chrono::hours(6);
  options.connect_timeout = host.limits.connect;
  options.idle_timeout = host.limits.idle;
  options.max_redirects = kRedirects;
  options.body_limit = body_limit;
  return options;
}

std::string fetch_failure_text(const https::Error& error) {
  return error.message;
}

const json::Value* member(const json::Value& object, std::string_view key) {
  const json::Value* found = object.find(key);
  return found && !found->is_null() ? found : nullptr;
}

} // namespace

std::optional<std::string> render_pub_date(std::string_view s) {
  auto read = platform::read_rfc3339(s);
  if (!read || read->fraction_digits > 9) return std::nullopt;
  // The fraction without its trailing zeros, at least one digit.
  std::string fraction = fmt::format("{:09}", read->fraction.count());
  while (fraction.size() > 1 && fraction.back() == '0')
    fraction.pop_back();
  const auto offset = read->offset.count();
  return fmt::format("{:04}-{:02}-{:02} {}:{:02}:{:02}.{} {}{:02}:{:02}:00",
                     static_cast<int>(read->date.year()), static_cast<unsigned>(read->date.month()),
                     static_cast<unsigned>(read->date.day()), read->hour.count(), read->minute.count(),
                     read->second.count(), fraction, offset < 0 ? '-' : '+', std::abs(offset) / 60,
                     std::abs(offset) % 60);
}

std::expected<std::optional<CheckedUpdate>, DesktopUpdateError>
check_for_desktop_update(const EligibleReady& ready, const UpdateHost& host, std::stop_token stop) {
  auto endpoint = url::Url::parse(ready.manifest_url);
  if (!endpoint)
    return std::unexpected(
        DesktopUpdateError{"Updater endpoint is invalid: " + std::string(url::describe(endpoint.error())),
                           DesktopUpdateErrorCode::ManifestInvalid});
  if (endpoint->scheme() != "https")
    return std::unexpected(check_failed(DesktopUpdateErrorCode::ManifestInvalid,
                                        "the update endpoint does not use a secure protocol"));

  auto reply = https::fetch({.url = endpoint->serialize()}, network_options(host, kManifestLimit), stop);
  // A failure of the fetch itself, a document over its cap included (the
  // body could not be read), is the download's.
  if (!reply)
    return std::unexpected(
        check_failed(DesktopUpdateErrorCode::DownloadFailed, fetch_failure_text(reply.error())));
  if (reply->status == 204) return std::nullopt;
  if (reply->status < 200 || reply->status > 299)
    return std::unexpected(check_failed(DesktopUpdateErrorCode::DesktopUpdateNotPublished,
                                        "the release document could not be fetched (status " +
                                            std::to_string(reply->status) + ")"));

  json::Value document;
  json::Error error;
  if (!json::parse_value(reply->body, document, error))
    return std::unexpected(check_failed(DesktopUpdateErrorCode::ManifestInvalid,
                                        "the release document is not JSON: " + error.text()));
  auto invalid = [](std::string what) {
    return std::unexpected(
        check_failed(DesktopUpdateErrorCode::ManifestInvalid, "the release document " + what));
  };
  if (!document.is_object()) return invalid("is not an object");
  const json::Value* version = member(document, "version");
  if (!version || !version->is_string()) return invalid("has no version");
  auto offered = parse_semver(version->as_string());
  auto current = parse_semver(host.build.version);
  if (!offered) return invalid("has a malformed version");
  const json::Value* notes = member(document, "notes");
  if (notes && !notes->is_string()) return invalid("has malformed notes");
  const json::Value* date = member(document, "pub_date");
  std::optional<std::string> pub_date;
  if (date) {
    if (!date->is_string() || !(pub_date = render_pub_date(date->as_string())))
      return invalid("has a malformed pub_date");
  }
  if (current && compare_semver(*offered, *current) <= 0) return std::nullopt;

  const PlatformTargets* machine = targets_for(host.build.arch);
  if (!machine)
    return std::unexpected(
        check_failed(DesktopUpdateErrorCode::Unsupported,
                     "the processor architecture " + host.build.arch + " is not supported"));
  const json::Value* platforms = member(document, "platforms");
  if (!platforms || !platforms->is_object()) return invalid("has no platforms");
  CheckedUpdate update{.version = version->as_string(),
                       .target = {},
                       .notes = notes ? std::optional(notes->as_string()) : std::nullopt,
                       .pub_date = pub_date,
                       .url = {},
                       .signature = {},
                       .public_key = ready.public_key};
  for (auto target : machine->targets) {
    const json::Value* entry = member(*platforms, target);
    if (!entry) continue;
    const json::Value* url = entry->is_object() ? member(*entry, "url") : nullptr;
    const json::Value* signature = entry->is_object() ? member(*entry, "signature") : nullptr;
    if (!url || !url->is_string() || !signature || !signature->is_string())
      return invalid("has a malformed entry for " + std::string(target));
    update.target = target;
    update.url = url->as_string();
    update.signature = signature->as_string();
    break;
  }
  if (update.target.empty())
    return std::unexpected(
        check_failed(DesktopUpdateErrorCode::DesktopUpdateNotPublished,
                     "the release document has no package for " + std::string(machine->targets.front())));
  return update;
}

std::expected<std::string, DesktopUpdateError> download_desktop_update(const CheckedUpdate& update,
                                                                       const ProgressSink& progress,
                                                                       const UpdateHost& host,
                                                                       std::stop_token stop) {
  auto failed = [](DesktopUpdateErrorCode code, std::string cause) {
    return std::unexpected(DesktopUpdateError{"Could not download the desktop update: " + cause, code});
  };
  std::mutex mutex; // the sink and the head callback may run on the client's thread
  bool started = false, success = false;
  std::uint64_t downloaded = 0;
  std::optional<std::uint64_t> length;
  std::string bytes;

  https::Options options = network_options(host, static_cast<std::size_t>(kPackageLimit));
  options.on_head = [&](std::uint16_t status, const https::Headers& headers) {
    std::lock_guard lock(mutex);
    success = status >= 200 && status <= 299;
    length.reset();
    const std::string text = https::header_value(headers, "Content-Length");
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) length = value;
    if (success && length && *length <= kPackageLimit) bytes.reserve(static_cast<std::size_t>(*length));
  };
  options.sink = [&](std::string_view chunk) -> std::expected<void, std::string> {
    std::lock_guard lock(mutex);
    if (!success) return {};
    if (length && bytes.size() + chunk.size() > *length)
      return std::unexpected(std::string("body is longer than its Content-Length"));
    bytes.append(chunk);
    if (!started) {
      progress(progress::DownloadStarted{length});
      started = true;
    }
    downloaded = downloaded > std::numeric_limits<std::uint64_t>::max() - chunk.size()
                     ? std::numeric_limits<std::uint64_t>::max()
                     : downloaded + chunk.size();
    progress(progress::DownloadProgress{downloaded, length});
    return {};
  };
  auto reply =
      https::fetch({.url = update.url, .headers = {{"Accept", "application/octet-stream"}}}, options, stop);
  if (!reply) return failed(DesktopUpdateErrorCode::DownloadFailed, fetch_failure_text(reply.error()));
  if (reply->status < 200 || reply->status > 299)
    return failed(DesktopUpdateErrorCode::DownloadFailed,
                  "Download request failed with status: " + std::to_string(reply->status));
  if (length && bytes.size() != *length)
    return failed(DesktopUpdateErrorCode::DownloadFailed, "body is shorter than its Content-Length");
  if (!started) progress(progress::DownloadStarted{std::nullopt});
  progress(progress::DownloadFinished{});
  if (auto verified = verify_minisign(bytes, update.signature, update.public_key); !verified)
    return failed(DesktopUpdateErrorCode::SignatureRejected, verified.error());
  return bytes;
}

std::expected<void, DesktopUpdateError> install_downloaded_update(const std::string& package,
                                                                  const UpdateHost& host) {
  auto failed = [](std::string cause) {
    return std::unexpected(DesktopUpdateError{"Could not apply the desktop update: " + cause,
                                              DesktopUpdateErrorCode::InstallFailed});
  };
  auto appimage = host.supervision.env ? host.supervision.env("APPIMAGE") : std::nullopt;
  if (!appimage || appimage->empty() || !fs::path(*appimage).is_absolute())
    return failed("APPIMAGE does not name the running AppImage");
  struct stat info {};
  if (::stat(appimage->c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return failed("the AppImage " + *appimage + " is not a regular file");
  auto replaced = platform::replace_file_contents(*appimage, package, ".zel-update-", ".tmp",
                                                  static_cast<mode_t>(info.st_mode & 07777));
  if (!replaced) {
    // After a failed directory sync the rename has happened and the new build
    // stands; the next start settles the marker as for any applied update.
    if (replaced.error().step == platform::ReplaceFailure::Step::SyncDirectory) return {};
    return failed("could not replace " + *appimage + ": " + desktop::os_error_text(replaced.error().code));
  }
  return {};
}

} // namespace zel::desktop_update
