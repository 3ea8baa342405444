#include "zel/auth/flow.hpp"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/channel_error.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include "zel/auth/addresses.hpp"
#include "zel/auth/callback.hpp"
#include "zel/auth/pkce.hpp"
#include "zel/https/client.hpp"
#include "zel/url.hpp"
#include "zel/url_form.hpp"

namespace zel::auth {

namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;
using asio::use_awaitable;
using std::chrono::steady_clock;
using Signal = asio::experimental::concurrent_channel<void(boost::system::error_code)>;

namespace {

constexpr std::string_view kCancelled = "sign-in cancelled";
constexpr std::string_view kUnreachable =
    "couldn't reach the sign-in service \u2014 check your connection and try again";
constexpr std::string_view kDecodeFailure = "error decoding response body";
constexpr std::string_view kNoRefreshToken =
    "sign-in returned no refresh token \u2014 the server must grant `offline_access` for token sign-in; use "
    "--auth mint or --user-api-key instead";

std::mutex log_mutex;
std::function<void(LogLevel, std::string_view, LogFields)> log_hook;

void log(LogLevel level, std::string_view message, LogFields fields = {}) {
  std::function<void(LogLevel, std::string_view, LogFields)> hook;
  {
    std::lock_guard lock(log_mutex);
    hook = log_hook;
  }
  if (hook) hook(level, message, fields);
}

std::int64_t elapsed_ms(steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - since).count();
}

class RealClock final : public Clock {
public:
  time_point now() override { return steady_clock::now(); }
  asio::awaitable<void> sleep_until(time_point when) override {
    asio::steady_timer timer(co_await asio::this_coro::executor, when);
    boost::system::error_code ec;
    co_await timer.async_wait(asio::redirect_error(use_awaitable, ec));
  }
};

// Runs blocking work on a thread of its own and resumes the caller with its
// result. A cancelled caller (the race lost) stops the work through its token
// and still waits for it to return, so nothing outlives the attempt.
template <class R> asio::awaitable<R> off_thread(std::function<R(std::stop_token)> work) {
  auto initiate = [work = std::move(work)](auto handler) mutable {
    auto slot = asio::get_associated_cancellation_slot(handler);
    auto stop = std::make_shared<std::stop_source>();
    if (slot.is_connected()) slot.assign([stop](asio::cancellation_type) { stop->request_stop(); });
    // Tracked work: the caller's io_context keeps running until the result is back.
    auto executor =
        asio::prefer(asio::get_associated_executor(handler), asio::execution::outstanding_work.tracked);
    std::thread([work = std::move(work), handler = std::move(handler), stop, executor]() mutable {
      R result = work(stop->get_token());
      asio::post(executor, [handler = std::move(handler), result = std::move(result)]() mutable {
        std::move(handler)(std::move(result));
      });
    }).detach();
  };
  co_return co_await asio::async_initiate<const asio::use_awaitable_t<>, void(R)>(std::move(initiate),
                                                                                  use_awaitable);
}

using Reply = std::expected<zel::https::Response, zel::https::Error>;
using HeadHook = std::function<void(std::uint16_t status)>;

// One request under the sign-in client's rules: a new connection, 30 s for the
// whole request, redirects handed back, http allowed to this machine only. A
// step that judges a failed status alone gets the reply without its body.
asio::awaitable<Reply> send(zel::https::Request request, bool body_of_failures = false,
                            HeadHook on_head = {}) {
  zel::https::Options options;
  options.allow_loopback_http = true;
  options.skip_unsuccessful_body = !body_of_failures;
  if (on_head)
    options.on_head = [on_head](std::uint16_t status, const zel::https::Headers&) { on_head(status); };
  // Named outside the co_await: g++ 12 destroys lambda temporaries in it twice.
  std::function<Reply(std::stop_token)> work = [request = std::move(request),
                                                options = std::move(options)](std::stop_token stop) {
    return zel::https::fetch(request, options, stop);
  };
  co_return co_await off_thread<Reply>(std::move(work));
}

// A reply that came: its status, and its whole body or the client's
// description of why the body could not be collected.
struct Answer {
  std::uint16_t status = 0;
  std::expected<std::string, std::string> body;
};

// The answer, or the client's error when no reply came at all.
std::expected<Answer, zel::https::Error> answer_of(Reply reply) {
  if (reply) return Answer{reply->status, std::move(reply->body)};
  if (!reply.error().status) return std::unexpected(std::move(reply.error()));
  return Answer{*reply.error().status, std::unexpected(std::move(reply.error().message))};
}

zel::https::Request form_post(std::string url, const zel::url::FormPairs& pairs) {
  return {.method = "POST",
          .url = std::move(url),
          .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
          .body = zel::url::form_urlencode(pairs)};
}

bool success(std::uint16_t status) {
  return status >= 200 && status <= 299;
}

// The body read as `T`, or the client's description of the fault.
template <class T> std::expected<T, std::string> read_body(const Answer& answer) {
  if (!answer.body) return std::unexpected(answer.body.error());
  auto record = zel::json::from_text<T>(*answer.body);
  if (!record) return std::unexpected(std::string(kDecodeFailure));
  return std::move(*record);
}

asio::awaitable<bool> launch_browser(const FlowEnv& env, std::string url) {
  if (!env.open_browser) co_return false;
  std::function<bool(std::stop_token)> work = [open = env.open_browser,
                                               url = std::move(url)](std::stop_token) { return open(url); };
  co_return co_await off_thread<bool>(std::move(work));
}

// The token endpoint's successful reply, checked as each flow must.
std::expected<TokenResponse, std::string>
read_token_reply(const Answer& answer, std::string_view unexpected_prefix, std::string_view no_id_token) {
  auto token = read_body<TokenResponse>(answer);
  if (!token) return std::unexpected(std::string(unexpected_prefix) + token.error());
  if (token->id_token.empty()) return std::unexpected(std::string(no_id_token));
  return std::move(*token);
}

Attempt<TokenResponse> exchange_code(const OidcEndpoints& endpoints, std::string client_id, std::string code,
                                     std::string redirect_uri, std::string verifier) {
  // Built outside the co_await: g++ 12 miscompiles braced literals inside it.
  zel::url::FormPairs pairs;
  pairs.emplace_back("grant_type", "authorization_code");
  pairs.emplace_back("code", std::move(code));
  pairs.emplace_back("redirect_uri", std::move(redirect_uri));
  pairs.emplace_back("client_id", std::move(client_id));
  pairs.emplace_back("code_verifier", std::move(verifier));
  auto reply = answer_of(co_await send(form_post(endpoints.token_endpoint, pairs)));
  if (!reply)
    co_return std::unexpected(std::string("couldn't reach the sign-in service to finish signing in"));
  if (!success(reply->status)) {
    co_return std::unexpected("sign-in token exchange failed (HTTP " + std::to_string(reply->status) + ")");
  }
  co_return read_token_reply(*reply, "unexpected token response: ", "token response carried no id_token");
}

// The loopback responder: one connection at a time, one bounded read, one answer.
struct Responder : std::enable_shared_from_this<Responder> {
  explicit Responder(asio::strand<asio::any_io_executor> s) : strand(s), acceptor(s), signal(s, 1) {}
  asio::strand<asio::any_io_executor> strand;
  asio::ip::tcp::acceptor acceptor;
  std::optional<asio::ip::tcp::socket> connection;
  std::string expected_state;
  // Capacity 1; the flow takes at most one outcome.
  asio::experimental::concurrent_channel<void(boost::system::error_code, CallbackOutcome)> signal;

