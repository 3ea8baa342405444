#pragma once
// A scriptable stand-in for the daemon `zeld`, serving HTTP/1.1 on a Unix
// socket. It records every request and answers each route from a script.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zel::stub {

// The largest request body read, as the daemon takes it: a 32 MiB pasted file
// travels as base64 (4/3 of it) with a thumbnail beside it.
inline constexpr std::uint64_t kMaxRequestBody = 64ull * 1024 * 1024;

struct Reply {
  std::uint16_t status = 200;
  std::string body = "{}";
  std::chrono::milliseconds delay{0}; // before the reply head
  bool never_answer = false;          // hold the connection without a reply
  // Send the head (with the whole body's length) and this many body bytes, then close.
  std::optional<std::size_t> close_after{};
  // Streamed replies: the body is sent as these chunks, one write each.
  std::vector<std::string> chunks{};
  std::chrono::milliseconds chunk_interval{0};
  bool hold_open = false; // after the chunks, keep the stream open until stop
  // When the delay is over, the reply is this one's (made then: what it says is what holds then).
  std::function<Reply()> then{};
};

struct Request {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string header(std::string_view name) const;
};

class ZeldStub {
public:
  // Listens on `socket_path` and serves on a thread of its own: at once, or,
  // for a stand-in that sets up its routes first, once `open` is called
  // (a client that connects before waits in the backlog).
  enum class Serving { now, once_opened };
  explicit ZeldStub(std::filesystem::path socket_path, Serving serving = Serving::now);
  ~ZeldStub();
  ZeldStub(const ZeldStub&) = delete;
  ZeldStub& operator=(const ZeldStub&) = delete;

  // GET /v1/ping answers {"version":..,"wire":..}; without a wire the key is left out.
  void open();
  void set_ping(std::string version, std::optional<std::uint32_t> wire);
  // Scripts a route (matched on the path, any method). Unscripted routes get 404.
  void on(std::string route, Reply reply);
  // Answers requests before the script: a handler that gives nothing leaves
  // the request to the script (and to 404).
  using Handler = std::function<std::optional<Reply>(const Request&)>;
  void handle_with(Handler handler);
  // Serves GET /v1/events as a stream that stays open and carries every line
  // given to push_event from then on.
  void serve_live_events();
  void push_event(std::string line);
  // Lines each event stream starts with as it opens, before anything pushed
  // later (a daemon's account state, sent to each new subscriber).
  using Greeting = std::function<std::vector<std::string>()>;
  void greet_streams_with(Greeting greeting);
  // While held, the streams keep every line pushed; let go, they send them all
  // at once, as fast as the client reads (a daemon with a burst to send).
  void hold_events(bool held);
  // Event streams open now (a line pushed from here on reaches them).
  std::size_t live_subscribers() const;
  // Appends one JSON line {"method","path","body"} per request received to `file`.
  void record_to(std::filesystem::path file);

  std::vector<Request> requests() const;
  std::size_t request_count(std::string_view route) const;
  std::size_t open_connections() const;
  std::size_t max_open_connections() const;
  const std::filesystem::path& socket_path() const;

  // Stops serving and closes every connection (a daemon that dies).
  void stop();

  struct Impl;

private:
  std::shared_ptr<Impl> impl_;
};

} // namespace zel::stub
