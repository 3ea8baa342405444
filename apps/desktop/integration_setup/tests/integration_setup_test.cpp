// Integration setup against the stand-in `zel` run as a real child: commands
// through the dispatch seam, the reconciliation tasks, and the pure mapping
// from the tool's answer to the page's view.
#include "core_fixture.hpp"
#include "zeld_stub.hpp"

#include "zel/desktop/cli_install/process_runner.hpp"
#include "zel/desktop/integration_setup/integration_setup.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

namespace zel::desktop::testing {
namespace {

namespace fs = std::filesystem;
using install_state::ProcessLive;

const std::string kWorld = R"({"providers":[
  {"provider":"claude","detected":true,"observed":{"kind":"claude","status":{"kind":"ok","version":"1.4.0"}}},
  {"provider":"copilot","detected":false,"observed":{"kind":"copilot","status":{}}},
  {"provider":"codex","detected":true,"observed":{"kind":"codex","detected":true}}]})";

std::vector<std::string> lines(const fs::path& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    out.push_back(line);
  return out;
}

class IntegrationSetupTest : public CoreTest {
protected:
  // The integration commands with the shipped `zel` (while `zel_shipped`) and
  // `maintain` as the managed `zel` maintenance.
  explicit IntegrationSetupTest(std::function<ManagedCliOutcome()> maintain = {})
      : CoreTest({integration_command_family(environment(this, std::move(maintain)))}) {}
  static IntegrationEnvironment environment(IntegrationSetupTest* test,
                                            std::function<ManagedCliOutcome()> maintain) {
    auto environment = default_integration_environment();
    environment.find_zel = [test, shipped = environment.find_zel] {
      return test->zel_shipped ? shipped() : std::nullopt;
    };
    environment.maintain_managed_cli = std::move(maintain);
    return environment;
  }

  std::atomic<bool> zel_shipped{true};
  fs::path state_dir = dir.path / "state";
  fs::path log = dir.path / "zel-requests.log";
  std::optional<stub::ZeldStub> daemon;
  std::shared_ptr<AppState> state;

  void SetUp() override {
    std::ofstream(dir.path / "world.json") << kWorld;
    ::setenv("ZEL_INSTALL_STATE_DIR", state_dir.c_str(), 1);
    ::setenv("ZEL_STUB_WORLD", (dir.path / "world.json").c_str(), 1);
    ::setenv("ZEL_STUB_LOG", log.c_str(), 1);
    for (const char* name :
         {"ZEL_STUB_OUTPUT", "ZEL_STUB_EXIT", "ZEL_STUB_DELAY_MS", "ZEL_STUB_HOLD_LOCK_MS"})
      ::unsetenv(name);
    state = manage_state();
    daemon.emplace(socket);
  }

  void accounts(std::string list) {
    daemon->on("/v1/accounts", stub::Reply{200, R"({"accounts":)" + list + "}"});
  }
  std::vector<std::string> snapshots() const { return events.payloads("integration-setup-event"); }
  std::string stored() const { return json::to_compact_text(state->integration_setup.get()); }
  void launch() { runtime.spawn(launch_integration_reconciliation(core)); }
  std::uint64_t record_revision() const {
    return install_state::read_integration_install_record(state_dir)->install_record_revision;
  }
};

const std::string kRows =
    R"([{"provider":"claude","detected":true,"desired":null,"observed":{"kind":"ready","version":"1.4.0"},)"
    R"("operation":"idle","failure":null,"reload_required":false,"managed":false},)"
    R"({"provider":"copilot","detected":false,"desired":null,"observed":{"kind":"missing"},"operation":"idle",)"
    R"("failure":null,"reload_required":false,"managed":false},)"
    R"({"provider":"codex","detected":true,"desired":null,"observed":{"kind":"ready","version":null},)"
    R"("operation":"idle","failure":null,"reload_required":false,"managed":false}])";
const std::string kCli = R"("cli":{"ready":false,"failure":null,"terminal_shadowing":null})";

