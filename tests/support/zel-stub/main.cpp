// The stand-in `zel`: `zel integration reconcile --request-json <request>
// [--claude-source <dir>]` against the install state of ZEL_INSTALL_STATE_DIR;
// `zel --version` ("zel <version>"); `zel copilot status|install --json` (a
// Copilot status report; the install marks the copilot CLI installed in the
// following status runs); `zel plugin install --source <dir>` and `zel plugin
// update [--source <dir>]` (logged only).
//
// Environment:
//   ZEL_STUB_WORLD         JSON file {"providers":[{"provider","detected","observed"}]}: the agents found
//   ZEL_STUB_LOG           append one line per run, once the lock was tried: the request text
//                          (and " --claude-source <dir>")
//   ZEL_STUB_OUTPUT        print this text instead of the answer
//   ZEL_STUB_EXIT          exit with this code (after printing)
//   ZEL_STUB_DELAY_MS      sleep before answering
//   ZEL_STUB_HOLD_LOCK_MS  keep the install-state lock this long before answering
//   ZEL_STUB_VERSION       the version `--version` prints (else this build's)
//   ZEL_STUB_STATE         a file whose presence says `copilot install` ran (made by it)
// ZEL_STUB_LOG, ZEL_STUB_OUTPUT, ZEL_STUB_EXIT and ZEL_STUB_DELAY_MS serve the
// other commands too; their log line is the arguments joined by spaces.
#include "zel/desktop/records/integration_records.hpp"
#include "zel/install_state/store.hpp"
#include "zel/version.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace zel;
using namespace zel::install_state;
using desktop::TransactionRequest;
using desktop::TransactionResponse;

std::string env_or(const char* name, std::string fallback = {}) {
  const char* value = std::getenv(name);
  return value ? value : fallback;
}

