// Type descriptions of the contract records as the front-end bindings see them:
// field order, described types, attributes, docs and what each reference registers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description_shape.hpp"
#include "zel/contract/artifact_upload.hpp"
#include "zel/contract/kickoff.hpp"
#include "zel/contract/log.hpp"
#include "zel/contract/room_msg_query.hpp"
#include "zel/contract/runtime_probe.hpp"
#include "zel/contract/runtime_template.hpp"
#include "zel/contract/runtime_template_save.hpp"
#include "zel/contract/usage_request.hpp"
#include "zel/json/codec.hpp"

namespace {

using namespace zel::json;
using namespace zel::test;

TEST(RecordDescription, RuntimeTemplateOptionsAndApplyMode) {
  TypeCollection tc;
  const auto& n = described<zel::contract::RuntimeTemplateOpts>(tc, "zel_contract::RuntimeTemplateOpts");
  EXPECT_EQ(n.name, "RuntimeTemplateOpts");
  EXPECT_EQ(n.module_path, "zel_contract");
  EXPECT_EQ(n.doc, " Parked owned-runtime template settings for a local peer. The target peer owns\n"
                   " the Orvo identity/API key; this DTO only describes how the daemon should launch\n"
                   " the local coding-agent runtime once a room binding materializes.");
  EXPECT_EQ(shape(n), (Lines{"host_session: String", "provider: String", "transport: String",
                             "spawn_command: String", "spawn_args: List<String> default",
                             "spawn_cwd: String default", "env_allowlist: List<String> default",
                             "auth_mode: String default", "runtime_version: String default",
                             "sandbox: Option<@zel_domain::host_session::HostSandboxSpawn> default",
                             "codex: @zel_domain::host_session::HostCodexOptions default",
                             "apply_mode: @zel_contract::RuntimeTemplateApplyMode default"}));
  EXPECT_EQ(field_doc(n, "host_session"),
            " Stable host-session template id. Empty defaults to `\"default\"`.");
  EXPECT_EQ(field_doc(n, "sandbox"),
            " Optional agent-level Docker Sandbox override copied to each materialized\n"
            " owned session. `None` captures the daemon-global default when this agent\n"
            " identity is created; `Some` selects host-native or sandboxed execution\n"
            " for this agent. A concrete session may override the captured policy later.");

  const NamedType* mode = tc.find("zel_contract::RuntimeTemplateApplyMode");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->doc, "");
  EXPECT_EQ(shape(*mode), (Lines{"NewSessionsOnly", "ApplyAndRestart",
                                 "# rename_all_serialize=snake_case rename_all_deserialize=snake_case"}));
  EXPECT_EQ(field_doc(*mode, "NewSessionsOnly"),
            " Safe default: existing room sessions keep their captured runtime config.");
}

TEST(RecordDescription, RuntimeTemplateSaveResultRegistersItsSessionTypes) {
  TypeCollection tc;
  const auto& n =
      described<zel::contract::RuntimeTemplateSaveResult>(tc, "zel_contract::RuntimeTemplateSaveResult");
  EXPECT_EQ(n.doc, "");
  EXPECT_EQ(shape(n), (Lines{"status: @zel_domain::status::PeerStatus",
                             "sessions: List<@zel_contract::RuntimeTemplateSessionOutcome> default"}));
  EXPECT_EQ(field_doc(n, "status"), "");
  EXPECT_EQ(field_doc(n, "sessions"),
            " Populated only for `apply_and_restart`, one entry per derived session.");

  const NamedType* outcome = tc.find("zel_contract::RuntimeTemplateSessionOutcome");
  ASSERT_NE(outcome, nullptr);
  EXPECT_EQ(shape(*outcome),
            (Lines{"host_session: String", "room: String",
                   "state: @zel_contract::RuntimeTemplateSessionApplyState", "message: String default"}));
  EXPECT_EQ(field_doc(*outcome, "message"),
            " Empty on success; a stable user-facing diagnostic on restart failure.");

  const NamedType* state = tc.find("zel_contract::RuntimeTemplateSessionApplyState");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(shape(*state), (Lines{"Updated", "Restarted", "RestartFailed",
                                  "# rename_all_serialize=snake_case rename_all_deserialize=snake_case"}));
  EXPECT_EQ(field_doc(*state, "RestartFailed"),
            " Config was persisted but the subsequent process restart failed.");
}

