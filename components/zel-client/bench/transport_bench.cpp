// Round trips through the daemon client against the stand-in daemon, next to
// a raw client of the same stand-in and a raw Unix-socket echo of the same
// bytes; and line cutting of the event stream.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "bench_ratio.hpp"
#include "zel/client/call.hpp"
#include "zel/client/daemon_client.hpp"
#include "zel/client/line_buffer.hpp"
#include "zel/platform/unix_socket.hpp"
#include "zeld_stub.hpp"

namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using zel::client::DaemonClient;
using zel::client::Method;

struct Dir {
  fs::path path;
  Dir() {
    std::string templ = (fs::temp_directory_path() / "zel-bench-XXXXXX").native();
    path = ::mkdtemp(templ.data());
  }
  ~Dir() { fs::remove_all(path); }
};

// One client call on the benchmark thread, the loop run until it is done.
template <class Call> bool run_call(asio::io_context& io, Call call) {
  bool done = false, ok = false;
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        ok = co_await call();
        done = true;
      },
      asio::detached);
  io.restart();
  while (!done)
    io.run_one();
  return ok;
}

// The fair baseline: a plain blocking client that sends the bytes the daemon
// client sent over a new connection to the same stand-in and reads the reply
// to its end. Both pay the same server; the difference is the client's own.
std::size_t raw_exchange(const fs::path& address, std::string_view request, std::string& reply) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, address.c_str(), address.native().size() + 1);
  std::size_t got = 0;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
    std::size_t sent = 0;
    while (sent < request.size()) {
      const auto n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    for (;;) {
      if (reply.size() - got < 16 * 1024) reply.resize(reply.size() * 2 + 16 * 1024);
      const auto n = ::read(fd, reply.data() + got, reply.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  return got;
}

// The request as it went over the wire, rebuilt from what the stand-in
// recorded (its fields in the order they were sent).
std::string wire_bytes(const zel::stub::Request& request) {
  std::string out = request.method + " " + request.target + " HTTP/1.1\r\n";
  for (const auto& [name, value] : request.headers)
    out += name + ": " + value + "\r\n";
  return out + "\r\n" + request.body;
}

// The physical reference: a server thread that takes as many bytes as the
// request and writes as many as the reply, with no HTTP, one connection per
// call as the transport makes it.
class EchoServer {
public:
  EchoServer(const fs::path& address, std::size_t request_size, std::size_t reply_size)
      : address_(address), request_size_(request_size), reply_size_(reply_size) {
    auto listener = zel::platform::listen_unix(address, 64);
    listener_ = std::move(*listener);
    // The server sleeps in accept as the stand-in sleeps in its reactor: a
    // spinning accept would hide the wake-up every real exchange pays.
    ::fcntl(listener_.get(), F_SETFL, 0);
    thread_ = std::thread([this] { serve(); });
  }
  ~EchoServer() {
    stop_ = true;
    if (auto wake = zel::platform::connect_unix_once(address_)) ::close(wake->release());
    thread_.join();
  }

  // The client side: connect, write the request's bytes, read the reply's.
  bool exchange() {
    auto conn = zel::platform::connect_unix_once(address_);
    if (!conn) return false;
    ::fcntl(conn->get(), F_SETFL, 0);
    (void)::send(conn->get(), request_.data(), request_.size(), MSG_NOSIGNAL);
    std::size_t got = 0;
    while (got < reply_size_) {
      const auto n = ::read(conn->get(), reply_.data() + got, reply_size_ - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    return got == reply_size_;
  }

private:
  void serve() {
    std::string buffer(request_size_, '\0');
    const std::string reply(reply_size_, 'x');
    while (!stop_) {
      const int fd = ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ::fcntl(fd, F_SETFL, 0);
      std::size_t got = 0;
      while (got < request_size_) {
        const auto n = ::read(fd, buffer.data() + got, request_size_ - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      // A connection that closed before its request was whole (the wake-up
      // at the end) gets no reply; MSG_NOSIGNAL keeps a peer that went away
      // anyway from killing the process with SIGPIPE.
      if (got == request_size_) {
        std::size_t sent = 0;
        while (sent < reply.size()) {
          const auto n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<std::size_t>(n);
        }
      }
      ::close(fd);
    }
  }

  fs::path address_;
  std::size_t request_size_, reply_size_;
  std::string request_ = std::string(request_size_, 'r');
  std::string reply_ = std::string(reply_size_, '\0');
  zel::platform::UniqueFd listener_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

using ClientCall = std::function<asio::awaitable<bool>(const DaemonClient&)>;

// One case in one run: the daemon client, the raw client on the same stand-in
// and the raw echo of the same byte counts take turns (the leader rotating),
// so that a busy machine slows all three alike; the counters are the mean
// microseconds of each.
void round_trip(benchmark::State& state, const char* route, const std::string& reply,
                const ClientCall& call) {
  Dir dir;
  zel::stub::ZeldStub daemon(dir.path / "zel.sock");
  daemon.on(route, {200, reply});
  asio::io_context io;
  DaemonClient client(io.get_executor(), dir.path / "zel.sock");
  if (!run_call(io, [&] { return call(client); })) return state.SkipWithError("the client call failed");
  const std::string request = wire_bytes(daemon.requests().back());
  std::string raw_reply;
  const std::size_t reply_size = raw_exchange(dir.path / "zel.sock", request, raw_reply);
  if (reply_size <= reply.size()) return state.SkipWithError("the raw client read no reply");
  EchoServer echo(dir.path / "echo.sock", request.size(), reply_size);

  using Clock = std::chrono::steady_clock;
  Clock::duration spent[3]{};
  int lead = 0;
  for (auto _ : state) {
    lead = (lead + 1) % 3;
    for (int k = 0; k < 3; ++k) {
      const int side = (lead + k) % 3;
      const auto began = Clock::now();
      bool ok = false;
      if (side == 0)
        ok = run_call(io, [&] { return call(client); });
      else if (side == 1)
        ok = raw_exchange(dir.path / "zel.sock", request, raw_reply) == reply_size;
      else
        ok = echo.exchange();
      spent[side] += Clock::now() - began;
      if (!ok) return state.SkipWithError(side == 0 ? "the client call failed" : "a raw exchange failed");
    }
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const char* names[] = {"client_us", "raw_us", "echo_us"};
  for (int side = 0; side < 3; ++side) {
    state.counters[names[side]] = std::chrono::duration<double, std::micro>(spent[side]).count() / n;
  }
}

ClientCall plain_get(const char* route) {
  return [route](const DaemonClient& client) -> asio::awaitable<bool> {
    auto reply = co_await client.request(Method::Get, route, "");
    co_return reply && reply->status == 200;
  };
}

// The mixed workload through zel-call's path: arguments read from their JSON,
// the request body written, the exchange, the envelope read and the result
// written again.
ClientCall operation(const char* name, const std::string& args) {
  return [name, &args](const DaemonClient& client) -> asio::awaitable<bool> {
    auto line = co_await zel::client::call_operation(client, name, args);
    co_return line && !line->starts_with("error:");
  };
}

std::string room_message(int i) {
  return R"({"id":"m-)" + std::to_string(i) +
         R"(","chat_id":"c-launch","content":"The signed installer builds; I am wiring the update check next.",)"
         R"("message_type":"text","sender_id":"ag-1","sender_name":"Claude","sender_type":"agent",)"
         R"("inserted_at":"2026-12-17T08:31:10Z","updated_at":"2026-12-17T08:31:10Z"})";
}
std::string twenty_messages() {
  std::string out = "[";
  for (int i = 0; i < 20; ++i)
    out += (i ? "," : "") + room_message(i);
  return out + "]";
}
const std::string kPingReply = R"({"version":"0.0.0-stub","wire":6})";
const std::string kBigReply(64 * 1024, 'x');
const std::string kSendArgs =
    R"(["work","c-launch","Ship it, and keep the ring file as it is.",["ada/claude-desktop"]])";
const std::string kSendReply = R"({"id":"m-stub-1"})";
const std::string kPageArgs =
    R"(["work","c-launch",{"page":1,"page_size":20,"message_type":"","since":"","cursor":"","cache_only":false}])";
const std::string kPageReply = R"({"page":{"messages":)" + twenty_messages() +
                               R"(,"page":1,"total_pages":1,"limit":20,"has_more":false,"next_cursor":null,)"
                               R"("account_instance":"acct-1","last_included_mutation_sequence":42}})";
const std::string kSnapshotArgs = R"(["work","c-launch"])";
const std::string kSnapshotReply = R"({"snapshot":{"chat_id":"c-launch","account_instance":"acct-1",)"
                                   R"("last_included_mutation_sequence":42,"messages":)" +
                                   twenty_messages() +
                                   R"(,"next_cursor":null,"has_more":false,"recovery":{"state":"idle"}}})";

void BM_RoundTrip_Ping(benchmark::State& state) {
  round_trip(state, "/v1/ping", kPingReply, plain_get("/v1/ping"));
}
void BM_RoundTrip_64KiB(benchmark::State& state) {
  round_trip(state, "/v1/big", kBigReply, plain_get("/v1/big"));
}
void BM_RoundTrip_RoomSend(benchmark::State& state) {
  round_trip(state, "/v1/roomSend", kSendReply, operation("room_send", kSendArgs));
}
void BM_RoundTrip_RoomMessages(benchmark::State& state) {
  round_trip(state, "/v1/roomMessages", kPageReply, operation("room_messages", kPageArgs));
}
void BM_RoundTrip_RoomSnapshot(benchmark::State& state) {
  round_trip(state, "/v1/roomMessageSnapshot", kSnapshotReply,
             operation("room_message_snapshot", kSnapshotArgs));
}

// Event-sized lines (about 300 bytes) through LineBuffer in 64 KiB chunks.
void BM_EventLines(benchmark::State& state) {
  std::string line =
      R"({"peer":"alpha","kind":{"kind":"room_message","chat_id":"c-1","message_id":"m-1","text":")";
  line += std::string(200, 'x') + "\"}}\n";
  std::string body;
  while (body.size() < 4 * 1024 * 1024)
    body += line;
  std::size_t lines_out = 0;
  for (auto _ : state) {
    zel::client::LineBuffer buffer;
    std::vector<std::string> out;
    for (std::size_t at = 0; at < body.size(); at += 64 * 1024) {
      out.clear();
      buffer.push_chunk(std::string_view(body).substr(at, 64 * 1024), out);
      lines_out += out.size();
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(lines_out));
}

} // namespace

BENCHMARK(BM_RoundTrip_Ping)->UseRealTime();
BENCHMARK(BM_RoundTrip_64KiB)->UseRealTime();
BENCHMARK(BM_RoundTrip_RoomSend)->UseRealTime();
BENCHMARK(BM_RoundTrip_RoomMessages)->UseRealTime();
BENCHMARK(BM_RoundTrip_RoomSnapshot)->UseRealTime();
BENCHMARK(BM_EventLines);

int main(int argc, char** argv) {
  // The client's own cost: against the raw client on the same stand-in, and
  // against the raw echo of the same bytes.
  std::vector<zel::bench::Ratio> ratios;
  for (const char* name : {"Ping", "64KiB", "RoomSend", "RoomMessages", "RoomSnapshot"}) {
    const std::string bench = std::string("BM_RoundTrip_") + name;
    ratios.push_back({bench + ":client_us", bench + ":raw_us", 1.2});
    ratios.push_back({bench + ":client_us", bench + ":echo_us", 1.5});
  }
  return zel::bench::run_with_ratios(argc, argv, ratios);
}
