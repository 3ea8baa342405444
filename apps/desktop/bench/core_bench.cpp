// The core's own cost: dispatch and reply of a synchronous command, of an
// asynchronous command answered from the state, and of one relayed from the
// stand-in daemon next to the client call alone; and the event pump's rate
// from the stand-in's stream to emitted `daemon-event` payloads.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>

#include "zel/desktop/core.hpp"
#include "zel/desktop/daemon_link.hpp"
#include "zeld_stub.hpp"

namespace {

using namespace zel::desktop;
namespace asio = boost::asio;
namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string templ = (fs::temp_directory_path() / "zel-core-bench-XXXXXX").native();
    path = ::mkdtemp(templ.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

class CountingEvents : public EventSink {
public:
  std::atomic<std::size_t> count{0};
  std::mutex mutex;
  std::condition_variable reached;
  std::size_t target = 0;
  void emit(EmittedEvent event) override {
    benchmark::DoNotOptimize(event.payload_json.data());
    if (event.name != "daemon-event") return;
    if (++count == target) {
      std::lock_guard lock(mutex);
      reached.notify_all();
    }
  }
};

// Answers one invoke through a promise.
std::pair<Invoke, std::future<bool>> invoke_of(std::string command) {
  auto promise = std::make_shared<std::promise<bool>>();
  auto future = promise->get_future();
  return {Invoke{std::move(command), "{}", "main",
                 Reply{[promise](std::string) { promise->set_value(true); },
                       [promise](std::string) { promise->set_value(false); }}},
          std::move(future)};
}

// A relayed command as the command families write them: one daemon call, its
// result as the reply.
asio::awaitable<void> relay_ping(Core& core, Invoke call) {
  ReplyHandle reply(std::move(call.reply));
  auto state = core.state_for(reply, "relay_ping");
  if (!state) co_return;
  auto pinged = co_await ping_daemon_async(*state->client);
  if (!pinged) {
    reply.reject(zel::ipc::IpcError::from_control_error(std::move(pinged).error()).to_json());
    co_return;
  }
  resolve_value(reply, zel::ipc::ConnStatus(std::move(*pinged)));
}

constexpr CommandEntry kBenchCommands[] = {async_command("relay_ping", relay_ping)};

struct Fixture {
  TempDir dir;
  fs::path socket = dir.path / "zel.sock";
  zel::stub::ZeldStub daemon{socket};
  CountingEvents events;
  Runtime runtime{2, 1};
  Core core{runtime, events, nullptr};
  CommandTable bench_table{kBenchCommands};
  Core bench_core{runtime, events, nullptr, bench_table};
  Fixture() {
    daemon.set_ping("1.0.0", 6);
    auto client = std::make_shared<const zel::client::DaemonClient>(runtime.executor(), socket);
    auto state = std::make_shared<AppState>(client);
    core.manage(state);
    bench_core.manage(state);
  }
  ~Fixture() { runtime.shutdown(); }
};

void BM_SyncCommand_AppVersion(benchmark::State& s) {
  Fixture f;
  for (auto _ : s) {
    auto [call, done] = invoke_of("app_version");
    f.core.invoke(std::move(call));
    benchmark::DoNotOptimize(done.get());
  }
  s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_SyncCommand_AppVersion);

void BM_AsyncCommand_ConnectionStatus(benchmark::State& s) {
  Fixture f;
  for (auto _ : s) {
    auto [call, done] = invoke_of("connection_status");
    f.core.invoke(std::move(call));
    benchmark::DoNotOptimize(done.get());
  }
  s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_AsyncCommand_ConnectionStatus)->UseRealTime();

void BM_ClientCallAlone_Ping(benchmark::State& s) {
  Fixture f;
  auto client = f.core.state()->client;
  for (auto _ : s) {
    std::promise<bool> done;
    f.runtime.spawn([](std::shared_ptr<const zel::client::DaemonClient> client,
                       std::promise<bool>& done) -> asio::awaitable<void> {
      auto pinged = co_await ping_daemon_async(*client);
      done.set_value(pinged.has_value());
    }(client, done));
    if (!done.get_future().get()) s.SkipWithError("ping failed");
  }
  s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_ClientCallAlone_Ping)->UseRealTime();

void BM_RelayedCommand_Ping(benchmark::State& s) {
  Fixture f;
  for (auto _ : s) {
    auto [call, done] = invoke_of("relay_ping");
    f.bench_core.invoke(std::move(call));
    if (!done.get()) s.SkipWithError("relayed ping failed");
  }
  s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_RelayedCommand_Ping)->UseRealTime();

// The pump on one worker thread: N lines streamed by the stand-in, counted as
// emitted `daemon-event` payloads.
void BM_EventPump(benchmark::State& s) {
  constexpr std::size_t kEvents = 100000;
  const std::string line = R"({"peer":"acme/scope","kind":{"kind":"peer_state","state":"connected","warning":""}})";
  std::vector<std::string> chunks;
  std::string chunk;
  for (std::size_t i = 0; i < kEvents; ++i) {
    chunk += line;
    chunk += '\n';
    if (chunk.size() > 60000) chunks.push_back(std::move(chunk)), chunk.clear();
  }
  if (!chunk.empty()) chunks.push_back(std::move(chunk));

  for (auto _ : s) {
    s.PauseTiming();
    TempDir dir;
    zel::stub::ZeldStub daemon(dir.path / "zel.sock");
    daemon.on("/v1/events", zel::stub::Reply{.chunks = chunks, .hold_open = true});
    CountingEvents events;
    events.target = kEvents;
    Runtime runtime(1, 1);
    Core core(runtime, events, nullptr);
    auto client = std::make_shared<const zel::client::DaemonClient>(runtime.executor(), dir.path / "zel.sock");
    zel::client::CancelSignal cancel;
    s.ResumeTiming();
    runtime.spawn_serial(event_pump_task(client, core, nullptr, cancel, LinkTiming{}));
    {
      std::unique_lock lock(events.mutex);
      events.reached.wait(lock, [&] { return events.count.load() >= kEvents; });
    }
    s.PauseTiming();
    cancel.trigger();
    runtime.shutdown();
    s.ResumeTiming();
  }
  s.SetItemsProcessed(static_cast<std::int64_t>(s.iterations() * kEvents));
}
BENCHMARK(BM_EventPump)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