  // A browser's idle preconnect must not hold the responder: a read that
  // brings nothing within this time is closed unanswered.
  std::chrono::milliseconds read_limit{10'000};

  asio::awaitable<void> serve() {
    auto self = shared_from_this();
    for (;;) {
      boost::system::error_code ec;
      asio::ip::tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(use_awaitable, ec));
      if (ec == asio::error::would_block || ec == asio::error::try_again) continue;
      if (ec) break;
      connection.emplace(std::move(socket));
      std::array<char, 8192> buffer;
      asio::steady_timer limit(strand, read_limit);
      std::size_t got = 0;
      boost::system::error_code read_ec, limit_ec;
      auto read = co_await (
          connection->async_read_some(asio::buffer(buffer), asio::redirect_error(use_awaitable, read_ec)) ||
          limit.async_wait(asio::redirect_error(use_awaitable, limit_ec)));
      if (read.index() == 0 && !read_ec) got = std::get<0>(read);
      if (read.index() == 0 && got > 0) {
        CallbackAnswer answer = answer_sign_in_request(std::string_view(buffer.data(), got), expected_state);
        if (!answer.bytes.empty()) {
          co_await asio::async_write(*connection, asio::buffer(answer.bytes),
                                     asio::redirect_error(use_awaitable, ec));
        }
        if (!std::holds_alternative<std::monostate>(answer.outcome)) {
          signal.try_send(boost::system::error_code{}, std::move(answer.outcome));
        }
      }
      if (connection) connection->close(ec);
      connection.reset();
    }
    signal.close();
  }

