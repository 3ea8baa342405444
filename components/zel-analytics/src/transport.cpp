#include "zel/analytics/transport.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <stop_token>
#include <thread>

#include <zlib.h>

#include "zel/analytics/log.hpp"
#include "zel/https/client.hpp"
#include "zel/json/codec.hpp"
#include "zel/json/writer.hpp"
#include "zel/platform/rfc3339.hpp"

namespace zel::analytics {

namespace {

constexpr std::string_view kTransportTarget = "zel_analytics::transport";

constexpr std::string_view kExceptionAllowed[] = {"arch",
                                                  "area",
                                                  "step",
                                                  "detail",
                                                  "surface",
                                                  "emitter",
                                                  "process",
                                                  "platform",
                                                  "component",
                                                  "mechanism",
                                                  "$insert_id",
                                                  "error_kind",
                                                  "app_version",
                                                  "error_class",
                                                  "$geoip_disable",
                                                  "$exception_list",
                                                  "$exception_level",
                                                  "contract_version",
                                                  "$exception_fingerprint",
                                                  "$process_person_profile"};

std::expected<std::string, std::string> gzip(std::string_view bytes) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::unexpected(std::string("could not start compression"));
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int done = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (done != Z_STREAM_END) return std::unexpected(std::string("could not compress the batch"));
  return out;
}

// Whether the endpoint is HTTPS, or plain HTTP on a loopback host (tests).
std::optional<bool> endpoint_kind_is_test(std::string_view endpoint) {
  if (endpoint.starts_with("https://")) return false;
  constexpr std::string_view plain = "http://";
  if (!endpoint.starts_with(plain)) return std::nullopt;
  std::string_view rest = endpoint.substr(plain.size());
  rest = rest.substr(0, rest.find_first_of("/?#"));
  std::string_view host = rest;
  if (rest.starts_with('['))
    host = rest.substr(0, rest.find(']') + 1);
  else
    host = rest.substr(0, rest.rfind(':'));
  if (host == "localhost" || host == "[::1]") return true;
  if (host.starts_with("127.") && host.find_first_not_of("0123456789.") == std::string_view::npos)
    return true;
  return std::nullopt;
}

} // namespace

bool is_allowed_property(std::string_view event_name, std::string_view key) {
  if (event_name == "$exception")
    return std::find(std::begin(kExceptionAllowed), std::end(kExceptionAllowed), key) !=
           std::end(kExceptionAllowed);
  if (key.empty() || !key.starts_with('$')) return true;
  return key == "$insert_id" || key == "$geoip_disable" || key == "$process_person_profile";
}

void before_send_filter(IngestEvent& event) {
  std::erase_if(event.properties,
                [&](const auto& entry) { return !is_allowed_property(event.event, entry.first); });
}

std::string batch_body(std::string_view api_key, const std::vector<IngestEvent>& events) {
  std::string out;
  json::Writer w(out);
  w.begin_object();
  w.key("api_key");
  w.string(api_key);
  w.key("batch");
  w.begin_array();
  for (const IngestEvent& e : events) {
    w.begin_object();
    w.key("event");
    w.string(e.event);
    w.key("distinct_id");
    w.string(e.distinct_id);
    w.key("uuid");
    w.string(e.uuid);
    w.key("timestamp");
    w.string(e.timestamp);
    w.key("properties");
    json::write(w, e.properties);
    w.end_object();
  }
  w.end_array();
  w.end_object();
  return out;
}

struct IngestionClient::State {
  std::string url;
  std::string api_key;
  BeforeSend before_send;
  OnError on_error;
  IngestionOptions options;

  std::mutex m;
  std::condition_variable changed;
  std::deque<IngestEvent> queue;
  std::uint64_t queued = 0;   // events ever accepted
  std::uint64_t resolved = 0; // events delivered or given up
  bool flush_wanted = false;
  bool stopping = false;
  bool stopped = false;
  std::stop_source cancel; // cuts a request short when shutdown runs out of time
  std::thread worker;

  void deliver(std::vector<IngestEvent> batch) {
    if (before_send)
      for (IngestEvent& e : batch)
        before_send(e);
    auto body = gzip(batch_body(api_key, batch));
    if (!body) {
      if (on_error) on_error(body.error());
      return;
    }
    https::Request request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", "application/json"}, {"Content-Encoding", "gzip"}};
    request.body = std::move(*body);
    https::Options fetch_options;
    fetch_options.timeout = options.request_timeout;
    fetch_options.allow_loopback_http = true;
    fetch_options.body_limit = 64 * 1024;
    auto backoff = options.retry_backoff;
    std::string last_error;
    for (int attempt = 1; attempt <= options.attempts; ++attempt) {
      auto reply = https::fetch(request, fetch_options, cancel.get_token());
      if (reply && reply->status >= 200 && reply->status < 300) return;
      if (reply)
        last_error = "ingestion service answered HTTP " + std::to_string(reply->status);
      else
        last_error = reply.error().message;
      const bool retry = !reply ? reply.error().kind != https::ErrorKind::Cancelled : reply->status >= 500;
      if (!retry || attempt == options.attempts) break;
      // Once shutdown has begun each batch gets one attempt: the process is on its way out.
      std::unique_lock lock(m);
      if (changed.wait_for(lock, backoff, [&] { return cancel.stop_requested() || stopping; })) break;
      backoff *= 2;
    }
    if (on_error) on_error(last_error);
  }

