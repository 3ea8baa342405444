#include "proof_records.hpp"

#include "zel/json/define.hpp"

using namespace zel::json;

ZEL_JSON_DEFINE(
    proof::Target,
    record<Self>("Target", "zel_contract")
        .doc("Addresses a peer: by `handle` if set (`--as owner/handle`; leading `@`\n"
             "tolerated), else `(profile, scope)`.")
        .fields(field("profile", &Self::profile).doc("Account profile."),
                field("scope", &Self::scope).doc("Local scope key."),
                field("handle", &Self::handle).doc("Resolved `owner/handle` (takes precedence when set).")))

ZEL_JSON_DEFINE(proof::ArchiveReason,
                unit_enum<Self>("ArchiveReason", "zel_domain::archive")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(Self::Manual, "Manual"), variant(Self::RemoteMissing, "RemoteMissing"),
                              variant(Self::RemoteDeleted, "RemoteDeleted")))

ZEL_JSON_DEFINE(proof::ArchiveOpts,
                record<Self>("ArchiveOpts", "zel_contract")
                    .doc("Parameters for [`Control::archive_peer`]. `reason` defaults to `Manual`.")
                    .fields(field("reason", &Self::reason).doc("Why the peer is being archived."),
                            field("remote_presence", &Self::remote_presence)
                                .doc("Optional remote-presence note (set by `reconcile`; empty for manual)."),
                            field("force", &Self::force).defaulted()))

ZEL_JSON_DEFINE(proof::ThreadSettings,
                record<Self>("HostThreadSettings", "zel_domain::host_session")
                    .fields(field("model", &Self::model), field("reasoning_effort", &Self::reasoning_effort),
                            field("web_search", &Self::web_search),
                            field("compact_at_tokens", &Self::compact_at_tokens)))

ZEL_JSON_DEFINE(proof::ControlChannel,
                unit_enum<Self>("CodexControlChannel", "zel_domain::host_session")
                    .rename_all(Rename::SnakeCase)
                    .variants(variant(Self::Stdio, "Stdio"), variant(Self::Websocket, "Websocket")))

ZEL_JSON_DEFINE(proof::CodexOptions,
                record<Self>("HostCodexOptions", "zel_domain::host_session")
                    .fields(field("control_channel", &Self::control_channel).defaulted(),
                            field("disposition_tools_version", &Self::disposition_tools_version).defaulted()))

ZEL_JSON_DEFINE(proof::SandboxSpawn,
                record<Self>("HostSandboxSpawn", "zel_domain::host_session")
                    .fields(field("enabled", &Self::enabled), field("name", &Self::name).defaulted(),
                            field("kits", &Self::kits).defaulted()))

ZEL_JSON_DEFINE(proof::EnsureOpts,
                record<Self>("EnsureOpts", "zel_contract")
                    .doc("Parameters for [`Control::ensure_peer`]. `scope` defaults to a hash of `cwd`;\n"
                         "`host` defaults to `generic`.")
                    .fields(field("profile", &Self::profile), field("scope", &Self::scope),
                            field("cwd", &Self::cwd), field("agent_name", &Self::agent_name),
                            field("agent_description", &Self::agent_description).defaulted(),
                            field("host", &Self::host), field("team_name", &Self::team_name),
                            field("teammate_name", &Self::teammate_name), field("host_pid", &Self::host_pid),
                            field("agent_session_provider", &Self::agent_session_provider),
                            field("agent_session_id", &Self::agent_session_id),
                            field("agent_session_path", &Self::agent_session_path),
                            field("auto_session", &Self::auto_session).defaulted(),
                            field("room", &Self::room).defaulted(),
                            field("host_session", &Self::host_session).defaulted(),
                            field("runtime_mode", &Self::runtime_mode).defaulted(),
                            field("runtime_transport", &Self::runtime_transport).defaulted(),
                            field("runtime_spawn_command", &Self::runtime_spawn_command).defaulted(),
                            field("runtime_spawn_args", &Self::runtime_spawn_args).defaulted(),
                            field("runtime_spawn_cwd", &Self::runtime_spawn_cwd).defaulted(),
                            field("runtime_env_allowlist", &Self::runtime_env_allowlist).defaulted(),
                            field("runtime_auth_mode", &Self::runtime_auth_mode).defaulted(),
                            field("runtime_version", &Self::runtime_version).defaulted(),
                            field("runtime_thread", &Self::runtime_thread).defaulted(),
                            field("runtime_sandbox", &Self::runtime_sandbox).defaulted(),
                            field("runtime_codex", &Self::runtime_codex).defaulted(),
                            field("runtime_template_id", &Self::runtime_template_id).defaulted()))

