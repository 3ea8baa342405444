/*
 * Runs an HTTP server on a Unix socket, on one background thread, and lets a test script its
 * replies from other threads. Each accepted connection becomes a coroutine that reads one request,
 * records it and writes one reply, or turns into a long-lived event stream. A reply is sought
 * first from the installed handler, then from the scripted routes, then from the built-in ping.
 * State shared between the test's threads and the server thread sits behind one non-recursive
 * mutex. Pushed events are posted to the server thread, which alone touches the streams' timers.
 */
#include "zeld_stub.hpp"

#include <atomic>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include "zel/json/writer.hpp"
#include "zel/platform/unix_socket.hpp"

namespace zel::stub {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using Socket = asio::local::stream_protocol::socket;
using asio::use_awaitable;

// Compares names without regard to case and returns the first match, or an empty string if there
// is none. The size check comes first because std::equal reads as many characters of `name` as
// `key` has.
std::string Request::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
          return std::tolower(a) == std::tolower(b);
        })) {
      return value;
    }
  }
  return {};
}

// Posted handlers hold this object by shared pointer and sit in the queue of `io`, which it owns;
// stop() breaks that cycle by destroying `io`.
struct ZeldStub::Impl : std::enable_shared_from_this<Impl> {
  std::filesystem::path socket_path;
  std::unique_ptr<asio::io_context> io = std::make_unique<asio::io_context>();
  std::unique_ptr<asio::local::stream_protocol::acceptor> acceptor;
  std::thread thread;

  mutable std::mutex mutex;
  std::string ping_version = "0.0.0-stub";
  std::optional<std::uint32_t> ping_wire = 6;
  std::map<std::string, Reply, std::less<>> script;
  std::vector<Request> seen;
  std::size_t open = 0;
  std::size_t max_open = 0;
  bool stopped = false;
  std::optional<std::filesystem::path> record_file;
  ZeldStub::Handler handler;
  ZeldStub::Greeting greeting;
  bool live_events = false;
  bool events_held = false; // the streams keep what is pushed until let go
  // One queue per open event stream; a timer held at "never" is cancelled to wake it.
  struct Subscriber {
    std::vector<std::string> lines;
    // Points at a timer inside the stream's coroutine frame, so the stream leaves `subscribers`
    // before it returns.
    asio::steady_timer* wake = nullptr;
  };
  std::vector<std::shared_ptr<Subscriber>> subscribers;

  // The caller holds the mutex, which also keeps lines from interleaving. The file is opened and
  // closed per request, so a reader finds the line as soon as the request is recorded. Headers are
  // left out.
  void record_line(const Request& request) {
    std::string line;
    zel::json::Writer w(line);
    w.begin_object();
    w.key("method");
    w.string(request.method);
    w.key("path");
    w.string(request.target);
    w.key("body");
    w.string(request.body);
    w.end_object();
    line += '\n';
    std::ofstream out(*record_file, std::ios::app | std::ios::binary);
    out << line;
  }

  Reply reply_for(const Request& request) {
    ZeldStub::Handler h;
    {
      std::lock_guard lock(mutex);
      // Copied so that it runs without the lock: a handler may then call back into the stub, say
      // to push an event, without deadlocking. It runs on the server thread, so a slow one holds
      // up every connection and stream.
      h = handler;
    }
    if (h) {
      if (auto answer = h(request)) return std::move(*answer);
    }
    const std::string& target = request.target;
    std::lock_guard lock(mutex);
    // Matches the whole target, query string included, and comes before the ping, so a scripted
    // "/v1/ping" replaces the built-in one.
    if (auto it = script.find(target); it != script.end()) return it->second;
    if (target == "/v1/ping") {
      Reply ping;
      ping.body = "{\"version\":\"" + ping_version + "\"";
      // With the defaults the body is {"version":"0.0.0-stub","wire":6}; without a wire number the
      // key is absent, not null.
      if (ping_wire) ping.body += ",\"wire\":" + std::to_string(*ping_wire);
      ping.body += "}";
      return ping;
    }
    return Reply{404, "{\"error\":\"no such route " + target + "\"}"};
  }

