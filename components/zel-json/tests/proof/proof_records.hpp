#pragma once
// Records that mirror the shapes of real contract records (a peer target, the
// 27-field ensure options, archive options with an enum, tagged enums), used to
// prove the codec with exact texts independently of the record components.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zel/json/codec.hpp"

namespace proof {

struct Target {
  std::string profile;
  std::string scope;
  std::string handle;
};

enum class ArchiveReason { Manual, RemoteMissing, RemoteDeleted };

struct ArchiveOpts {
  ArchiveReason reason = ArchiveReason::Manual;
  std::string remote_presence;
  bool force = false;
};

struct ThreadSettings {
  std::optional<std::string> model;
  std::optional<std::string> reasoning_effort;
  std::optional<bool> web_search;
  std::optional<std::uint64_t> compact_at_tokens;
};

enum class ControlChannel { Stdio, Websocket };

struct CodexOptions {
  ControlChannel control_channel = ControlChannel::Stdio;
  std::uint32_t disposition_tools_version = 0;
};

struct SandboxSpawn {
  bool enabled = false;
  std::string name;
  std::vector<std::string> kits;
};

struct EnsureOpts {
  std::string profile;
  std::string scope;
  std::string cwd;
  std::string agent_name;
  std::string agent_description;
  std::string host;
  std::string team_name;
  std::string teammate_name;
  std::int32_t host_pid = 0;
  std::string agent_session_provider;
  std::string agent_session_id;
  std::string agent_session_path;
  bool auto_session = false;
  std::string room;
  std::string host_session;
  std::string runtime_mode;
  std::string runtime_transport;
  std::string runtime_spawn_command;
  std::vector<std::string> runtime_spawn_args;
  std::string runtime_spawn_cwd;
  std::vector<std::string> runtime_env_allowlist;
  std::string runtime_auth_mode;
  std::string runtime_version;
  ThreadSettings runtime_thread;
  std::optional<SandboxSpawn> runtime_sandbox;
  std::optional<CodexOptions> runtime_codex;
  std::string runtime_template_id;
};

// A lenient enum: unknown texts read as Unknown.
enum class SourceKind { Markdown, ArchJson, Unknown };

// Every field form in one record: numbers of each width, float, map, optional
// skipped when none, a 64-bit integer described as a float, camelCase keys.
struct Sample {
  std::uint32_t count = 0;
  std::int64_t revision = 0;
  double ratio = 0;
  std::map<std::string, std::uint64_t> totals;
  std::optional<std::string> note;
  SourceKind kind = SourceKind::Markdown;
  std::uint64_t updated_at = 0;
};

// Internally tagged, with struct and unit variants.
struct PeerAdded {
  std::string peer;
  std::optional<std::string> warning;
};
struct PeerRemoved {};
struct WorkItems {
  std::string room;
  std::vector<std::string> items;
  std::optional<std::string> source;
};
struct EventKind : std::variant<PeerAdded, PeerRemoved, WorkItems> {
  using variant::variant;
};

struct Event {
  std::string peer;
  EventKind kind;
};

// Adjacently tagged with newtype variants.
struct SourceBytes {
  std::string value;
};
struct SourcePath {
  std::string value;
};
struct ArtifactSource : std::variant<SourceBytes, SourcePath> {
  using variant::variant;
};

// Untagged: a number or a text.
struct AsNumber {
  std::uint64_t value = 0;
};
struct AsText {
  std::string value;
};
struct Flexible : std::variant<AsNumber, AsText> {
  using variant::variant;
};

// Externally tagged with data.
struct Stop {};
struct Move {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
struct Say {
  std::string text;
};
struct Command : std::variant<Stop, Move, Say> {
  using variant::variant;
};

// A recursive record (descriptions must terminate).
struct Node {
  std::string name;
  std::vector<Node> children;
};

// Reply envelopes: one required member; no member; a mix of kinds.
struct LogConfigResp {
  Target config;
};
struct OkResp {};
struct PingResp {
  std::string version;
  std::optional<std::string> executable;
  std::optional<Target> update;
  std::uint32_t wire = 0;
};

// Any JSON under a known key (nesting limit checks).
struct Holder {
  zel::json::Value data;
};

} // namespace proof

ZEL_JSON_DECLARE(proof::Target)
ZEL_JSON_DECLARE(proof::ArchiveReason)
ZEL_JSON_DECLARE(proof::ArchiveOpts)
ZEL_JSON_DECLARE(proof::ThreadSettings)
ZEL_JSON_DECLARE(proof::ControlChannel)
ZEL_JSON_DECLARE(proof::CodexOptions)
ZEL_JSON_DECLARE(proof::SandboxSpawn)
ZEL_JSON_DECLARE(proof::EnsureOpts)
ZEL_JSON_DECLARE(proof::SourceKind)
ZEL_JSON_DECLARE(proof::Sample)
ZEL_JSON_DECLARE(proof::EventKind)
ZEL_JSON_DECLARE(proof::Event)
ZEL_JSON_DECLARE(proof::ArtifactSource)
ZEL_JSON_DECLARE(proof::Flexible)
ZEL_JSON_DECLARE(proof::Command)
ZEL_JSON_DECLARE(proof::Node)
ZEL_JSON_DECLARE(proof::LogConfigResp)
ZEL_JSON_DECLARE(proof::OkResp)
ZEL_JSON_DECLARE(proof::PingResp)
ZEL_JSON_DECLARE(proof::Holder)