TEST_F(IntegrationSetupTest, LaunchWithoutAccountsProbesWithoutClaim) {
  accounts("[]");
  EXPECT_EQ(
      call("integration_setup_status"),
      resolved(
          R"({"snapshot_revision":0.0,"install_record_revision":0.0,"first_scan":{"kind":"unscanned"},)" +
          kCli + R"(,"providers":[],"pending_later_provider":null,"failures":[],"busy":false})"));
  launch();
  ASSERT_TRUE(events.wait_for("integration-setup-event", 2));
  EXPECT_EQ(lines(log),
            std::vector<std::string>{R"({"kind":"probe","claim_picker":false,"claim_owner":null})"});
  // The marking (no rows yet), then the answer.
  EXPECT_EQ(
      snapshots(),
      (std::vector<std::string>{
          R"({"snapshot_revision":1.0,"install_record_revision":0.0,"first_scan":{"kind":"unscanned"},)" +
              kCli + R"(,"providers":[],"pending_later_provider":null,"failures":[],"busy":true})",
          R"({"snapshot_revision":2.0,"install_record_revision":0.0,"first_scan":{"kind":"unscanned"},)" +
              kCli + R"(,"providers":)" + kRows +
              R"(,"pending_later_provider":null,"failures":[],"busy":false})"}));
  EXPECT_EQ(call("integration_setup_status"), resolved(snapshots().back()));
}

// Setup spawns the daemon and goes on at once: the launch's account read
// must not find it still starting and give up the picker claim.
TEST_F(IntegrationSetupTest, LaunchWhileTheDaemonIsStillStartingClaimsThePickerOnceItListens) {
  daemon.reset();
  launch();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Listening, with its accounts, the moment its socket appears.
  const fs::path starting = dir.path / "starting.sock";
  daemon.emplace(starting);
  accounts(R"([{"profile":"p","base_url":"https://x","signed_in":true}])");
  fs::rename(starting, socket);
  ASSERT_TRUE(events.wait_for("integration-setup-event", 2, std::chrono::seconds(15)));
  const auto sent = lines(log);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].starts_with(R"({"kind":"probe","claim_picker":true,"claim_owner":{"claim_id":")"))
      << sent[0];
}

TEST_F(IntegrationSetupTest, PickerClaimCompletionAndProviderChanges) {
  accounts(R"([{"profile":"p","base_url":"https://x","signed_in":true}])");
  launch();
  ASSERT_TRUE(events.wait_for("integration-setup-event", 2));
  auto snapshot = state->integration_setup.get();
  auto* pending = std::get_if<first_scan::PendingChoice>(&snapshot.first_scan);
  ASSERT_NE(pending, nullptr) << stored();
  EXPECT_EQ(pending->providers, (std::vector{IntegrationProvider::Claude, IntegrationProvider::Codex}));
  EXPECT_EQ(pending->claim_id.size(), 36u);
  EXPECT_EQ(snapshot.install_record_revision, 1.0);

  // A stale view is refused by the tool; the refusal is shown, not thrown.
  auto stale =
      call("set_provider_integration", R"({"expectedRevision":0,"provider":"codex","desired":"enabled"})");
  ASSERT_TRUE(stale.resolved) << stale.json;
  EXPECT_NE(
      stale.json.find(
          R"({"component":"staleRevision","reason":"stale integration install revision: expected 0, found 1","consequence":"Retry the integration from Settings."})"),
      std::string::npos)
      << stale.json;

  auto done = call(
      "complete_integration_picker",
      R"({"expectedRevision":1,"claimId":")" + pending->claim_id + R"(","launchNonce":")" +
          pending->launch_nonce +
          R"(","decisions":[["codex","enabled"],{"provider":"claude","desired":"enabled"},["codex","disabled"]]})");
  ASSERT_TRUE(done.resolved) << done.json;
  EXPECT_NE(done.json.find(R"("first_scan":{"kind":"complete"})"), std::string::npos) << done.json;
  EXPECT_NE(done.json.find(R"("install_record_revision":2.0)"), std::string::npos) << done.json;
  EXPECT_EQ(lines(log).back(), R"({"kind":"completePicker","expected_revision":1,"claim_id":")" +
                                   pending->claim_id + R"(","launch_nonce":")" + pending->launch_nonce +
                                   R"(","decisions":{"claude":"enabled","codex":"disabled"}})");
  auto record = install_state::read_integration_install_record(state_dir);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->providers.at(install_state::ProviderKey::Codex).desired,
            install_state::ProviderDesiredState::Disabled);

  auto set =
      call("set_provider_integration", R"({"expectedRevision":2,"provider":"codex","desired":"enabled"})");
  ASSERT_TRUE(set.resolved) << set.json;
  EXPECT_EQ(record_revision(), 3u);
  // Marking showed only codex enabling; revisions rise by one per publication.
  auto all = snapshots();
  EXPECT_NE(
      all[all.size() - 2].find(
          R"("provider":"codex","detected":true,"desired":"disabled","observed":{"kind":"ready","version":null},"operation":"enabling")"),
      std::string::npos)
      << all[all.size() - 2];
  for (std::size_t i = 0; i < all.size(); ++i)
    EXPECT_NE(all[i].find(R"({"snapshot_revision":)" + std::to_string(i + 1) + ".0,"), std::string::npos)
        << all[i];
  EXPECT_EQ(set.json, all.back());
}