  // Closes the listener and any connection; the responder ends at its next step.
  void release() {
    asio::post(strand, [self = shared_from_this()] {
      boost::system::error_code ec;
      self->acceptor.close(ec);
      if (self->connection) self->connection->close(ec);
      self->signal.close();
    });
  }
};

// Held while the flow waits and exchanges; every way out releases the listener.
struct LoopbackListener {
  std::string redirect_uri;
  std::shared_ptr<Responder> responder;
  ~LoopbackListener() {
    if (responder) responder->release();
  }
};

Attempt<TokenResponse> browser_flow(const SignInSettings& settings, const OidcEndpoints& endpoints,
                                    SignInProgressSink& sink, bool skip_browser_launch, const FlowEnv& env) {
  auto pkce = generate_pkce_pair();
  if (!pkce) co_return std::unexpected(pkce.error());
  auto state = random_url_token(16);
  if (!state) co_return std::unexpected(state.error());

  auto executor = co_await asio::this_coro::executor;
  auto responder = std::make_shared<Responder>(asio::make_strand(executor));
  boost::system::error_code ec;
  const asio::ip::tcp::endpoint loopback(asio::ip::address_v4::loopback(), 0);
  responder->acceptor.open(loopback.protocol(), ec);
  if (!ec) responder->acceptor.bind(loopback, ec);
  if (!ec) responder->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  asio::ip::tcp::endpoint local;
  if (!ec) local = responder->acceptor.local_endpoint(ec);
  if (ec) co_return std::unexpected("couldn't open a local sign-in listener: " + ec.message());
  responder->expected_state = *state;
  responder->read_limit = env.callback_read_limit;
  asio::co_spawn(responder->strand, responder->serve(), asio::detached);
  LoopbackListener listener{"http://127.0.0.1:" + std::to_string(local.port()) + "/callback", responder};

  const std::string& base = settings.register_url && !settings.register_url->empty()
                                ? *settings.register_url
                                : endpoints.authorization_endpoint;
  auto url = build_authorize_url(base, settings.client_id, settings.scopes, listener.redirect_uri, *state,
                                 pkce->challenge);
  if (!url) co_return std::unexpected(url.error());
  const bool opened =
      skip_browser_launch || !opens_in_browser_safely(*url) ? false : co_await launch_browser(env, *url);
  sink.report(progress::BrowserUrl{*url, opened});
  sink.report(progress::WaitingForBrowser{});

  const auto deadline = env.clock->now() + std::chrono::seconds(600);
  std::optional<CallbackOutcome> item;
  bool closed = false;
  // An outcome already queued wins over a deadline reached at the same moment.
  if (!responder->signal.try_receive([&](boost::system::error_code e, CallbackOutcome o) {
        if (e)
          closed = true;
        else
          item = std::move(o);
      })) {
    auto receive = [&]() -> asio::awaitable<void> {
      boost::system::error_code e;
      auto o = co_await responder->signal.async_receive(asio::redirect_error(use_awaitable, e));
      // A receive cancelled by the deadline is not the responder ending.
      if (!e)
        item = std::move(o);
      else if (e == asio::experimental::error::channel_closed)
        closed = true;
    };
    co_await (receive() || env.clock->sleep_until(deadline));
  }
  if (!item && !closed)
    co_return std::unexpected(std::string("timed out waiting for you to finish signing in"));
  if (!item) co_return std::unexpected(std::string("the local sign-in listener closed unexpectedly"));
  if (auto* failure = std::get_if<CallbackFailure>(&*item)) co_return std::unexpected(failure->text);
  auto& code = std::get<CallbackCode>(*item).code;
  co_return co_await exchange_code(endpoints, settings.client_id, std::move(code), listener.redirect_uri,
                                   std::move(pkce->verifier));
}

Attempt<TokenResponse> device_flow(const SignInSettings& settings, const OidcEndpoints& endpoints,
                                   SignInProgressSink& sink, bool skip_browser_launch, const FlowEnv& env) {
  if (!endpoints.device_authorization_endpoint || endpoints.device_authorization_endpoint->empty()) {
    co_return std::unexpected(std::string("this sign-in service doesn't support the device flow"));
  }
  zel::url::FormPairs start_pairs;
  start_pairs.emplace_back("client_id", settings.client_id);
  start_pairs.emplace_back("scope", settings.scopes);
  auto start = answer_of(co_await send(form_post(*endpoints.device_authorization_endpoint, start_pairs)));
  if (!start) co_return std::unexpected(std::string(kUnreachable));
  if (!success(start->status))
    co_return std::unexpected("device sign-in start failed (HTTP " + std::to_string(start->status) + ")");
  auto device = read_body<DeviceAuth>(*start);
  if (!device) co_return std::unexpected("unexpected device sign-in response: " + device.error());
  if (device->device_code.empty() || device->user_code.empty()) {
    co_return std::unexpected(std::string("device sign-in response missing device_code/user_code"));
  }
  const std::string link = device_verification_link(device->verification_uri, settings.client_id);
  sink.report(progress::DeviceCode{link, device->user_code});
  if (!skip_browser_launch && opens_in_browser_safely(link)) co_await launch_browser(env, link);
  sink.report(progress::WaitingForBrowser{});

  std::chrono::seconds interval(device->interval == 0 ? 5
                                                      : std::min<std::uint64_t>(device->interval, 1u << 30));
  const std::chrono::seconds lifetime(
      device->expires_in >= 1 && device->expires_in <= 599 ? device->expires_in : 600);
  const auto deadline = env.clock->now() + lifetime;
  for (;;) {
    if (env.clock->now() >= deadline)
      co_return std::unexpected(std::string("timed out waiting for you to finish signing in"));
    zel::url::FormPairs poll_pairs;
    poll_pairs.emplace_back("grant_type", "urn:ietf:params:oauth:grant-type:device_code");
    poll_pairs.emplace_back("device_code", device->device_code);
    poll_pairs.emplace_back("client_id", settings.client_id);
    // An unsuccessful poll says why in its body.
    auto poll = answer_of(co_await send(form_post(endpoints.token_endpoint, poll_pairs), true));
    if (!poll) co_return std::unexpected(std::string("couldn't reach the sign-in service while waiting"));
    if (success(poll->status)) {
      co_return read_token_reply(
          *poll, "unexpected device token response: ", "device token response carried no id_token");
    }
    auto error = read_body<Err8628>(*poll);
    const std::string code = error ? error->error : std::string();
    if (code == "slow_down") {
      interval += std::chrono::seconds(5);
    } else if (code != "authorization_pending") {
      if (code.empty())
        co_return std::unexpected("device sign-in poll failed (HTTP " + std::to_string(poll->status) + ")");
      co_return std::unexpected("device sign-in failed: " + code);
    }
    co_await env.clock->sleep_until(env.clock->now() + interval);
  }
}

} // namespace

