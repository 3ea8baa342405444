// The core's own cost: dispatch and reply of a synchronous command, of an
// asynchronous command answered from the state, and of one relayed from the
// stand-in daemon next to the client call alone (on the concrete client and
// through the control interface); and the event pump's rate
// from the stand-in's stream to emitted `daemon-event` payloads.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <optional>

#include "bench_ratio.hpp"
#include "world.hpp"
#include "zel/contract/log.hpp"
#include "zel/contract/room_msg_query.hpp"
#include "zel/contract/target.hpp"
#include "zel/contract/usage_request.hpp"
#include "zel/desktop/core/core.hpp"
#include "zel/desktop/core/daemon_link.hpp"
#include "zel/domain/deployment.hpp"
#include "zel/domain/experiment.hpp"
#include "zel/domain/roomboard.hpp"
#include "zel/domain/roommsg.hpp"
#include "zel/domain/status.hpp"
#include "zel/domain/usage.hpp"
#include "zel/domain/work_lane.hpp"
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

const std::string kStatusReply =
    R"({"status":{"peer":{"scope":"repo","profile":"work","cwd":"/src/repo","agent_id":"a1","agent_name":"Builder",)"
    R"("handle":"ada/builder","host":"claude","started_at":0,"host_sessions":[]},"state":"connected","running":true,)"
    R"("warning":""}})";
const std::string kSnapshotReply =
    R"({"snapshot":{"rooms":[{"id":"c1","title":"Launch","task_id":"","updated_at":"2026-12-01T10:00:00Z",)"
    R"("last_message_at":null},{"id":"c2","title":"Review","task_id":"t1","updated_at":"2026-12-01T10:00:00Z",)"
    R"("last_message_at":"2026-12-01T10:00:00Z"}],"recovery":{"state":"idle","detail":"","completed_rooms":2,)"
    R"("total_rooms":2}}})";