TEST_F(IntegrationSetupTest, ContentionTwiceThenOneFreshProbe) {
  auto held = install_state::lock_integration_install_state(state_dir);
  ASSERT_TRUE(held);
  std::thread release([&] {
    // The lock goes once the tool has met it twice (the run and its retry).
    eventually([&] { return lines(log).size() >= 2; }, 10s);
    held = std::unexpected(install_state::IntegrationLockError{});
  });
  auto reply = call("retry_integration_setup", R"({"expectedRevision":0,"provider":"claude"})");
  release.join();
  ASSERT_TRUE(reply.resolved) << reply.json;
  EXPECT_NE(reply.json.find(R"("busy":false)"), std::string::npos);
  ASSERT_TRUE(events.wait_for("integration-setup-event", 4)); // mark, not busy, fresh mark, fresh answer
  auto log_lines = lines(log);
  ASSERT_EQ(log_lines.size(), 3u);
  EXPECT_EQ(log_lines[2], R"({"kind":"probe","claim_picker":false,"claim_owner":null})");
  EXPECT_NE(snapshots().back().find(kRows), std::string::npos) << snapshots().back();
}

TEST(IntegrationAnswer, ReadsALargeObservedValueWholeAndRefusesInvalidUtf8) {
  const std::string blob(1 << 20, 'a');
  const std::string text =
      R"({"installRecordRevision":1,"firstScan":{"kind":"complete"},"providers":[{"provider":"claude","detected":true,)"
      R"("desired":"undecided","observed":{"kind":"claude","blob":")" +
      blob + R"("},"operation":"probe","reloadRequired":false}]})";
  auto answer = json::from_text<TransactionResponse>(text);
  ASSERT_TRUE(answer) << answer.error().text();
  ASSERT_EQ(answer->providers.size(), 1u);
  EXPECT_EQ(answer->providers[0].observed.find("blob")->as_string(), blob);
  std::string invalid = text;
  invalid[text.find("aaaa")] = '\xff';
  EXPECT_FALSE(json::from_text<TransactionResponse>(invalid));
}