struct CancellationToken::State {
  std::mutex mutex;
  bool triggered = false;
  // Channels living in the frames of pending wait()s. Closed and unregistered under the
  // mutex only, so a trigger from another thread never touches (or outlives) a channel
  // whose frame, and perhaps its io_context, is already gone.
  std::vector<Signal*> waiters;
};

CancellationToken::CancellationToken() : state_(std::make_shared<State>()) {}

void CancellationToken::trigger() const {
  std::lock_guard lock(state_->mutex);
  if (state_->triggered) return;
  state_->triggered = true;
  for (auto* waiter : state_->waiters)
    waiter->close();
  state_->waiters.clear();
}

bool CancellationToken::triggered() const {
  std::lock_guard lock(state_->mutex);
  return state_->triggered;
}

namespace {

// Takes a waiter's channel out of the token's list when its frame ends, however it ends.
struct WaiterRegistration {
  std::mutex& mutex;
  std::vector<Signal*>& waiters;
  Signal* waiter;
  ~WaiterRegistration() {
    std::lock_guard lock(mutex);
    std::erase(waiters, waiter);
  }
};

} // namespace

asio::awaitable<void> CancellationToken::wait() const {
  auto state = state_;
  Signal waiter(co_await asio::this_coro::executor, 0);
  {
    std::lock_guard lock(state->mutex);
    if (state->triggered) co_return;
    state->waiters.push_back(&waiter);
  }
  WaiterRegistration registration{state->mutex, state->waiters, &waiter};
  boost::system::error_code ec;
  // Ends when the channel is closed by trigger(), or when the race cancels the wait.
  co_await waiter.async_receive(asio::redirect_error(use_awaitable, ec));
}