struct Fixture {
  TempDir dir;
  fs::path socket = dir.path / "zel.sock";
  zel::stub::ZeldStub daemon{socket};
  CountingEvents events;
  Runtime runtime{2, 1};
  Core core{runtime, events, nullptr, *CommandTable::build(core_command_families())};
  std::shared_ptr<const zel::client::DaemonClient> client;
  std::shared_ptr<zel::stub::World> world;
  // With `from_world`, the stand-in answers from the demo workspace (rooms with messages, work items).
  explicit Fixture(bool from_world = false) {
    daemon.on("/v1/logConfig", zel::stub::Reply{.body = R"({"config":{"level":"info"}})"});
    daemon.on("/v1/status", zel::stub::Reply{.body = kStatusReply});
    daemon.on("/v1/accountRoomSnapshot", zel::stub::Reply{.body = kSnapshotReply});
    if (from_world) {
      world = *zel::stub::World::load(ZEL_WORLD_FILE);
      world->serve(daemon);
    }
    client = std::make_shared<const zel::client::DaemonClient>(runtime.executor(), socket);
    core.manage(std::make_shared<AppState>(client));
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

// One `log_config` round trip on the runtime, called on `Client` (the concrete
// client, or the control interface the commands hold).
template <class Client>
void log_config_calls(benchmark::State& s, std::shared_ptr<const Client> client, Runtime& runtime) {
  for (auto _ : s) {
    std::promise<bool> done;
    runtime.spawn(
        [](std::shared_ptr<const Client> client, std::promise<bool>& done) -> asio::awaitable<void> {
          auto config = co_await client->log_config();
          done.set_value(config.has_value());
        }(client, done));
    if (!done.get_future().get()) s.SkipWithError("log_config failed");
  }
  s.SetItemsProcessed(s.iterations());
}

void BM_ClientCallAlone_LogConfig(benchmark::State& s) {
  Fixture f;
  log_config_calls(s, f.client, f.runtime);
}
BENCHMARK(BM_ClientCallAlone_LogConfig)->UseRealTime();

void BM_ControlCall_LogConfig(benchmark::State& s) {
  Fixture f;
  log_config_calls(s, std::shared_ptr<const zel::client::Control>(f.client), f.runtime);
}
BENCHMARK(BM_ControlCall_LogConfig)->UseRealTime();

void BM_RelayedCommand_LogConfig(benchmark::State& s) {
  Fixture f;
  for (auto _ : s) {
    auto [call, done] = invoke_of("log_config");
    f.core.invoke(std::move(call));
    if (!done.get()) s.SkipWithError("relayed log_config failed");
  }
  s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_RelayedCommand_LogConfig)->UseRealTime();

// An agent command with a record argument and one with a text argument, each
// relayed through the dispatch next to the same call on the control interface.
template <class Call> void control_calls(benchmark::State& s, Fixture& f, Call call) {
  std::shared_ptr<const zel::client::Control> control = f.client;
  for (auto _ : s) {
    std::promise<bool> done;
    f.runtime.spawn([](std::shared_ptr<const zel::client::Control> control, Call call,
                       std::promise<bool>& done) -> asio::awaitable<void> {
      auto result = co_await call(*control);
      done.set_value(result.has_value());
    }(control, call, done));
    if (!done.get_future().get()) s.SkipWithError("control call failed");
  }
  s.SetItemsProcessed(s.iterations());
}

void relayed_calls(benchmark::State& s, Fixture& f, std::string command, std::string args) {
  for (auto _ : s) {
    auto [call, done] = invoke_of(command);
    call.args_json = args;
    f.core.invoke(std::move(call));
    if (!done.get()) s.SkipWithError("relayed command failed");
  }
  s.SetItemsProcessed(s.iterations());
}

void BM_ControlCall_PeerStatus(benchmark::State& s) {
  Fixture f;
  control_calls(s, f, [](const zel::client::Control& c) { return c.peer_status({"", "", "ada/builder"}); });
}
BENCHMARK(BM_ControlCall_PeerStatus)->UseRealTime();

void BM_RelayedCommand_PeerStatus(benchmark::State& s) {
  Fixture f;
  relayed_calls(s, f, "peer_status", R"({"target":{"profile":"","scope":"","handle":"ada/builder"}})");
}
BENCHMARK(BM_RelayedCommand_PeerStatus)->UseRealTime();

// The relay's own work for one peer_status, on one thread: the payload read
// into its Target and the daemon's record written for the page.
void BM_RelayWork_PeerStatus(benchmark::State& s) {
  const std::string args = R"({"target":{"profile":"","scope":"","handle":"ada/builder"}})";
  auto status = zel::json::from_text<zel::domain::PeerStatus>(
      std::string_view(kStatusReply).substr(10, kStatusReply.size() - 11));
  if (!status) return s.SkipWithError("status record does not read");
  for (auto _ : s) {
    const Args payload(args);
    auto target = payload.get<zel::contract::Target>("peer_status", "target");
    benchmark::DoNotOptimize(target);
    std::string page = zel::json::to_compact_text(*status);
    benchmark::DoNotOptimize(page.data());
  }
}
BENCHMARK(BM_RelayWork_PeerStatus);

void BM_ControlCall_AccountRoomSnapshot(benchmark::State& s) {
  Fixture f;
  control_calls(s, f, [](const zel::client::Control& c) { return c.account_room_snapshot("work"); });
}
BENCHMARK(BM_ControlCall_AccountRoomSnapshot)->UseRealTime();

void BM_RelayedCommand_AccountRoomSnapshot(benchmark::State& s) {
  Fixture f;
  relayed_calls(s, f, "account_room_snapshot", R"({"profile":"work"})");
}
BENCHMARK(BM_RelayedCommand_AccountRoomSnapshot)->UseRealTime();

// Commands of the room, task and work-item families relayed through the
// dispatch, each beside the same call on the control interface, with the
// stand-in answering from the demo workspace.
void BM_ControlCall_RoomMessages(benchmark::State& s) {
  Fixture f(true);
  control_calls(s, f, [](const zel::client::Control& c) {
    zel::contract::RoomMsgQuery query;
    query.page_size = 50;
    return c.room_messages("work", "c-launch", query);
  });
}
BENCHMARK(BM_ControlCall_RoomMessages)->UseRealTime();

void BM_RelayedCommand_RoomMessages(benchmark::State& s) {
  Fixture f(true);
  relayed_calls(s, f, "room_messages",
                R"({"profile":"work","chatId":"c-launch","query":{"page":0,"page_size":50,"message_type":"",)"
                R"("since":"","cursor":"","cache_only":false}})");
}
BENCHMARK(BM_RelayedCommand_RoomMessages)->UseRealTime();

void BM_ControlCall_ListWorkItems(benchmark::State& s) {
  Fixture f(true);
  control_calls(s, f, [](const zel::client::Control& c) {
    return c.list_work_items({"", "", "ada/claude-desktop"}, std::nullopt);
  });
}
BENCHMARK(BM_ControlCall_ListWorkItems)->UseRealTime();

void BM_RelayedCommand_ListWorkItems(benchmark::State& s) {
  Fixture f(true);
  relayed_calls(s, f, "list_work_items",
                R"({"target":{"profile":"","scope":"","handle":"ada/claude-desktop"}})");
}
BENCHMARK(BM_RelayedCommand_ListWorkItems)->UseRealTime();

void BM_ControlCall_GetRoomBoard(benchmark::State& s) {
  Fixture f(true);
  control_calls(s, f, [](const zel::client::Control& c) { return c.get_room_board("c-launch"); });
}
BENCHMARK(BM_ControlCall_GetRoomBoard)->UseRealTime();

void BM_RelayedCommand_GetRoomBoard(benchmark::State& s) {
  Fixture f(true);
  relayed_calls(s, f, "get_room_board", R"({"chatId":"c-launch"})");
}
BENCHMARK(BM_RelayedCommand_GetRoomBoard)->UseRealTime();

// Service commands relayed through the dispatch beside the same control calls:
// one without arguments, one reading a record argument, one with a larger reply.
void BM_ControlCall_ListExperiments(benchmark::State& s) {
  Fixture f(true);
  control_calls(s, f, [](const zel::client::Control& c) { return c.list_experiments(); });
}
BENCHMARK(BM_ControlCall_ListExperiments)->UseRealTime();

void BM_RelayedCommand_ListExperiments(benchmark::State& s) {
  Fixture f(true);
  relayed_calls(s, f, "list_experiments", "{}");
}
BENCHMARK(BM_RelayedCommand_ListExperiments)->UseRealTime();

void BM_ControlCall_DeploymentStatus(benchmark::State& s) {
  Fixture f(true);
  control_calls(s, f, [](const zel::client::Control& c) { return c.deployment_status(); });
}
BENCHMARK(BM_ControlCall_DeploymentStatus)->UseRealTime();

void BM_RelayedCommand_DeploymentStatus(benchmark::State& s) {
  Fixture f(true);
  relayed_calls(s, f, "deployment_status", "{}");
}
BENCHMARK(BM_RelayedCommand_DeploymentStatus)->UseRealTime();

void BM_ControlCall_UsageReport(benchmark::State& s) {
  Fixture f(true);
  control_calls(s, f, [](const zel::client::Control& c) { return c.usage_report({}); });
}
BENCHMARK(BM_ControlCall_UsageReport)->UseRealTime();

void BM_RelayedCommand_UsageReport(benchmark::State& s) {
  Fixture f(true);
  relayed_calls(s, f, "usage_report", R"({"req":{"kind":"daily"}})");
}
BENCHMARK(BM_RelayedCommand_UsageReport)->UseRealTime();

// The relay's own work for one usage_report, on one thread: the payload read
// into its request and the demo workspace's month of usage (about 25 KB)
// written for the page. This is what the relayed command adds to the call.
void BM_RelayWork_UsageReport(benchmark::State& s) {
  const std::string args = R"({"req":{"kind":"daily"}})";
  std::optional<zel::domain::UsageReport> report;
  {
    Fixture f(true);
    std::promise<void> done;
    f.runtime.spawn([](Fixture& f, std::optional<zel::domain::UsageReport>& report,
                       std::promise<void>& done) -> asio::awaitable<void> {
      if (auto got = co_await f.client->usage_report({})) report = std::move(*got);
      done.set_value();
    }(f, report, done));
    done.get_future().get();
  }
  if (!report) return s.SkipWithError("the usage report does not read");
  std::size_t bytes = 0;
  for (auto _ : s) {
    const Args payload(args);
    auto req = payload.get<zel::contract::UsageReportRequest>("usage_report", "req");
    benchmark::DoNotOptimize(req);
    std::string page = zel::json::to_compact_text(*report);
    bytes += page.size();
    benchmark::DoNotOptimize(page.data());
  }
  s.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_RelayWork_UsageReport);

// The pump on one worker thread: N lines streamed by the stand-in, counted as
// emitted `daemon-event` payloads.
void BM_EventPump(benchmark::State& s) {
  constexpr std::size_t kEvents = 100000;
  const std::string line =
      R"({"peer":"acme/scope","kind":{"kind":"peer_state","state":"connected","warning":""}})";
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
    Core core(runtime, events, nullptr, *CommandTable::build(core_command_families()));
    auto client =
        std::make_shared<const zel::client::DaemonClient>(runtime.executor(), dir.path / "zel.sock");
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

// Dispatch overhead in one run: the relayed command and the same control call
// alternate (each leading every other time), so that a busy machine slows both
// alike; the counters are the mean microseconds of each side.
using ControlOnce = std::function<asio::awaitable<bool>(std::shared_ptr<const zel::client::Control>)>;

template <class Call>
asio::awaitable<bool> control_once(std::shared_ptr<const zel::client::Control> control, Call call) {
  auto result = co_await call(*control);
  co_return result.has_value();
}

template <class Call> ControlOnce control_of(Call call) {
  return [call](std::shared_ptr<const zel::client::Control> control) {
    return control_once(std::move(control), call);
  };
}

struct Relay {
  const char* name;
  bool from_world;
  const char* command;
  const char* args;
  ControlOnce control;
};

void paired_calls(benchmark::State& s, const Relay& relay) {
  Fixture f(relay.from_world);
  std::shared_ptr<const zel::client::Control> control = f.client;
  using Clock = std::chrono::steady_clock;
  Clock::duration relayed_time{}, control_time{};
  bool relayed_first = false;
  for (auto _ : s) {
    relayed_first = !relayed_first;
    for (bool relayed : {relayed_first, !relayed_first}) {
      const auto began = Clock::now();
      bool ok = false;
      if (relayed) {
        auto [call, done] = invoke_of(relay.command);
        call.args_json = relay.args;
        f.core.invoke(std::move(call));
        ok = done.get();
      } else {
        std::promise<bool> done;
        f.runtime.spawn([](ControlOnce call, std::shared_ptr<const zel::client::Control> control,
                           std::promise<bool>& done) -> asio::awaitable<void> {
          done.set_value(co_await call(std::move(control)));
        }(relay.control, control, done));
        ok = done.get_future().get();
      }
      (relayed ? relayed_time : control_time) += Clock::now() - began;
      if (!ok) s.SkipWithError(relayed ? "relayed command failed" : "control call failed");
    }
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(s.iterations(), 1));
  s.counters["relayed_us"] = std::chrono::duration<double, std::micro>(relayed_time).count() / n;
  s.counters["control_us"] = std::chrono::duration<double, std::micro>(control_time).count() / n;
}

std::vector<Relay> relays() {
  using zel::client::Control;
  return {
      {"LogConfig", false, "log_config", "{}", control_of([](const Control& c) { return c.log_config(); })},
      {"PeerStatus", false, "peer_status", R"({"target":{"profile":"","scope":"","handle":"ada/builder"}})",
       control_of([](const Control& c) {
         return c.peer_status({"", "", "ada/builder"});
       })},
      {"AccountRoomSnapshot", false, "account_room_snapshot", R"({"profile":"work"})",
       control_of([](const Control& c) { return c.account_room_snapshot("work"); })},
      {"RoomMessages", true, "room_messages",
       R"({"profile":"work","chatId":"c-launch","query":{"page":0,"page_size":50,"message_type":"",)"
       R"("since":"","cursor":"","cache_only":false}})",
       control_of([](const Control& c) {
         zel::contract::RoomMsgQuery query;
         query.page_size = 50;
         return c.room_messages("work", "c-launch", query);
       })},
      {"ListWorkItems", true, "list_work_items",
       R"({"target":{"profile":"","scope":"","handle":"ada/claude-desktop"}})",
       control_of([](const Control& c) {
         return c.list_work_items({"", "", "ada/claude-desktop"}, std::nullopt);
       })},
      {"GetRoomBoard", true, "get_room_board", R"({"chatId":"c-launch"})",
       control_of([](const Control& c) { return c.get_room_board("c-launch"); })},
      {"ListExperiments", true, "list_experiments", "{}",
       control_of([](const Control& c) { return c.list_experiments(); })},
      {"DeploymentStatus", true, "deployment_status", "{}",
       control_of([](const Control& c) { return c.deployment_status(); })},
      {"UsageReport", true, "usage_report", R"({"req":{"kind":"daily"}})",
       control_of([](const Control& c) { return c.usage_report({}); })},
  };
}

} // namespace

// Dispatch overhead: each relayed command at most 20% over the same call on
// the control interface, both timed in the same paired run.
int main(int argc, char** argv) {
  static const auto table = relays();
  std::vector<zel::bench::Ratio> ratios;
  for (const auto& relay : table) {
    const std::string name = std::string("BM_DispatchPaired_") + relay.name;
    benchmark::RegisterBenchmark(name.c_str(), [&relay](benchmark::State& s) {
      paired_calls(s, relay);
    })->UseRealTime();
    ratios.push_back({name + ":relayed_us", name + ":control_us", 1.2});
  }
  return zel::bench::run_with_ratios(argc, argv, ratios);
}
