// The sign-in progress reporter and the opener it hands sign-in pages to.
#include <vector>

#include "sign_in_parts.hpp"
#include "zel/auth/addresses.hpp"
#include "zel/desktop/base/log.hpp"
#include "zel/desktop/records/command_records.hpp"
#include "zel/json/codec.hpp"
#include "zel/platform/opener.hpp"
#include "zel/secure_store/secure_store.hpp"

namespace zel::desktop {

namespace {

void emit_sign_in_event(Core& core, const SignInEvent& event) {
  core.events().emit(EventName::SignInEvent, json::to_compact_text(event));
}

// Opens the sign-in page and reports the outcome, unless the attempt ended meanwhile.
boost::asio::awaitable<void> open_sign_in_page(Core& core, std::string url, std::string attempt,
                                               client::CancelSignal signal) {
  std::optional<ipc::IpcError> failure;
  if (auth::opens_in_browser_safely(url)) {
    auto open = [url] { return open_with_opener(url); };
    auto joined = co_await core.runtime().run_blocking(std::move(open));
    failure = joined ? std::move(*joined) : ipc::IpcError::make(ipc::IpcErrorKind::Internal, joined.error());
  } else {
    failure = ipc::IpcError::make(ipc::IpcErrorKind::Invalid, "the sign-in page is not a web address");
  }
  if (failure) {
    log_warn(kCommandsTarget, "desktop sign-in browser open failed", {{"error", failure->display()}});
  } else {
    log_info(kCommandsTarget, "desktop sign-in browser opened");
  }
  if (signal.triggered()) co_return;
  emit_sign_in_event(core, sign_in_event::BrowserUrl{std::move(attempt), std::move(url), !failure});
}

} // namespace

std::optional<ipc::IpcError> open_with_opener(const std::string& url) {
  auto opened = platform::open_with_desktop(url);
  if (!opened) return ipc::IpcError::make(ipc::IpcErrorKind::Internal, opened.error());
  return std::nullopt;
}

SignInProgressReporter::SignInProgressReporter(Core& core, std::string attempt, client::CancelSignal signal)
    : core_(core), attempt_(std::move(attempt)), signal_(std::move(signal)) {}

void SignInProgressReporter::report(auth::SignInProgress progress) {
  if (signal_.triggered()) return;
  namespace p = auth::progress;
  std::visit(
      [&](auto& step) {
        using Step = std::decay_t<decltype(step)>;
        if constexpr (std::is_same_v<Step, p::BrowserUrl>) {
          emit_sign_in_event(core_, sign_in_event::BrowserUrl{attempt_, step.url, false});
          core_.runtime().spawn(open_sign_in_page(core_, std::move(step.url), attempt_, signal_));
        } else if constexpr (std::is_same_v<Step, p::WaitingForBrowser>) {
          emit_sign_in_event(core_, sign_in_event::WaitingForBrowser{attempt_});
        } else if constexpr (std::is_same_v<Step, p::DeviceCode>) {
          emit_sign_in_event(core_, sign_in_event::DeviceCode{attempt_, std::move(step.verification_url),
                                                              std::move(step.user_code)});
        } else if constexpr (std::is_same_v<Step, p::Minting>) {
          emit_sign_in_event(core_, sign_in_event::Minting{attempt_});
        } else {
          emit_sign_in_event(core_, sign_in_event::SignedIn{attempt_, std::move(step.handle)});
        }
      },
      progress);
}

void route_sign_in_logs() {
  auth::set_auth_log([](auth::LogLevel level, std::string_view message, auth::LogFields fields) {
    std::vector<LogField> written;
    for (const auto& [key, value] : fields)
      written.push_back({key, std::to_string(value)});
    const LogLevel desktop_level = level == auth::LogLevel::Warn ? LogLevel::Warn : LogLevel::Info;
    // The flows log at most two numbers (status, elapsed time) per line.
    switch (written.size()) {
    case 0:
      log(desktop_level, "zel_auth", message);
      break;
    case 1:
      log(desktop_level, "zel_auth", message, {written[0]});
      break;
    default:
      log(desktop_level, "zel_auth", message, {written[0], written[1]});
      break;
    }
  });
  secure_store::set_secure_store_log([](std::string_view message, std::string_view error) {
    log_warn("zel_secure_store", message, {{"error", std::string(error)}});
  });
}

} // namespace zel::desktop