Clock& real_clock() {
  static RealClock clock;
  return clock;
}

void set_auth_log(std::function<void(LogLevel, std::string_view, LogFields)> hook) {
  std::lock_guard lock(log_mutex);
  log_hook = std::move(hook);
}

bool is_remote_shell() {
  return std::getenv("SSH_CONNECTION") != nullptr || std::getenv("SSH_TTY") != nullptr;
}

Attempt<OidcEndpoints> discover_oidc(std::string issuer) {
  auto issuer_url = validate_oidc_issuer(issuer);
  if (!issuer_url) co_return std::unexpected(issuer_url.error());
  auto discovery = zel::url::Url::parse("/.well-known/openid-configuration", *issuer_url);
  if (!discovery) {
    co_return std::unexpected("could not build sign-in discovery URL: " +
                              std::string(zel::url::describe(discovery.error())));
  }
  log(LogLevel::Info, "sign-in: GET OIDC discovery");
  const auto started = steady_clock::now();
  zel::https::Request request;
  request.url = discovery->serialize();
  HeadHook on_head = [started](std::uint16_t status) {
    if (success(status)) {
      log(LogLevel::Info, "sign-in: OIDC discovery completed",
          {{"status", status}, {"elapsed_ms", elapsed_ms(started)}});
    } else {
      log(LogLevel::Warn, "sign-in: discovery failed",
          {{"status", status}, {"elapsed_ms", elapsed_ms(started)}});
    }
  };
  auto reply = answer_of(co_await send(std::move(request), false, std::move(on_head)));
  if (!reply) {
    log(LogLevel::Warn, "sign-in: discovery did not reach the server");
    co_return std::unexpected(std::string(kUnreachable));
  }
  if (!success(reply->status)) {
    co_return std::unexpected("sign-in service discovery failed (HTTP " + std::to_string(reply->status) +
                              ")");
  }
  auto endpoints = read_body<OidcEndpoints>(*reply);
  if (!endpoints) co_return std::unexpected("unexpected discovery response: " + endpoints.error());
  co_return validate_oidc_endpoints(*issuer_url, std::move(*endpoints));
}