  asio::awaitable<void> serve(Socket socket) {
    // Counts the connection for as long as the coroutine frame lives, on every way out. Two
    // overlapping connections raise `max_open` to 2, and it stays 2 after both end. The destructor
    // locks, so a frame must not be destroyed by a thread that holds the mutex.
    struct Count {
      Impl& impl;
      explicit Count(Impl& i) : impl(i) {
        std::lock_guard lock(impl.mutex);
        impl.max_open = std::max(impl.max_open, ++impl.open);
      }
      ~Count() {
        std::lock_guard lock(impl.mutex);
        --impl.open;
      }
    } count(*this);

    boost::system::error_code ec;
    boost::beast::flat_buffer buffer;
    http::request_parser<http::string_body> parser;
    parser.body_limit(kMaxRequestBody);
    co_await http::async_read(socket, buffer, parser, asio::redirect_error(use_awaitable, ec));
    // A broken request, or one whose body is over the limit, ends here: it is neither recorded nor
    // answered.
    if (ec) co_return;
    const auto& request = parser.get();
    Request recorded{std::string(request.method_string()), std::string(request.target()), {}, request.body()};
    for (const auto& field : request)
      recorded.headers.emplace_back(field.name_string(), field.value());
    {
      std::lock_guard lock(mutex);
      // Recorded before any reply is sent, so a client that has its answer can count on finding
      // the request in requests().
      seen.push_back(recorded);
      if (record_file) record_line(recorded);
    }
    // With live events on, this route bypasses both the handler and the script. live() takes the
    // lock itself, hence the call outside the block above.
    if (recorded.target == "/v1/events" && live()) {
      co_await stream_events(socket);
      co_return;
    }
    Reply reply = reply_for(recorded);
    asio::steady_timer timer(socket.get_executor());
    // The connection stays open, and counted, until stop() destroys the coroutine.
    if (reply.never_answer) {
      timer.expires_at(asio::steady_timer::time_point::max());
      co_await timer.async_wait(asio::redirect_error(use_awaitable, ec));
      co_return;
    }
    if (reply.delay.count() > 0) {
      timer.expires_after(reply.delay);
      co_await timer.async_wait(asio::redirect_error(use_awaitable, ec));
    }
    // Called after the delay, so the reply can reflect the state at sending time. It replaces the
    // whole reply, but a `delay`, `never_answer` or `then` in the new one has no effect, as those
    // steps are past.
    if (reply.then) reply = reply.then();

    // A streamed reply ignores `body`. With `hold_open` and no chunks, the client gets just the
    // head and then waits.
    if (!reply.chunks.empty() || reply.hold_open) {
      http::response<http::empty_body> head(static_cast<http::status>(reply.status), 11);
      head.chunked(true);
      head.set(http::field::content_type, "application/x-ndjson");
      http::response_serializer<http::empty_body> serializer(head);
      co_await http::async_write_header(socket, serializer, asio::redirect_error(use_awaitable, ec));
      for (const auto& chunk : reply.chunks) {
        // Checked before the timer wait, which would overwrite `ec` and hide a failed write.
        if (ec) co_return;
        if (reply.chunk_interval.count() > 0) {
          timer.expires_after(reply.chunk_interval);
          co_await timer.async_wait(asio::redirect_error(use_awaitable, ec));
        }
        co_await asio::async_write(socket, http::make_chunk(asio::buffer(chunk)),
                                   asio::redirect_error(use_awaitable, ec));
      }
      // No final chunk is sent, so the client sees a body that has not ended.
      if (reply.hold_open) {
        timer.expires_at(asio::steady_timer::time_point::max());
        co_await timer.async_wait(asio::redirect_error(use_awaitable, ec));
        co_return;
      }
      co_await asio::async_write(socket, http::make_chunk_last(), asio::redirect_error(use_awaitable, ec));
      co_return;
    }

    http::response<http::string_body> response(static_cast<http::status>(reply.status), 11);
    response.set(http::field::content_type, "application/json");
    response.body() = std::move(reply.body);
    // Sets Content-Length from the full body, which is what makes the cut below visible to the
    // client: for {"ok":true} and a `close_after` of 4 it is promised 11 bytes and gets 4.
    response.prepare_payload();
    if (reply.close_after) {
      // Head plus part of the body, then the connection drops.
      http::response_serializer<http::string_body> serializer(response);
      co_await http::async_write_header(socket, serializer, asio::redirect_error(use_awaitable, ec));
      // A cut beyond the end sends the whole body.
      const auto part = std::min(*reply.close_after, response.body().size());
      co_await asio::async_write(socket, asio::buffer(response.body().data(), part),
                                 asio::redirect_error(use_awaitable, ec));
      socket.close(ec);
      co_return;
    }
    co_await http::async_write(socket, response, asio::redirect_error(use_awaitable, ec));
    socket.shutdown(Socket::shutdown_send, ec);
  }