  void run() {
    std::unique_lock lock(m);
    for (;;) {
      changed.wait(lock, [&] { return !queue.empty() || stopping; });
      if (queue.empty() && stopping) break;
      // A short batch waits a little for company unless someone waits on it.
      if (queue.size() < options.batch_size && !flush_wanted && !stopping)
        changed.wait_for(lock, options.linger,
                         [&] { return queue.size() >= options.batch_size || flush_wanted || stopping; });
      std::vector<IngestEvent> batch;
      while (!queue.empty() && batch.size() < options.batch_size) {
        batch.push_back(std::move(queue.front()));
        queue.pop_front();
      }
      const std::size_t count = batch.size();
      lock.unlock();
      if (!cancel.stop_requested()) deliver(std::move(batch));
      lock.lock();
      resolved += count;
      if (queue.empty()) flush_wanted = false;
      changed.notify_all();
    }
    stopped = true;
    changed.notify_all();
  }
};

IngestionClient::IngestionClient(std::string endpoint, std::string api_key, BeforeSend before_send,
                                 OnError on_error, IngestionOptions options)
    : state_(std::make_shared<State>()) {
  while (endpoint.ends_with('/'))
    endpoint.pop_back();
  state_->url = endpoint + "/batch/";
  state_->api_key = std::move(api_key);
  state_->before_send = std::move(before_send);
  state_->on_error = std::move(on_error);
  state_->options = options;
  state_->worker = std::thread([state = state_.get()] { state->run(); });
}

IngestionClient::~IngestionClient() {
  shutdown();
  if (state_->worker.joinable()) state_->worker.join();
}

bool IngestionClient::enqueue(IngestEvent event) {
  std::lock_guard lock(state_->m);
  if (state_->stopping || state_->queue.size() >= state_->options.queue_limit) return false;
  state_->queue.push_back(std::move(event));
  ++state_->queued;
  state_->changed.notify_all();
  return true;
}

void IngestionClient::flush() {
  std::unique_lock lock(state_->m);
  const std::uint64_t target = state_->queued;
  state_->flush_wanted = true;
  state_->changed.notify_all();
  state_->changed.wait(lock, [&] { return state_->resolved >= target || state_->stopped; });
}

void IngestionClient::shutdown() {
  std::unique_lock lock(state_->m);
  if (state_->stopped || !state_->worker.joinable()) return;
  state_->stopping = true;
  state_->changed.notify_all();
  if (!state_->changed.wait_for(lock, state_->options.shutdown_limit, [&] { return state_->stopped; })) {
    // Out of time: drop what is left and cut the request in flight short.
    state_->queue.clear();
    state_->cancel.request_stop();
    state_->changed.notify_all();
  }
  lock.unlock();
  if (state_->worker.joinable() && state_->worker.get_id() != std::this_thread::get_id())
    state_->worker.join();
}

std::string_view compiled_project_key() {
  return ZEL_ANALYTICS_PROJECT_KEY;
}

PostHogTransportConfig default_transport_config(std::string project_key) {
  return {std::move(project_key), ZEL_ANALYTICS_ENDPOINT, true, {}};
}

std::expected<std::shared_ptr<PostHogTransport>, AnalyticsError>
PostHogTransport::create(PostHogTransportConfig config) {
  if (config.validate_project_key) {
    const std::string& key = config.project_key;
    const bool valid =
        key.size() > 4 && key.starts_with("phc_") && std::all_of(key.begin() + 4, key.end(), [](char c) {
          return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
    if (!valid) return std::unexpected(AnalyticsError::invalid_project_token());
  }
  const auto kind = endpoint_kind_is_test(config.endpoint);
  if (!kind) {
    if (config.endpoint.starts_with("http://")) return std::unexpected(AnalyticsError::test_endpoint());
    return std::unexpected(AnalyticsError::configure_client("the endpoint is not an https URL"));
  }
  auto client = std::make_shared<IngestionClient>(
      config.endpoint, config.project_key, before_send_filter,
      [](std::string_view) { analytics_debug(kTransportTarget, "PostHog analytics delivery failed"); },
      config.ingestion);
  return std::shared_ptr<PostHogTransport>(new PostHogTransport(std::move(client)));
}

std::expected<void, AnalyticsError> PostHogTransport::capture(const AnalyticsEvent& event) {
  std::lock_guard lock(admission_);
  if (shut_down_)
    return std::unexpected(AnalyticsError::sink_rejected("PostHog analytics transport is shut down"));
  auto timestamp = platform::format_rfc3339_millis(
      std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(event.occurred_at_ms)));
  if (!timestamp) return std::unexpected(AnalyticsError::encode_event("invalid event timestamp"));
  IngestEvent out{event.name, event.installation_id.text(), event.event_id.text(), std::move(*timestamp),
                  event.properties};
  client_->enqueue(std::move(out));
  return {};
}

void PostHogTransport::flush() {
  // The thread owns a reference, so the client outlives a flush that overruns.
  auto client = client_;
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  try {
    std::thread([client = std::move(client), done] {
      client->flush();
      done->set_value();
    }).detach();
  } catch (const std::system_error&) {
    return; // no thread, no flush: the delivery thread still sends in its own time
  }
  finished.wait_for(std::chrono::milliseconds(500));
}

void PostHogTransport::shutdown() {
  std::lock_guard lock(admission_);
  if (shut_down_) return;
  shut_down_ = true;
  client_->shutdown();
}

} // namespace zel::analytics