Attempt<SignInSettings> discover_service_auth(std::string base_url) {
  auto base = validate_service_url(base_url, "Orvo server");
  if (!base) co_return std::unexpected(base.error());
  auto discovery = zel::url::Url::parse("/api/v1/auth/discovery", *base);
  if (!discovery) {
    co_return std::unexpected("could not build auth discovery URL: " +
                              std::string(zel::url::describe(discovery.error())));
  }
  log(LogLevel::Info, "sign-in: GET Orvo auth discovery");
  const auto started = steady_clock::now();
  zel::https::Request request;
  request.url = discovery->serialize();
  // Written for every reply as soon as its head is in, before its status is judged.
  HeadHook on_head = [started](std::uint16_t status) {
    log(LogLevel::Info, "sign-in: Orvo auth discovery completed",
        {{"status", status}, {"elapsed_ms", elapsed_ms(started)}});
  };
  auto reply = answer_of(co_await send(std::move(request), false, std::move(on_head)));
  if (!reply && reply.error().kind == zel::https::ErrorKind::Setup)
    co_return std::unexpected("could not configure auth discovery client: " + reply.error().message);
  if (!reply)
    co_return std::unexpected("couldn't reach Orvo authentication discovery: " + reply.error().message);
  if (reply->status == 404)
    co_return std::unexpected(std::string("this Orvo deployment does not support Zel sign-in"));
  if (reply->status == 503)
    co_return std::unexpected(std::string("this Orvo deployment has incomplete Zel sign-in configuration"));
  if (!success(reply->status)) {
    co_return std::unexpected("Orvo authentication discovery failed (HTTP " + std::to_string(reply->status) +
                              ")");
  }
  auto envelope = read_body<AuthDiscoveryEnvelope>(*reply);
  if (!envelope) co_return std::unexpected("unexpected Orvo auth discovery response: " + envelope.error());
  auto oidc = validate_service_url(envelope->data.oidc_url, "OIDC server");
  if (!oidc) co_return std::unexpected(oidc.error());
  std::string& client_id = envelope->data.apps.zel.client_id;
  if (client_id.size() > 512)
    co_return std::unexpected(std::string("Orvo auth discovery returned an invalid Zel client identifier"));
  co_return require_browser_settings(oidc->serialize(), std::move(client_id), std::string(kDefaultScopes),
                                     std::nullopt);
}

Attempt<SignInOutcome> run_sign_in_flow(SignInSettings settings, OidcEndpoints endpoints,
                                        SignInProgressSink& sink, bool skip_browser_launch, SignInMode mode,
                                        FlowEnv env) {
  const bool device = mode == SignInMode::Device || (mode == SignInMode::Auto && is_remote_shell());
  std::expected<TokenResponse, std::string> reply;
  if (device) {
    reply = co_await device_flow(settings, endpoints, sink, skip_browser_launch, env);
  } else {
    reply = co_await browser_flow(settings, endpoints, sink, skip_browser_launch, env);
  }
  if (!reply) co_return std::unexpected(reply.error());
  SignInTokens tokens = tokens_from_response(std::move(*reply), unix_now_secs());
  if (!tokens.refresh_token) co_return std::unexpected(std::string(kNoRefreshToken));
  auto identity = parse_id_token(tokens.id_token);
  if (!identity) co_return std::unexpected(identity.error());
  identity->issuer = settings.issuer;
  identity->client_id = settings.client_id;
  sink.report(progress::SignedIn{""});
  co_return SignInOutcome{std::move(tokens), std::move(settings.issuer), std::move(settings.client_id),
                          std::move(*identity)};
}