TEST(RecordDescription, ProbeAndDockerResults) {
  TypeCollection tc;
  const auto& probe = described<zel::contract::RuntimeProbeResult>(tc, "zel_contract::RuntimeProbeResult");
  EXPECT_EQ(probe.doc, " Result of a daemon-side runtime probe.");
  EXPECT_EQ(shape(probe), (Lines{"ok: bool", "message: String", "child_pid: i32"}));
  EXPECT_EQ(field_doc(probe, "child_pid"),
            " Child PID observed during the probe, or 0 if no usable PID was available.");

  const auto& docker =
      described<zel::contract::DockerSandboxSupport>(tc, "zel_contract::DockerSandboxSupport");
  EXPECT_EQ(docker.doc, " Docker Sandbox capability observed on the machine running zeld.");
  EXPECT_EQ(shape(docker), (Lines{"installed: bool", "usable: bool", "executable: String", "version: String",
                                  "message: String"}));
  EXPECT_EQ(field_doc(docker, "installed"), "");
  EXPECT_EQ(field_doc(docker, "message"),
            " User-facing diagnosis without credentials or other sensitive values.");
}

TEST(RecordDescription, LogRecords) {
  TypeCollection tc;
  const auto& source = described<zel::contract::LogSource>(tc, "zel_contract::LogSource");
  EXPECT_EQ(source.doc, " Which local log file to read for the Settings Logs viewer.");
  EXPECT_EQ(shape(source), (Lines{"Daemon", "Desktop",
                                  "# rename_all_serialize=snake_case rename_all_deserialize=snake_case"}));
  EXPECT_EQ(field_doc(source, "Desktop"), " `desktop.log` — the desktop app.");

  const auto& tail = described<zel::contract::LogTail>(tc, "zel_contract::LogTail");
  EXPECT_EQ(shape(tail), (Lines{"text: String", "truncated: bool"}));
  EXPECT_EQ(field_doc(tail, "truncated"),
            " True when the file was longer than the requested window and `text` starts\n mid-file.");

  const auto& config = described<zel::contract::LogConfig>(tc, "zel_contract::LogConfig");
  EXPECT_EQ(config.doc, " The daemon's log configuration for the Settings Logs tab.");
  EXPECT_EQ(shape(config), (Lines{"level: String"}));
}

TEST(RecordDescription, KickoffOutcomeAndDeliveryState) {
  TypeCollection tc;
  const auto& n = described<zel::contract::KickoffOutcome>(tc, "zel_contract::KickoffOutcome");
  EXPECT_EQ(n.doc, " The result of [`Control::kickoff_work`] — everything the composer needs to\n"
                   " link the room and report delivery honestly.");
  EXPECT_EQ(shape(n), (Lines{"chat_id: String", "task_uid: String", "message_id: String",
                             "delivery: @zel_contract::DeliveryState"}));
  const NamedType* d = tc.find("zel_contract::DeliveryState");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(shape(*d), (Lines{"Bound", "Prompted", "Waiting",
                              "# rename_all_serialize=lowercase rename_all_deserialize=lowercase"}));
  EXPECT_EQ(field_doc(*d, "Prompted"),
            " The agent's worker is live with several windows; each got a one-time\n"
            " \"attach --room\" prompt and the message waits until one binds.");
}

TEST(RecordDescription, CommandArgumentRecords) {
  TypeCollection tc;
  const auto& q = described<zel::contract::RoomMsgQuery>(tc, "zel_contract::RoomMsgQuery");
  EXPECT_EQ(shape(q), (Lines{"page: u32", "page_size: u32", "message_type: String", "since: String",
                             "cursor: String default", "cache_only: bool default"}));
  EXPECT_EQ(field_doc(q, "message_type"),
            " `text`/`thought`/`tool_call`/`tool_result`/`error` — `\"\"` = all types.");

  const auto& up = described<zel::contract::ArtifactUpload>(tc, "zel_contract::ArtifactUpload");
  EXPECT_EQ(shape(up), (Lines{"profile: String", "chat_id: String default", "name: String",
                              "mime: String default", "source: @zel_domain::artifact::ArtifactSource",
                              "thumb_b64: Option<String> default skip_serializing_if=Option::is_none",
                              "created_by: String default"}));
  EXPECT_TRUE(
      up.doc.starts_with(" One artifact ingest — the [`Control::artifact_store`] request. Bytes come\n"))
      << up.doc;
  EXPECT_NE(tc.find("zel_domain::artifact::ArtifactSource"), nullptr);

  const auto& report = described<zel::contract::UsageReportRequest>(tc, "zel_contract::UsageReportRequest");
  EXPECT_EQ(shape(report), (Lines{"kind: @zel_domain::usage::UsageReportKind",
                                  "since: Option<String> default skip_serializing_if=Option::is_none",
                                  "until: Option<String> default skip_serializing_if=Option::is_none"}));
  EXPECT_EQ(field_doc(report, "kind"), "");

  const auto& sessions =
      described<zel::contract::UsageSessionsRequest>(tc, "zel_contract::UsageSessionsRequest");
  EXPECT_EQ(shape(sessions).size(), 4u);
  EXPECT_EQ(shape(sessions)[3], "session_id: Option<String> default skip_serializing_if=Option::is_none");
  EXPECT_EQ(sessions.doc.substr(sessions.doc.rfind('\n') + 1), " UUID. Bounds as in [`UsageReportRequest`].");
}

} // namespace
