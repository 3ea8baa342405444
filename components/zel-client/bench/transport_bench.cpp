// Round trips through the daemon client against the stand-in daemon, next to
// a raw Unix-socket echo of the same bytes; and line cutting of the event
// stream.

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <atomic>
#include <fcntl.h>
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

void client_round_trip(benchmark::State& state, const char* route, std::size_t reply_size) {
  Dir dir;
  zel::stub::ZeldStub daemon(dir.path / "zel.sock");
  if (reply_size > 0) daemon.on(route, {200, std::string(reply_size, 'x')});
  asio::io_context io;
  DaemonClient client(io.get_executor(), dir.path / "zel.sock");
  std::size_t bytes = 0;
  for (auto _ : state) {
    bool done = false;
    asio::co_spawn(io, [&]() -> asio::awaitable<void> {
      auto reply = co_await client.request(Method::Get, route, "");
      if (!reply) state.SkipWithError(reply.error().text().c_str());
      else bytes += reply->body.size();
      done = true;
    }, asio::detached);
    io.restart();
    while (!done) io.run_one();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// The fair baseline: the same exchange without HTTP, one connection per
// call as the transport makes it: connect, write the request's bytes, read as
// many bytes as the reply, close.
void raw_echo(benchmark::State& state, std::size_t request_size, std::size_t reply_size) {
  Dir dir;
  const fs::path address = dir.path / "echo.sock";
  auto listener = zel::platform::listen_unix(address, 64);
  const int lfd = listener->get();
  // The server sleeps in accept as the stand-in sleeps in its reactor: a
  // spinning accept would hide the wake-up every real exchange pays.
  ::fcntl(lfd, F_SETFL, 0);
  std::atomic<bool> stop{false};
  std::thread server([&] {
    std::string buffer(request_size, '\0');
    while (!stop) {
      const int fd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ::fcntl(fd, F_SETFL, 0);
      std::size_t got = 0;
      while (got < request_size) {
        const auto n = ::read(fd, buffer.data() + got, request_size - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      // A connection that closed before its request was whole (the wake-up
      // at the end) gets no reply; MSG_NOSIGNAL keeps a peer that went away
      // anyway from killing the process with SIGPIPE.
      if (got == request_size) {
        std::string reply(reply_size, 'x');
        std::size_t sent = 0;
        while (sent < reply.size()) {
          const auto n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<std::size_t>(n);
        }
      }
      ::close(fd);
    }
  });
  const std::string request(request_size, 'r');
  std::string reply(reply_size, '\0');
  for (auto _ : state) {
    auto conn = zel::platform::connect_unix_once(address);
    if (!conn) {
      state.SkipWithError("connect failed");
      break;
    }
    ::fcntl(conn->get(), F_SETFL, 0);
    (void)::send(conn->get(), request.data(), request.size(), MSG_NOSIGNAL);
    std::size_t got = 0;
    while (got < reply_size) {
      const auto n = ::read(conn->get(), reply.data() + got, reply_size - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  }
  stop = true;
  if (auto wake = zel::platform::connect_unix_once(address)) ::close(wake->release());
  server.join();
}

// Byte counts of the client's exchanges on the wire (request line and
// headers; reply head plus body), so the echo moves the same bytes.
constexpr std::size_t kRequestBytes = 80;
constexpr std::size_t kReplyHead = 100;

void BM_ClientPing(benchmark::State& state) { client_round_trip(state, "/v1/ping", 0); }
void BM_RawEchoPing(benchmark::State& state) { raw_echo(state, kRequestBytes, kReplyHead + 34); }
void BM_Client64KiB(benchmark::State& state) { client_round_trip(state, "/v1/big", 64 * 1024); }
void BM_RawEcho64KiB(benchmark::State& state) { raw_echo(state, kRequestBytes, kReplyHead + 64 * 1024); }

// The mixed workload through zel-call's path: arguments read from their JSON,
// the request body written, the exchange, the envelope read and the result
// written again.
std::string room_message(int i) {
  return R"({"id":"m-)" + std::to_string(i) +
         R"(","chat_id":"c-launch","content":"The signed installer builds; I am wiring the update check next.",)"
         R"("message_type":"text","sender_id":"ag-1","sender_name":"Claude","sender_type":"agent",)"
         R"("inserted_at":"2026-12-17T08:31:10Z","updated_at":"2026-12-17T08:31:10Z"})";
}
std::string twenty_messages() {
  std::string out = "[";
  for (int i = 0; i < 20; ++i) out += (i ? "," : "") + room_message(i);
  return out + "]";
}
const std::string kSendArgs = R"(["work","c-launch","Ship it, and keep the ring file as it is.",["ada/claude-desktop"]])";
const std::string kSendReply = R"({"id":"m-stub-1"})";
const std::string kPageArgs =
    R"(["work","c-launch",{"page":1,"page_size":20,"message_type":"","since":"","cursor":"","cache_only":false}])";
const std::string kPageReply = R"({"page":{"messages":)" + twenty_messages() +
                               R"(,"page":1,"total_pages":1,"limit":20,"has_more":false,"next_cursor":null,)"
                               R"("account_instance":"acct-1","last_included_mutation_sequence":42}})";
const std::string kSnapshotArgs = R"(["work","c-launch"])";
const std::string kSnapshotReply = R"({"snapshot":{"chat_id":"c-launch","account_instance":"acct-1",)"
                                   R"("last_included_mutation_sequence":42,"messages":)" +
                                   twenty_messages() + R"(,"next_cursor":null,"has_more":false,"recovery":{"state":"idle"}}})";

void call_round_trip(benchmark::State& state, const char* operation, const std::string& args, const char* route,
                     const std::string& reply) {
  Dir dir;
  zel::stub::ZeldStub daemon(dir.path / "zel.sock");
  daemon.on(route, {200, reply});
  asio::io_context io;
  DaemonClient client(io.get_executor(), dir.path / "zel.sock");
  for (auto _ : state) {
    bool done = false;
    asio::co_spawn(io, [&]() -> asio::awaitable<void> {
      auto line = co_await zel::client::call_operation(client, operation, args);
      if (!line || line->starts_with("error:")) state.SkipWithError(line ? line->c_str() : line.error().text.c_str());
      done = true;
    }, asio::detached);
    io.restart();
    while (!done) io.run_one();
  }
}

void BM_CallRoomSend(benchmark::State& state) {
  call_round_trip(state, "room_send", kSendArgs, "/v1/roomSend", kSendReply);
}
void BM_RawEchoRoomSend(benchmark::State& state) {
  raw_echo(state, kRequestBytes + kSendArgs.size(), kReplyHead + kSendReply.size());
}
void BM_CallRoomMessages(benchmark::State& state) {
  call_round_trip(state, "room_messages", kPageArgs, "/v1/roomMessages", kPageReply);
}
void BM_RawEchoRoomMessages(benchmark::State& state) {
  raw_echo(state, kRequestBytes + kPageArgs.size(), kReplyHead + kPageReply.size());
}
void BM_CallRoomSnapshot(benchmark::State& state) {
  call_round_trip(state, "room_message_snapshot", kSnapshotArgs, "/v1/roomMessageSnapshot", kSnapshotReply);
}
void BM_RawEchoRoomSnapshot(benchmark::State& state) {
  raw_echo(state, kRequestBytes + kSnapshotArgs.size(), kReplyHead + kSnapshotReply.size());
}

// Event-sized lines (about 300 bytes) through LineBuffer in 64 KiB chunks.
void BM_EventLines(benchmark::State& state) {
  std::string line = R"({"peer":"alpha","kind":{"kind":"room_message","chat_id":"c-1","message_id":"m-1","text":")";
  line += std::string(200, 'x') + "\"}}\n";
  std::string body;
  while (body.size() < 4 * 1024 * 1024) body += line;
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

}  // namespace

BENCHMARK(BM_ClientPing);
BENCHMARK(BM_RawEchoPing);
BENCHMARK(BM_Client64KiB);
BENCHMARK(BM_RawEcho64KiB);
BENCHMARK(BM_CallRoomSend);
BENCHMARK(BM_RawEchoRoomSend);
BENCHMARK(BM_CallRoomMessages);
BENCHMARK(BM_RawEchoRoomMessages);
BENCHMARK(BM_CallRoomSnapshot);
BENCHMARK(BM_RawEchoRoomSnapshot);
BENCHMARK(BM_EventLines);

int main(int argc, char** argv) {
  const zel::bench::Ratio ratios[] = {
      {"BM_ClientPing", "BM_RawEchoPing", 1.5},
      {"BM_Client64KiB", "BM_RawEcho64KiB", 1.5},
      {"BM_CallRoomSend", "BM_RawEchoRoomSend", 1.5},
      {"BM_CallRoomMessages", "BM_RawEchoRoomMessages", 1.5},
      {"BM_CallRoomSnapshot", "BM_RawEchoRoomSnapshot", 1.5},
  };
  return zel::bench::run_with_ratios(argc, argv, ratios);
}