namespace {

// Passes progress on until the attempt's token is triggered: nothing follows a cancellation.
class CancellableSink final : public SignInProgressSink {
public:
  CancellableSink(SignInProgressSink& inner, CancellationToken cancel)
      : inner_(inner), cancel_(std::move(cancel)) {}
  void report(SignInProgress event) override {
    if (!cancel_.triggered()) inner_.report(std::move(event));
  }

private:
  SignInProgressSink& inner_;
  CancellationToken cancel_;
};

// The branch against the token; a token triggered by the end always wins.
Attempt<SignInOutcome> race(Attempt<SignInOutcome> branch, CancellationToken cancel) {
  if (cancel.triggered()) co_return std::unexpected(std::string(kCancelled));
  auto result = co_await (std::move(branch) || cancel.wait());
  if (cancel.triggered() || result.index() == 1) co_return std::unexpected(std::string(kCancelled));
  co_return std::move(std::get<0>(result));
}

Attempt<SignInOutcome> issuer_branch(SignInProgressSink& sink, bool skip_browser_launch, SignInMode mode,
                                     FlowEnv env) {
  auto settings = auth_settings_from_env();
  if (!settings) co_return std::unexpected(settings.error());
  auto endpoints = co_await discover_oidc(settings->issuer);
  if (!endpoints) co_return std::unexpected(endpoints.error());
  co_return co_await run_sign_in_flow(std::move(*settings), std::move(*endpoints), sink, skip_browser_launch,
                                      mode, std::move(env));
}

Attempt<SignInOutcome> service_branch(std::string base_url, SignInProgressSink& sink,
                                      bool skip_browser_launch, SignInMode mode, FlowEnv env) {
  auto settings = co_await discover_service_auth(std::move(base_url));
  if (!settings) co_return std::unexpected(settings.error());
  auto endpoints = co_await discover_oidc(settings->issuer);
  if (!endpoints) co_return std::unexpected(endpoints.error());
  co_return co_await run_sign_in_flow(std::move(*settings), std::move(*endpoints), sink, skip_browser_launch,
                                      mode, std::move(env));
}

} // namespace

Attempt<SignInOutcome> sign_in_with_issuer_cancellable(SignInProgressSink& sink, bool skip_browser_launch,
                                                       SignInMode mode, CancellationToken cancel,
                                                       FlowEnv env) {
  CancellableSink guarded(sink, cancel);
  co_return co_await race(issuer_branch(guarded, skip_browser_launch, mode, std::move(env)),
                          std::move(cancel));
}

Attempt<SignInOutcome> discover_service_auth_cancellable(std::string base_url, SignInProgressSink& sink,
                                                         bool skip_browser_launch, SignInMode mode,
                                                         CancellationToken cancel, FlowEnv env) {
  CancellableSink guarded(sink, cancel);
  co_return co_await race(
      service_branch(std::move(base_url), guarded, skip_browser_launch, mode, std::move(env)),
      std::move(cancel));
}

Attempt<SignInOutcome> browser_sign_in_cancellable(SignInProgressSink& sink, CancellationToken cancel,
                                                   FlowEnv env) {
  return sign_in_with_issuer_cancellable(sink, true, SignInMode::Browser, std::move(cancel), std::move(env));
}

Attempt<SignInOutcome> device_sign_in_cancellable(SignInProgressSink& sink, CancellationToken cancel,
                                                  FlowEnv env) {
  return sign_in_with_issuer_cancellable(sink, false, SignInMode::Device, std::move(cancel), std::move(env));
}

Attempt<SignInOutcome> service_browser_sign_in_cancellable(std::string base_url, SignInProgressSink& sink,
                                                           CancellationToken cancel, FlowEnv env) {
  return discover_service_auth_cancellable(std::move(base_url), sink, true, SignInMode::Browser,
                                           std::move(cancel), std::move(env));
}

Attempt<SignInOutcome> service_device_sign_in_cancellable(std::string base_url, SignInProgressSink& sink,
                                                          CancellationToken cancel, FlowEnv env) {
  return discover_service_auth_cancellable(std::move(base_url), sink, false, SignInMode::Device,
                                           std::move(cancel), std::move(env));
}

} // namespace zel::auth