TEST_F(IntegrationSetupTest, FailuresOfTheRun) {
  // A valid answer with a failing exit code is an answer.
  ::setenv("ZEL_STUB_EXIT", "1", 1);
  EXPECT_TRUE(call("retry_integration_setup", R"({"expectedRevision":0,"provider":null})").resolved);
  // The last: invalid UTF-8 inside an otherwise valid answer.
  for (std::string output :
       {std::string(), std::string("{} {}"), std::string("[0,{\"kind\":\"complete\"},[],null] x"),
        std::string(200, '[') + "0",
        std::string("[0,{\"kind\":\"complete\"},[[\"claude\",true,\"undecided\",\"\xff\",\"probe\",null,"
                    "false]],null]")}) {
    ::setenv("ZEL_STUB_OUTPUT", output.c_str(), 1);
    auto bad = call("retry_integration_setup", R"({"expectedRevision":0})");
    ASSERT_FALSE(bad.resolved);
    EXPECT_NE(bad.json.find("integration transaction returned invalid JSON: "), std::string::npos)
        << bad.json;
    EXPECT_NE(
        stored().find(R"({"component":"provider","reason":"integration transaction returned invalid JSON: )"),
        std::string::npos);
  }
  EXPECT_FALSE(
      call("set_provider_integration", R"({"expectedRevision":1.5,"provider":"codex","desired":"on"})")
          .resolved);

  zel_shipped = false;
  auto missing = call("retry_integration_setup", R"({"expectedRevision":0})");
  EXPECT_EQ(missing, rejected(ipc::IpcError::make(ipc::IpcErrorKind::Internal,
                                                  "The bundled zel CLI was not found in this app build")
                                  .to_json()));
}

// A revision that is no whole number from 0 to 2^64 is refused as Internal by
// each changing command, before the tool runs and without an event.
TEST_F(IntegrationSetupTest, ARefusedRevisionIsAnInternalErrorAndChangesNothing) {
  const auto refused =
      rejected(R"({"kind":"Internal","message":"integration revision must be a non-negative integer"})");
  for (std::string revision : {"7.5", "-1", "1e20", "18446744073709555712"}) {
    for (const std::string& args :
         {R"({"provider":null,"expectedRevision":)" + revision + "}",
          R"({"provider":"claude","expectedRevision":)" + revision + "}",
          R"({"provider":"codex","desired":"enabled","expectedRevision":)" + revision + "}",
          R"({"claimId":"c","launchNonce":"n","decisions":[],"expectedRevision":)" + revision + "}"}) {
      const char* command = args.find("claimId") != std::string::npos   ? "complete_integration_picker"
                            : args.find("desired") != std::string::npos ? "set_provider_integration"
                                                                        : "retry_integration_setup";
      EXPECT_EQ(call(command, args), refused) << command << " " << args;
    }
  }
  EXPECT_TRUE(lines(log).empty());
  EXPECT_TRUE(snapshots().empty());
  // 2^64 itself is a revision (saturated), so the tool runs.
  EXPECT_TRUE(call("set_provider_integration",
                   R"({"expectedRevision":18446744073709551616,"provider":"codex","desired":"enabled"})")
                  .resolved);
  EXPECT_EQ(lines(log).size(), 1u);
}

// With a maintenance of the managed `zel` that counts its runs.
class IntegrationMaintenance : public IntegrationSetupTest {
protected:
  IntegrationMaintenance()
      : IntegrationSetupTest([this]() -> ManagedCliOutcome {
          ++runs;
          return ManagedCliReady{"/home/u/.local/bin/zel", false};
        }) {}
  std::atomic<int> runs{0};
};