void sleep_ms(const std::string& text) {
  if (!text.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(std::stol(text)));
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct WorldProvider {
  ProviderKey key;
  bool detected = false;
  json::Value observed;
};

std::vector<WorldProvider> world_providers() {
  std::vector<WorldProvider> out;
  const std::string path = env_or("ZEL_STUB_WORLD");
  if (path.empty()) return out;
  json::Value world;
  json::Error error;
  if (!json::parse_value(read_file(path), world, error)) return out;
  for (const auto& [key, list] : world.members()) {
    if (key != "providers" || !list.is_array()) continue;
    for (const auto& item : list.items()) {
      WorldProvider p{ProviderKey::Claude, false, json::Value()};
      for (const auto& [k, v] : item.members()) {
        if (k == "provider") {
          auto parsed = json::from_value<ProviderKey>(v);
          if (parsed) p.key = *parsed;
        } else if (k == "detected") {
          p.detected = v.is_bool() && v.as_bool();
        } else if (k == "observed") {
          p.observed = v;
        }
      }
      out.push_back(std::move(p));
    }
  }
  return out;
}

ProviderKey key_of(desktop::IntegrationProvider provider) {
  return static_cast<ProviderKey>(static_cast<int>(provider));
}

ProviderDesiredState desired_of(desktop::IntegrationDesiredState desired) {
  return desired == desktop::IntegrationDesiredState::Enabled ? ProviderDesiredState::Enabled
                                                              : ProviderDesiredState::Disabled;
}

TransactionResponse answer_for(const IntegrationInstallRecord& record,
                               const std::vector<WorldProvider>& world,
                               desktop::TransactionProviderOperation operation) {
  TransactionResponse answer;
  answer.install_record_revision = record.install_record_revision;
  answer.first_scan = record.first_scan;
  for (const auto& p : world) {
    desktop::TransactionProviderRow row;
    row.provider = p.key;
    row.detected = p.detected;
    row.observed = p.observed;
    row.operation = operation;
    if (auto it = record.providers.find(p.key); it != record.providers.end()) {
      row.desired = it->second.desired;
      row.ownership = it->second.ownership;
    }
    answer.providers.push_back(std::move(row));
  }
  return answer;
}

void fail(TransactionResponse& answer, std::string kind, std::string message, bool retryable) {
  answer.failure = desktop::TransactionTopFailure{std::move(kind), std::move(message), retryable};
}

int reconcile(const std::string& request_text, const std::string& claude_source) {
  auto request = json::from_text<TransactionRequest>(request_text);
  if (!request) {
    std::cerr << "invalid request: " << request.error().text() << "\n";
    return 2;
  }
  auto dir = install_state_dir();
  if (!dir) {
    std::cerr << "install-state directory could not be resolved\n";
    return 2;
  }
  const auto world = world_providers();

  auto lock = lock_integration_install_state(*dir);
  // Logged once the lock was tried, so that a test can tell that it was met.
  if (auto log = env_or("ZEL_STUB_LOG"); !log.empty()) {
    std::ofstream out(log, std::ios::app);
    out << request_text << (claude_source.empty() ? "" : " --claude-source " + claude_source) << "\n";
  }
  auto record = read_integration_install_record(*dir);
  if (!record) {
    TransactionResponse answer;
    fail(answer, "record", record.error().text(), false);
    std::cout << json::to_compact_text(answer);
    return 1;
  }
  if (!lock) {
    auto answer = answer_for(*record, world, desktop::TransactionProviderOperation::Skipped);
    fail(answer, "lock", lock.error().text(), lock.error().kind == IntegrationLockError::Kind::Busy);
    std::cout << json::to_compact_text(answer);
    return 1;
  }
  sleep_ms(env_or("ZEL_STUB_HOLD_LOCK_MS"));

  IntegrationInstallRecord changed = *record;
  std::optional<IntegrationStateError> refused;
  auto operation = desktop::TransactionProviderOperation::Probe;
  auto check_revision = [&](std::uint64_t expected) {
    if (expected == record->install_record_revision) return true;
    refused = IntegrationStateError{
        IntegrationStateError::Kind::StaleRevision, {}, {}, record->install_record_revision, expected};
    return false;
  };
  std::visit(
      [&](const auto& r) {
        using R = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<R, desktop::request::Probe>) {
          if (r.claim_picker && r.claim_owner &&
              !std::holds_alternative<FirstScanComplete>(changed.first_scan)) {
            PickerClaim claim{r.claim_owner->claim_id,
                              r.claim_owner->launch_nonce,
                              r.claim_owner->pid,
                              r.claim_owner->process_start_ms,
                              {}};
            for (const auto& p : world)
              if (p.detected) claim.detected_providers.push_back(p.key);
            changed.first_scan = FirstScanPendingChoice{std::move(claim)};
          }
        } else if constexpr (std::is_same_v<R, desktop::request::CompletePicker>) {
          if (!check_revision(r.expected_revision)) return;
          const auto* pending = std::get_if<FirstScanPendingChoice>(&changed.first_scan);
          if (!pending || pending->claim.claim_id != r.claim_id ||
              pending->claim.launch_nonce != r.launch_nonce) {
            refused = IntegrationStateError{IntegrationStateError::Kind::PickerClaimMismatch, {}, {}, 0, 0};
            return;
          }
          for (const auto& [provider, desired] : r.decisions)
            changed.providers[key_of(provider)].desired = desired_of(desired);
          changed.first_scan = FirstScanComplete{};
          operation = desktop::TransactionProviderOperation::Install;
        } else if constexpr (std::is_same_v<R, desktop::request::SetProvider>) {
          if (!check_revision(r.expected_revision)) return;
          changed.providers[key_of(r.provider)].desired = desired_of(r.desired);
          operation = r.desired == desktop::IntegrationDesiredState::Enabled
                          ? desktop::TransactionProviderOperation::Install
                          : desktop::TransactionProviderOperation::Uninstall;
        } else {
          check_revision(r.expected_revision);
        }
      },
      *request);

  TransactionResponse answer;
  if (refused) {
    answer = answer_for(*record, world, desktop::TransactionProviderOperation::Skipped);
    fail(answer,
         refused->kind == IntegrationStateError::Kind::StaleRevision ? "staleRevision" : "pickerClaim",
         refused->text(), false);
  } else {
    if (changed != *record) {
      if (changed.install_record_revision < UINT64_MAX) ++changed.install_record_revision;
      if (auto saved = write_integration_install_record(*dir, changed); !saved) {
        answer = answer_for(*record, world, desktop::TransactionProviderOperation::Skipped);
        fail(answer, "record", saved.error().text(), false);
        std::cout << json::to_compact_text(answer);
        return 1;
      }
    }
    answer = answer_for(changed, world, operation);
  }
  sleep_ms(env_or("ZEL_STUB_DELAY_MS"));
  if (const char* raw = std::getenv("ZEL_STUB_OUTPUT"))
    std::cout << raw;
  else
    std::cout << json::to_compact_text(answer);
  std::cout.flush();
  if (auto code = env_or("ZEL_STUB_EXIT"); !code.empty()) return std::stoi(code);
  return answer.failure ? 1 : 0;
}

