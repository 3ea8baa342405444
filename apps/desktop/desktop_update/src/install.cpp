#include "zel/desktop/desktop_update/install.hpp"

#include "log_fields.hpp"

#include <chrono>

#include "zel/desktop/desktop_update/handoff.hpp"
#include "zel/desktop/desktop_update/marker.hpp"
#include "zel/desktop/supervision/supervision_log.hpp"

namespace zel::desktop_update {

namespace fs = std::filesystem;
using desktop::LogLevel;

namespace {

constexpr std::string_view kInstall = "zel_desktop::desktop_update::install";

using Clock = std::chrono::steady_clock;

DesktopUpdateInstallResult error_result(const DesktopUpdateError& error) {
  return install::Error{error.code, error.message};
}

std::string_view outcome_name(const DesktopUpdateInstallResult& result) {
  static constexpr std::string_view kNames[] = {"noUpdate", "installed", "disabled", "unsupported", "error"};
  return kNames[result.index()];
}

} // namespace

namespace {

// The steps between taking the lock and answering.
boost::asio::awaitable<DesktopUpdateInstallResult> run_install(desktop::Runtime& runtime,
                                                               const fs::path& config_dir,
                                                               const UpdateHost& host,
                                                               const ProgressSink& progress) {
  const fs::path endpoint = config_dir / "zel.sock";
  const UpdaterEligibility eligibility = check_desktop_update_eligibility(config_dir, host);
  if (std::holds_alternative<EligibleDisabled>(eligibility)) co_return install::Disabled{};
  if (const auto* unsupported = std::get_if<EligibleUnsupported>(&eligibility))
    co_return install::Unsupported{unsupported->reason};
  const EligibleReady ready = std::get<EligibleReady>(eligibility);

  auto inspect = [&]() -> boost::asio::awaitable<std::expected<HandoffInspection, std::string>> {
    auto job = [=] { return inspect_update_handoff(ready.package_kind, config_dir, endpoint, host); };
    auto joined = co_await runtime.run_blocking(std::move(job));
    co_return desktop::with_join_prefix(std::move(joined),
                                        "desktop updater handoff inspection task failed: ");
  };
  auto first = co_await inspect();
  if (!first) co_return install::Error{DesktopUpdateErrorCode::HandoffFailed, first.error()};

  auto previous = read_update_transaction_file(config_dir);
  if (!previous)
    co_return install::Error{DesktopUpdateErrorCode::InstallFailed,
                             "A previous desktop update marker cannot be recovered safely: " +
                                 marker_error_text(previous.error()) +
                                 ". Restart zel or repair the marker before trying another update."};
  if (*previous)
    co_return install::Error{DesktopUpdateErrorCode::InstallFailed,
                             "A previous desktop update to " + (*previous)->target_version +
                                 " still requires recovery. Restart zel before trying another update."};

  progress(progress::Checking{});
  auto check_job = [=] { return check_for_desktop_update(ready, host); };
  auto checked = co_await runtime.run_blocking(std::move(check_job));
  if (!checked)
    co_return install::Error{DesktopUpdateErrorCode::DownloadFailed,
                             "Desktop updater check failed: " + checked.error()};
  if (!*checked) co_return error_result(checked->error());
  if (!**checked) co_return install::NoUpdate{};
  const CheckedUpdate update = ***checked;

  progress(progress::Preparing{});
  if (auto blocked = handoff_block_error(handoff_verdict_code(*first))) co_return error_result(*blocked);

  desktop::log_line(LogLevel::Info, kInstall, "desktop update download started",
                    {{"version", update.version},
                     {"target", update.target},
                     {"surface", std::string(wire_name(ready.surface))},
                     {"ring", std::string(wire_name(ready.ring))}});
  const auto download_start = Clock::now();
  auto download_job = [=] { return download_desktop_update(update, progress, host); };
  auto downloaded = co_await runtime.run_blocking(std::move(download_job));
  std::expected<std::string, DesktopUpdateError> package =
      downloaded
          ? std::move(*downloaded)
          : std::unexpected(DesktopUpdateError{"Could not download the desktop update: " + downloaded.error(),
                                               DesktopUpdateErrorCode::DownloadFailed});
  if (!package) {
    desktop::log_line(LogLevel::Warn, kInstall, "desktop update download failed",
                      {{"version", update.version},
                       {"code", std::string(code_name(package.error().code))},
                       {"elapsed_ms", ms_since(download_start)}});
    co_return error_result(package.error());
  }
  desktop::log_line(LogLevel::Info, kInstall, "desktop update download completed",
                    {{"version", update.version}, {"elapsed_ms", ms_since(download_start)}});
  progress(progress::Verified{});

  auto second = co_await inspect();
  if (!second) co_return install::Error{DesktopUpdateErrorCode::HandoffFailed, second.error()};
  const HandoffAction action = handoff_verdict_code(*second);
  if (auto blocked = handoff_block_error(action)) co_return error_result(*blocked);

  progress(progress::Snapshotting{});
  UpdateTransaction marker =
      new_update_transaction(update.version, ready.surface, ready.ring, snapshot_recovery(*second));
  if (auto written = write_update_transaction_marker(config_dir, marker); !written) {
    std::string text = written.error().text;
    if (written.error().committed) text += "; replacement committed but is not confirmed durable";
    co_return install::Error{DesktopUpdateErrorCode::HandoffFailed, text};
  }

  // From here on every failure puts the daemon back first.
  auto restore = [&](DesktopUpdateError failure) -> boost::asio::awaitable<DesktopUpdateInstallResult> {
    progress(progress::RollingBack{});
    auto restore_job = [=] { return recover_daemon_after_update(config_dir, endpoint, marker, host); };
    auto joined = co_await runtime.run_blocking(std::move(restore_job));
    auto restored = desktop::with_join_prefix(std::move(joined), "desktop updater restore task failed: ");
    std::expected<void, std::string> outcome =
        restored ? std::move(*restored) : std::unexpected(restored.error());
    if (!outcome)
      co_return install::Error{DesktopUpdateErrorCode::PreApplyRestoreFailed,
                               failure.message +
                                   "; the previous daemon state could not be restored: " + outcome.error()};
    if (auto cleared = clear_update_transaction_marker(config_dir); !cleared)
      desktop::log_line(LogLevel::Warn, kInstall, "desktop updater rollback could not clear marker",
                        {{"clear_error", cleared.error()}});
    co_return error_result(failure);
  };

  progress(progress::HandoffStopping{});
  const auto handoff_start = Clock::now();
  desktop::log_line(LogLevel::Info, kTransaction, "desktop update handoff started",
                    {{"action", action_name(action)}});
  auto handoff_job = [=]() mutable {
    auto result = apply_daemon_stop_outcome(config_dir, endpoint, action, marker, host);
    return std::pair(std::move(result), marker);
  };
  auto handed = co_await runtime.run_blocking(std::move(handoff_job));
  std::expected<void, DesktopUpdateError> handoff = std::unexpected(
      DesktopUpdateError{"desktop updater handoff task failed: " + (handed ? std::string() : handed.error()),
                         DesktopUpdateErrorCode::HandoffFailed});
  if (handed) {
    handoff = handed->first;
    marker = handed->second;
  }
  if (!handoff) {
    desktop::log_line(LogLevel::Error, kTransaction, "desktop update handoff failed",
                      {{"action", action_name(action)},
                       {"code", std::string(code_name(handoff.error().code))},
                       {"elapsed_ms", ms_since(handoff_start)}});
    co_return co_await restore(handoff.error());
  }
  desktop::log_line(LogLevel::Info, kTransaction, "desktop update handoff completed",
                    {{"action", action_name(action)}, {"elapsed_ms", ms_since(handoff_start)}});

  if (auto advanced = advance_to_apply_started(marker, config_dir); !advanced)
    co_return co_await restore({advanced.error(), DesktopUpdateErrorCode::HandoffFailed});

  progress(progress::Installing{});
  const std::string* bytes = &*package;
  auto apply_job = [bytes, host] { return install_downloaded_update(*bytes, host); };
  auto applied = co_await runtime.run_blocking(std::move(apply_job));
  std::expected<void, DesktopUpdateError> apply =
      applied ? *applied
              : std::unexpected(DesktopUpdateError{"Could not apply the desktop update: " + applied.error(),
                                                   DesktopUpdateErrorCode::InstallFailed});
  if (!apply) co_return co_await restore(apply.error());
  progress(progress::Relaunching{});
  co_return install::Installed{update.version};
}

} // namespace

boost::asio::awaitable<DesktopUpdateInstallResult>
desktop_update_install(desktop::Runtime& runtime, desktop::AsyncLock& lock, const fs::path& config_dir,
                       UpdateHost host, ProgressSink progress) {
  auto held = lock.try_lock();
  if (!held)
    co_return install::Error{DesktopUpdateErrorCode::AlreadyInstalling,
                             "A desktop update install is already running."};
  const auto start = Clock::now();
  desktop::log_line(LogLevel::Info, kInstall, "desktop update install started");
  DesktopUpdateInstallResult result = co_await run_install(runtime, config_dir, host, progress);
  if (const auto* error = std::get_if<install::Error>(&result))
    desktop::log_line(LogLevel::Error, kInstall, "desktop update install failed",
                      {{"code", std::string(code_name(error->code))}, {"elapsed_ms", ms_since(start)}});
  else
    desktop::log_line(LogLevel::Info, kInstall, "desktop update install completed",
                      {{"outcome", std::string(outcome_name(result))}, {"elapsed_ms", ms_since(start)}});
  co_return result;
}

} // namespace zel::desktop_update