TEST_F(IntegrationMaintenance, BusyRecoveryRerunsTheMaintenanceOnce) {
  accounts("[]");
  auto snapshot = state->integration_setup.get();
  integration_update_blocked_failure(snapshot, std::unexpected(std::string("integration operation is busy")));
  state->integration_setup.set(snapshot);
  launch();
  ASSERT_TRUE(events.wait_for("integration-setup-event", 3));
  EXPECT_EQ(runs, 1);
  auto first = snapshots()[0];
  EXPECT_NE(
      first.find(
          R"("cli":{"ready":true,"failure":null,"terminal_shadowing":"Your terminal may not search /home/u/.local/bin. Zel-managed integrations still use this app's command."})"),
      std::string::npos)
      << first;
  EXPECT_NE(first.find(R"("failures":[])"), std::string::npos) << first;
}

TEST(IntegrationMapping, ObservedStates) {
  auto observed = [](std::string text) {
    json::Value v;
    json::Error e;
    EXPECT_TRUE(json::parse_value(text, v, e)) << text;
    return json::to_compact_text(observed_state_from_answer(v));
  };
  EXPECT_EQ(observed(R"({"kind":"codex"})"), R"({"kind":"missing"})");
  EXPECT_EQ(observed(R"({"kind":"claude","status":{"kind":"outdated","installed":"1","bundled":"2"}})"),
            R"({"kind":"needsUpdate","installed":"1","bundled":"2"})");
  EXPECT_EQ(observed(R"({"kind":"claude","status":{"kind":"stale","installed":3,"version":"1"}})"),
            R"({"kind":"needsUpdate","installed":null,"bundled":null})");
  EXPECT_EQ(observed(R"({"kind":"claude","status":{"kind":"unknown"}})"),
            R"({"kind":"unknown","reason":"Claude integration state is unknown"})");
  EXPECT_EQ(observed(R"({"kind":"claude","status":{"kind":"OK"}})"),
            R"({"kind":"unknown","reason":"Claude integration returned an unknown state"})");
  EXPECT_EQ(observed(R"({"kind":"claude","status":{"kind":"inactiveCache","version":"9"}})"),
            R"({"kind":"inactiveCache","version":"9"})");
  EXPECT_EQ(
      observed(
          R"({"kind":"copilot","status":{"version":"3","extension":{"installed":true},"skill":{"installed":true,"stale":true}}})"),
      R"({"kind":"needsUpdate","installed":null,"bundled":"3"})");
  EXPECT_EQ(observed(R"({"kind":"copilot","status":{"extension":{"installed":true},"skill":{}}})"),
            R"({"kind":"missing"})");
  EXPECT_EQ(
      observed(R"({"kind":"copilot","status":{"extension":{"installed":true},"skill":{"installed":true}}})"),
      R"({"kind":"ready","version":null})");
  EXPECT_EQ(observed(R"({"kind":"unavailable","message":""})"), R"({"kind":"unknown","reason":""})");
  EXPECT_EQ(observed(R"({"kind":"unavailable","message":5})"),
            R"({"kind":"unknown","reason":"Provider status is unavailable"})");
  EXPECT_EQ(observed("null"), R"({"kind":"unknown","reason":"Provider returned an unknown state"})");
}

TEST(IntegrationMapping, ClaimOwnershipFailuresAndRows) {
  install_state::PickerClaim claim{"c", "n", 42, 10'000, {install_state::ProviderKey::Codex}};
  EXPECT_TRUE(claim_is_ours(claim, ProcessLive{42, 12'500}));
  EXPECT_TRUE(claim_is_ours(claim, ProcessLive{42, 7'500}));
  EXPECT_FALSE(claim_is_ours(claim, ProcessLive{42, 12'501}));
  EXPECT_FALSE(claim_is_ours(claim, ProcessLive{43, 10'000}));
  EXPECT_FALSE(claim_is_ours(claim, install_state::ProcessUndetermined{}));
  claim.process_start_ms = INT64_MIN;
  EXPECT_FALSE(claim_is_ours(claim, ProcessLive{42, INT64_MAX}));

  auto answer = json::from_text<TransactionResponse>(
      R"({"installRecordRevision":5,"firstScan":{"kind":"complete"},"providers":[)"
      R"({"provider":"codex","detected":true,"desired":"undecided","observed":null,"operation":"probe","reloadRequired":true,)"
      R"("ownership":{"kind":"managed","receipt":{"installedVersion":"1"}}},)"
      R"({"provider":"claude","detected":true,"desired":"undecided","observed":null,"operation":"install","reloadRequired":false,)"
      R"("ownership":{"kind":"managed","receipt":{"installedVersion":"1"}},"failure":{"message":"m","remedy":"r"}}],)"
      R"("failure":{"kind":"Lock","message":"held","retryable":true}})");
  ASSERT_TRUE(answer) << answer.error().text();
  EXPECT_FALSE(answer_reports_contention(*answer));
  IntegrationSetupSnapshot stored;
  integration_update_blocked_failure(stored, std::unexpected(std::string("no zel")));
  stored.failures.push_back({"record", "gone", "x"});
  auto snapshot = snapshot_from_answer(*answer, stored, install_state::ProcessDead{});
  EXPECT_EQ(snapshot.pending_later_provider, IntegrationProvider::Codex);
  EXPECT_FALSE(snapshot.providers[0].managed);
  EXPECT_TRUE(snapshot.providers[1].managed);
  EXPECT_EQ(
      json::to_compact_text(snapshot.failures),
      R"([{"component":"claude","reason":"m","consequence":"r"},)"
      R"({"component":"Lock","reason":"held","consequence":"Retry the integration from Settings."},)"
      R"({"component":"cli","reason":"no zel","consequence":"Zel-managed coding-agent integrations cannot update."}])");
  EXPECT_EQ(snapshot.install_record_revision, 5.0);

  // Marking by request kind.
  snapshot.busy = false;
  mark_operation(snapshot,
                 request::CompletePicker{
                     0, "c", "n", {{IntegrationProvider::Claude, IntegrationDesiredState::Enabled}}});
  EXPECT_TRUE(snapshot.busy);
  EXPECT_EQ(snapshot.providers[0].operation, IntegrationOperation::Idle);
  EXPECT_EQ(snapshot.providers[1].operation, IntegrationOperation::Enabling);
  mark_operation(snapshot, request::Retry{0, std::nullopt});
  EXPECT_EQ(snapshot.providers[1].operation, IntegrationOperation::Idle);
  record_transaction_failure(snapshot, "provider", "a");
  record_transaction_failure(snapshot, "provider", "b");
  EXPECT_EQ(snapshot.failures.back().reason, "b");
  EXPECT_EQ(std::ranges::count(snapshot.failures, std::string("provider"), &IntegrationFailure::component),
            1);
  EXPECT_EQ(integration_transaction_args(request::Retry{1, std::nullopt}, fs::path("/m")),
            (std::vector<std::string>{"integration", "reconcile", "--request-json",
                                      R"({"kind":"retry","expected_revision":1,"provider":null})",
                                      "--claude-source", "/m"}));
}

// Desktop overhead of one operation over the bare run of the same command.
TEST_F(IntegrationSetupTest, OperationOverheadOverTheBareRun) {
  accounts("[]");
  const auto zel = *default_integration_environment().find_zel();
  const auto args = integration_transaction_args(request::Probe{false, std::nullopt}, std::nullopt);
  using Clock = std::chrono::steady_clock;
  constexpr int kRounds = 20;
  std::vector<double> bare, operation;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  for (int i = 0; i < kRounds; ++i) {
    auto t0 = Clock::now();
    ASSERT_TRUE(run_command_captured(zel.string(), args, std::chrono::seconds(10)));
    auto t1 = Clock::now();
    ASSERT_TRUE(call("retry_integration_setup", R"({"expectedRevision":0})").resolved);
    auto t2 = Clock::now();
    bare.push_back(ms(t1 - t0));
    operation.push_back(ms(t2 - t1));
  }
  // Medians: on a loaded machine a single child run can take a second, which would swamp a mean.
  auto median = [](std::vector<double> v) {
    std::ranges::nth_element(v, v.begin() + v.size() / 2);
    return v[v.size() / 2];
  };
  std::printf("integration operation %.2f ms, bare zel run %.2f ms (medians), overhead %.2f ms\n",
              median(operation), median(bare), median(operation) - median(bare));
  // 25 ms is the goal on an optimised build (the figure is printed above); this
  // unoptimised, instrumented build on a shared machine is held to the goal plus
  // the bare run's own time, which still catches an extra child run or a wait.
  EXPECT_LT(median(operation) - median(bare), 25.0 + median(bare));
}

} // namespace
} // namespace zel::desktop::testing
