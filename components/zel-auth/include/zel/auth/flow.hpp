#pragma once
// One sign-in attempt on the asynchronous runtime: provider discovery, the
// browser flow (PKCE, loopback redirect) or the device flow, the code exchange,
// and the cancellable entry points the sign-in command calls.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include <boost/asio/awaitable.hpp>

#include "zel/auth/identity.hpp"
#include "zel/auth/records.hpp"
#include "zel/auth/settings.hpp"
#include "zel/domain/account.hpp"

namespace zel::auth {

enum class SignInMode { Auto, Browser, Device };

namespace progress {
struct BrowserUrl {
  std::string url;
  bool opened = false;
};
struct WaitingForBrowser {};
struct DeviceCode {
  std::string verification_url;
  std::string user_code;
};
struct Minting {};
struct SignedIn {
  std::string handle;
};
} // namespace progress

using SignInProgress = std::variant<progress::BrowserUrl, progress::WaitingForBrowser, progress::DeviceCode,
                                    progress::Minting, progress::SignedIn>;

class SignInProgressSink {
public:
  virtual ~SignInProgressSink() = default;
  virtual void report(SignInProgress event) = 0;
};

struct SignInOutcome {
  SignInTokens tokens;
  std::string issuer;
  std::string client_id;
  zel::domain::AccountIdentity identity;
};

template <class T> using Attempt = boost::asio::awaitable<std::expected<T, std::string>>;

// The time that waits and limits read; tests give one that runs in virtual time.
class Clock {
public:
  using time_point = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual time_point now() = 0;
  virtual boost::asio::awaitable<void> sleep_until(time_point when) = 0;
};
Clock& real_clock();

// What the flows reach outside themselves.
struct FlowEnv {
  Clock* clock = &real_clock();
  // Hands a page to the default browser; blocking; true when it was opened.
  std::function<bool(const std::string& url)> open_browser;
  // How long the loopback responder waits for a connection's request.
  std::chrono::milliseconds callback_read_limit{10'000};
};

// A cancellation signal shared by its copies: triggered once, asked at any time, awaited.
class CancellationToken {
public:
  CancellationToken();
  void trigger() const;
  bool triggered() const;
  // Completes when the token is triggered (at once if it already is).
  boost::asio::awaitable<void> wait() const;
  struct State;

private:
  std::shared_ptr<State> state_;
};

// Log lines of sign-in (target "zel_auth"); the desktop points this at its log.
enum class LogLevel { Info, Warn };
using LogFields = std::initializer_list<std::pair<std::string_view, std::int64_t>>;
void set_auth_log(std::function<void(LogLevel, std::string_view message, LogFields fields)> log);

bool is_remote_shell();

Attempt<OidcEndpoints> discover_oidc(std::string issuer);
Attempt<SignInSettings> discover_service_auth(std::string base_url);
Attempt<SignInOutcome> run_sign_in_flow(SignInSettings settings, OidcEndpoints endpoints,
                                        SignInProgressSink& sink, bool skip_browser_launch, SignInMode mode,
                                        FlowEnv env = {});

Attempt<SignInOutcome> sign_in_with_issuer_cancellable(SignInProgressSink& sink, bool skip_browser_launch,
                                                       SignInMode mode, CancellationToken cancel,
                                                       FlowEnv env = {});
Attempt<SignInOutcome> discover_service_auth_cancellable(std::string base_url, SignInProgressSink& sink,
                                                         bool skip_browser_launch, SignInMode mode,
                                                         CancellationToken cancel, FlowEnv env = {});
Attempt<SignInOutcome> browser_sign_in_cancellable(SignInProgressSink& sink, CancellationToken cancel,
                                                   FlowEnv env = {});
Attempt<SignInOutcome> device_sign_in_cancellable(SignInProgressSink& sink, CancellationToken cancel,
                                                  FlowEnv env = {});
Attempt<SignInOutcome> service_browser_sign_in_cancellable(std::string base_url, SignInProgressSink& sink,
                                                           CancellationToken cancel, FlowEnv env = {});
Attempt<SignInOutcome> service_device_sign_in_cancellable(std::string base_url, SignInProgressSink& sink,
                                                          CancellationToken cancel, FlowEnv env = {});

} // namespace zel::auth