ZEL_JSON_DEFINE(proof::SourceKind,
                unit_enum<Self>("PlanSourceKind", "zel_domain::plan")
                    .rename_all(Rename::SnakeCase)
                    .other_as(Self::Unknown)
                    .variants(variant(Self::Markdown, "Markdown"), variant(Self::ArchJson, "ArchJson"),
                              variant(Self::Unknown, "Unknown")))

namespace {
zel::json::DataType float_number(zel::json::TypeCollection&) {
  return zel::json::DataType::prim(zel::json::Primitive::F64);
}
bool is_zero(const std::uint64_t& v) {
  return v == 0;
}
} // namespace

ZEL_JSON_DEFINE(proof::Sample,
                record<Self>("Sample", "zel_proof")
                    .doc("Every field form.")
                    .rename_all(Rename::CamelCase)
                    .fields(field("count", &Self::count),
                            field("revision", &Self::revision).describe_as(float_number),
                            field("ratio", &Self::ratio).defaulted(),
                            field("totals", &Self::totals).defaulted(),
                            field("note", &Self::note).skip_if_none(), field("kind", &Self::kind).defaulted(),
                            field("updated_at", &Self::updated_at).defaulted().skip_if(is_zero, "is_zero")))

ZEL_JSON_DEFINE(proof::EventKind,
                tagged_enum<Self>("EventKind", "zel_domain::event")
                    .doc("What happened, for one peer.")
                    .tag("kind")
                    .rename_all(Rename::SnakeCase)
                    .variants(struct_variant<proof::PeerAdded>("PeerAdded",
                                                               field("peer", &proof::PeerAdded::peer),
                                                               field("warning", &proof::PeerAdded::warning)),
                              unit_variant<proof::PeerRemoved>("PeerRemoved").doc("The peer is gone."),
                              struct_variant<proof::WorkItems>(
                                  "WorkItems", field("room", &proof::WorkItems::room),
                                  field("items", &proof::WorkItems::items),
                                  field("source", &proof::WorkItems::source).defaulted().skip_if_none())))

ZEL_JSON_DEFINE(proof::Event, record<Self>("Event", "zel_domain::event")
                                  .doc("A per-peer event carried on the manager's `Events()` stream.")
                                  .fields(field("peer", &Self::peer).doc("The peer this event concerns."),
                                          field("kind", &Self::kind).doc("What happened.")))

ZEL_JSON_DEFINE(proof::ArtifactSource, tagged_enum<Self>("ArtifactSource", "zel_domain::artifact")
                                           .doc("Where an artifact's bytes come from at ingest time.")
                                           .tag("kind")
                                           .content("value")
                                           .rename_all(Rename::SnakeCase)
                                           .variants(newtype_variant("Bytes", &proof::SourceBytes::value),
                                                     newtype_variant("Path", &proof::SourcePath::value)))

ZEL_JSON_DEFINE(proof::Flexible, tagged_enum<Self>("Flexible", "zel_proof")
                                     .untagged()
                                     .variants(newtype_variant("Number", &proof::AsNumber::value),
                                               newtype_variant("Text", &proof::AsText::value)))

ZEL_JSON_DEFINE(proof::Command, tagged_enum<Self>("Command", "zel_proof")
                                    .rename_all(Rename::SnakeCase)
                                    .variants(unit_variant<proof::Stop>("Stop"),
                                              struct_variant<proof::Move>("Move", field("x", &proof::Move::x),
                                                                          field("y", &proof::Move::y)),
                                              newtype_variant("Say", &proof::Say::text)))

ZEL_JSON_DEFINE(proof::Node, record<Self>("Node", "zel_proof")
                                 .fields(field("name", &Self::name).alias("title"),
                                         field("children", &Self::children).defaulted()))

ZEL_JSON_DEFINE(proof::LogConfigResp,
                record<Self>("LogConfigResp", "zel_proof").fields(field("config", &Self::config)))

ZEL_JSON_DEFINE(proof::OkResp, record<Self>("OkResp", "zel_proof").fields())

ZEL_JSON_DEFINE(proof::PingResp,
                record<Self>("PingResp", "zel_proof")
                    .fields(field("version", &Self::version), field("executable", &Self::executable),
                            field("update", &Self::update), field("wire", &Self::wire).defaulted()))

ZEL_JSON_DEFINE(proof::Holder, record<Self>("Holder", "zel_proof").fields(field("data", &Self::data)))