  bool live() {
    std::lock_guard lock(mutex);
    return live_events;
  }

  // Sends the greeting and then each pushed line as its own chunk, until a write fails. An idle
  // stream writes nothing, so a client that has gone stays subscribed until the next line is sent.
  asio::awaitable<void> stream_events(Socket& socket) {
    boost::system::error_code ec;
    http::response<http::empty_body> head(http::status::ok, 11);
    head.chunked(true);
    head.set(http::field::content_type, "application/x-ndjson");
    http::response_serializer<http::empty_body> serializer(head);
    // Subscribed before the head goes, as a daemon does: a client that has
    // the head misses no event pushed after it.
    asio::steady_timer wake(socket.get_executor());
    auto me = std::make_shared<Subscriber>();
    me->wake = &wake;
    ZeldStub::Greeting greet;
    {
      std::lock_guard lock(mutex);
      greet = greeting;
    }
    // Asked without the lock (the greeting reads the world, which pushes
    // under its own); nothing runs on this thread before the stream joins.
    if (greet) {
      for (auto& line : greet()) {
        if (!line.ends_with('\n')) line += '\n';
        me->lines.push_back(std::move(line));
      }
    }
    {
      std::lock_guard lock(mutex);
      subscribers.push_back(me);
    }
    co_await http::async_write_header(socket, serializer, asio::redirect_error(use_awaitable, ec));
    while (!ec) {
      std::vector<std::string> lines;
      {
        std::lock_guard lock(mutex);
        // While held, the queue is left as it is, greeting included, and the stream goes back to
        // sleep after each push.
        if (!events_held) lines.swap(me->lines);
      }
      for (const auto& line : lines) {
        if (ec) break;
        co_await asio::async_write(socket, http::make_chunk(asio::buffer(line)),
                                   asio::redirect_error(use_awaitable, ec));
      }
      // After writing, the queue is looked at again: a push that came during a write found no wait
      // to cancel. When nothing was taken, no suspension lies between the look and the wait, so no
      // push on this thread can slip between them.
      if (ec || !lines.empty()) continue;
      wake.expires_at(asio::steady_timer::time_point::max());
      // Cancelling the timer is the normal wake-up and reports an error, which is kept out of `ec`
      // so that the loop goes on.
      boost::system::error_code waited;
      co_await wake.async_wait(asio::redirect_error(use_awaitable, waited));
    }
    std::lock_guard lock(mutex);
    std::erase(subscribers, me);
  }

  asio::awaitable<void> accept_loop() {
    for (;;) {
      boost::system::error_code ec;
      Socket socket = co_await acceptor->async_accept(asio::redirect_error(use_awaitable, ec));
      // Any accept error ends the loop for good; connections already accepted carry on.
      if (ec) co_return;
      asio::co_spawn(*io, serve(std::move(socket)), asio::detached);
    }
  }
};

ZeldStub::ZeldStub(std::filesystem::path socket_path, Serving serving) : impl_(std::make_shared<Impl>()) {
  impl_->socket_path = socket_path;
  auto fd = platform::listen_unix(socket_path, 64);
  // Throws with the listener's message; no thread has been started by then.
  if (!fd) throw std::runtime_error(fd.error());
  impl_->acceptor = std::make_unique<asio::local::stream_protocol::acceptor>(*impl_->io);
  // The acceptor takes over the descriptor and closes it from here on.
  impl_->acceptor->assign(asio::local::stream_protocol(), fd->release());
  if (serving == Serving::now) open();
}

// A second call does nothing while the thread runs. Call it before stop(), which destroys the
// context used here.
void ZeldStub::open() {
  if (impl_->thread.joinable()) return;
  // Spawned before the thread starts, since run() returns at once when the context has no work.
  asio::co_spawn(*impl_->io, impl_->accept_loop(), asio::detached);
  impl_->thread = std::thread([impl = impl_.get()] { impl->io->run(); });
}