// Prints `text` unless ZEL_STUB_OUTPUT replaces it; ZEL_STUB_EXIT else 0.
int answer_plain(const std::vector<std::string>& args, const std::string& text) {
  if (auto log = env_or("ZEL_STUB_LOG"); !log.empty()) {
    std::ofstream out(log, std::ios::app);
    std::string line;
    for (const auto& arg : args)
      line += (line.empty() ? "" : " ") + arg;
    out << line << "\n";
  }
  sleep_ms(env_or("ZEL_STUB_DELAY_MS"));
  if (const char* raw = std::getenv("ZEL_STUB_OUTPUT"))
    std::cout << raw;
  else
    std::cout << text;
  std::cout.flush();
  if (auto code = env_or("ZEL_STUB_EXIT"); !code.empty()) return std::stoi(code);
  return 0;
}

std::string copilot_report() {
  const std::string state = env_or("ZEL_STUB_STATE");
  const bool installed = !state.empty() && std::ifstream(state).good();
  return std::string(R"({"copilot_cli":{"installed":)") + (installed ? "true" : "false") +
         R"(,"remedy":""},"experimental":{"enabled":false,"path":"","error":"","remedy":""},)"
         R"("extension":{"installed":false,"path":"","version":"","expected_version":"","stale":false,"remedy":""},)"
         R"("skill":{"installed":false,"path":"","version":"","expected_version":"","stale":false,"remedy":""},)"
         R"("bridge":{"ok":false,"provider":"","session_id":"","state":"unknown","generation":0,)"
         R"("pending_deliveries":0,"last_error":"","detail":"","error":"","remedy":"","binding":null}})"
         "\n";
}

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args == std::vector<std::string>{"--version"})
    return answer_plain(args, "zel " + env_or("ZEL_STUB_VERSION", std::string(zel::build_version())) + "\n");
  if (args == std::vector<std::string>{"copilot", "status", "--json"})
    return answer_plain(args, copilot_report());
  if (args == std::vector<std::string>{"copilot", "install", "--json"}) {
    if (auto state = env_or("ZEL_STUB_STATE"); !state.empty()) std::ofstream(state) << "installed\n";
    return answer_plain(args, "{\"installed\":true}\n");
  }
  const bool plugin =
      args.size() >= 2 && args[0] == "plugin" && (args[1] == "install" || args[1] == "update");
  if (plugin && (args.size() == 4 ? args[2] == "--source" : args.size() == 2 && args[1] == "update"))
    return answer_plain(args, "");
  if (args.size() >= 4 && args[0] == "integration" && args[1] == "reconcile" && args[2] == "--request-json") {
    std::string claude_source;
    if (args.size() == 6 && args[4] == "--claude-source")
      claude_source = args[5];
    else if (args.size() != 4) {
      std::cerr << "usage: zel integration reconcile --request-json <json> [--claude-source <dir>]\n";
      return 2;
    }
    return reconcile(args[3], claude_source);
  }
  std::cerr << "zel (stand-in): unsupported command\n";
  return 2;
}