ZeldStub::~ZeldStub() {
  stop();
}

// Must not be called on the server thread, for instance from a handler, because it joins that
// thread. A repeated call, such as the destructor's after an explicit stop, returns at once.
void ZeldStub::stop() {
  {
    // Released before the join: the server thread may need the mutex to finish its current step.
    std::lock_guard lock(impl_->mutex);
    if (impl_->stopped) return;
    impl_->stopped = true;
  }
  impl_->io->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  // Destroying the context destroys every connection's coroutine and so closes its socket.
  impl_->acceptor.reset();
  // Also drops posted work that has not run. The mutex is free here, as the destroyed connections
  // lock it to lower their count.
  impl_->io.reset();
  std::error_code ignored;
  std::filesystem::remove(impl_->socket_path, ignored);
}

void ZeldStub::set_ping(std::string version, std::optional<std::uint32_t> wire) {
  std::lock_guard lock(impl_->mutex);
  impl_->ping_version = std::move(version);
  impl_->ping_wire = wire;
}

// A later reply for the same route replaces the earlier one; each request gets a copy, so one
// entry serves any number of requests.
void ZeldStub::on(std::string route, Reply reply) {
  std::lock_guard lock(impl_->mutex);
  impl_->script[std::move(route)] = std::move(reply);
}

void ZeldStub::handle_with(Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->handler = std::move(handler);
}

void ZeldStub::serve_live_events() {
  std::lock_guard lock(impl_->mutex);
  impl_->live_events = true;
}

// Asked once as each stream opens; streams already open do not get it.
void ZeldStub::greet_streams_with(Greeting greeting) {
  std::lock_guard lock(impl_->mutex);
  impl_->greeting = std::move(greeting);
}

// Takes effect some time after the call returns. Lines a stream has already taken from its queue
// are still written.
void ZeldStub::hold_events(bool held) {
  // Let go on the stub's own thread, after every push taken before.
  asio::post(*impl_->io, [impl = impl_, held] {
    std::lock_guard lock(impl->mutex);
    impl->events_held = held;
    if (held) return;
    for (const auto& subscriber : impl->subscribers)
      if (subscriber->wake) subscriber->wake->cancel();
  });
}

std::size_t ZeldStub::live_subscribers() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->subscribers.size();
}

// Reaches the streams subscribed when the posted step runs; with none, the line is dropped, not
// kept for later streams. A test can wait on live_subscribers() first.
void ZeldStub::push_event(std::string line) {
  if (!line.ends_with('\n')) line += '\n';
  {
    std::lock_guard lock(impl_->mutex);
    // After stop() there is no context left to post to.
    if (impl_->stopped) return;
  }
  // The queues are filled here; each stream's timer is woken on the stub's own thread.
  asio::post(*impl_->io, [impl = impl_, line = std::move(line)] {
    std::lock_guard lock(impl->mutex);
    for (const auto& subscriber : impl->subscribers) {
      subscriber->lines.push_back(line);
      if (subscriber->wake) subscriber->wake->cancel();
    }
  });
}

// Applies to requests read from now on; earlier ones are not written out.
void ZeldStub::record_to(std::filesystem::path file) {
  std::lock_guard lock(impl_->mutex);
  impl_->record_file = std::move(file);
}

// Returns a copy, since the server thread may add to the list at any time.
std::vector<Request> ZeldStub::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->seen;
}

// Compares the whole target: "/v1/x?limit=5" does not count towards "/v1/x". Requests still
// waiting for their reply are included.
std::size_t ZeldStub::request_count(std::string_view route) const {
  std::lock_guard lock(impl_->mutex);
  std::size_t n = 0;
  for (const auto& r : impl_->seen)
    n += r.target == route ? 1 : 0;
  return n;
}

std::size_t ZeldStub::open_connections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->open;
}

std::size_t ZeldStub::max_open_connections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->max_open;
}

// Needs no lock, as the path is set in the constructor and not changed after.
const std::filesystem::path& ZeldStub::socket_path() const {
  return impl_->socket_path;
}

} // namespace zel::stub
