// Type descriptions of the domain records, as the front-end bindings receive them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "zel/domain/account.hpp"
#include "zel/domain/activity.hpp"
#include "zel/domain/agent_event.hpp"
#include "zel/domain/attention.hpp"
#include "zel/domain/event.hpp"
#include "zel/domain/host_session.hpp"
#include "zel/domain/message.hpp"
#include "zel/domain/permission.hpp"
#include "zel/domain/runtime_defaults.hpp"
#include "zel/domain/status.hpp"
#include "zel/domain/update.hpp"
#include "zel/json/describe.hpp"
#include "zel/testing/description_lookup.hpp"

namespace zel::domain {
namespace {

using json::Attribute;
using json::DataType;
using json::FieldDesc;
using json::NamedType;
using json::Primitive;
using json::TypeCollection;

using zel::testing::field;
using zel::testing::has;
using zel::testing::is_ref;
using zel::testing::named;

TEST(DomainDescriptions, PeerStatusAndItsViews) {
  TypeCollection tc;
  const DataType ref = json::describe<PeerStatus>(tc);
  EXPECT_TRUE(is_ref(ref, "zel_domain::status::PeerStatus"));

  const auto& status = named(tc, "zel_domain::status::PeerStatus");
  EXPECT_EQ(status.doc, " A peer's persisted record (key-redacted) plus its live worker state.");
  ASSERT_EQ(status.inner.fields.size(), 4u);
  EXPECT_TRUE(is_ref(field(status, "peer").type, "zel_domain::status::PeerView"));
  EXPECT_TRUE(is_ref(field(status, "state").type, "zel_domain::peer::PeerState"));
  EXPECT_EQ(field(status, "warning").doc, " Latest non-fatal warning, if any.");

  const auto& view = named(tc, "zel_domain::status::PeerView");
  EXPECT_EQ(view.doc, " The control/API view of a peer \u2014 deliberately omits the agent API key.");
  ASSERT_EQ(view.inner.fields.size(), 10u);
  for (std::size_t i = 0; i < 8; ++i)
    EXPECT_EQ(view.inner.fields[i].doc, "") << view.inner.fields[i].key;
  const auto& started = field(view, "started_at");
  EXPECT_EQ(started.type.form, DataType::Form::Primitive);
  EXPECT_EQ(started.type.primitive, Primitive::F64);
  EXPECT_TRUE(has(started.attributes, "type_override"));
  const auto& cls = field(view, "identity_class");
  ASSERT_EQ(cls.type.form, DataType::Form::Nullable);
  EXPECT_TRUE(is_ref(cls.type.items.at(0), "zel_domain::peer::IdentityClass"));
  EXPECT_TRUE(has(cls.attributes, "default"));
  EXPECT_TRUE(has(cls.attributes, "type_override"));
  EXPECT_TRUE(has(cls.attributes, "deserialize_with", "true"));
  EXPECT_EQ(std::count(cls.doc.begin(), cls.doc.end(), '\n'), 5);

  const auto& session = named(tc, "zel_domain::status::HostSessionView");
  const auto& last = field(session, "last_activity_at");
  ASSERT_EQ(last.type.form, DataType::Form::Nullable);
  EXPECT_EQ(last.type.items.at(0).primitive, Primitive::F64);
  EXPECT_TRUE(has(last.attributes, "default"));
  EXPECT_TRUE(has(last.attributes, "type_override"));
  EXPECT_EQ(field(session, "host_pid").type.primitive, Primitive::I32);
  EXPECT_TRUE(field(session, "host_pid").attributes.empty());
  EXPECT_TRUE(is_ref(field(session, "runtime").type, "zel_domain::host_session::HostRuntimeConfig"));
  EXPECT_TRUE(has(field(session, "runtime").attributes, "default"));

  const auto& state = named(tc, "zel_domain::peer::PeerState");
  ASSERT_EQ(state.inner.variants.size(), 6u);
  EXPECT_EQ(state.inner.variants[3].name, "Degraded");
  EXPECT_TRUE(has(state.inner.attributes, "rename_all_serialize", "snake_case"));
  EXPECT_TRUE(has(state.inner.attributes, "rename_all_deserialize", "snake_case"));

  // Transport variants each carry their own kebab-case wire name.
  const auto& transport = named(tc, "zel_domain::host_session::HostTransport");
  ASSERT_EQ(transport.inner.variants.size(), 5u);
  EXPECT_TRUE(has(transport.inner.variants[2].attributes, "rename", "codex-app-server"));
  EXPECT_TRUE(transport.inner.attributes.empty());
}

TEST(DomainDescriptions, IdentifiersAreStringAliasesRegisteredOnce) {
  TypeCollection tc;
  json::describe<Message>(tc);
  json::describe<AttentionCandidate>(tc);
  EXPECT_EQ(std::count(tc.order().begin(), tc.order().end(), "zel_domain::ids::ChatId"), 1);

  const auto& chat = named(tc, "zel_domain::ids::ChatId");
  EXPECT_EQ(chat.doc, "Identity of a Orvo chat room.");
  ASSERT_EQ(chat.inner.form, DataType::Form::Struct);
  ASSERT_EQ(chat.inner.fields.size(), 1u);
  EXPECT_TRUE(chat.inner.fields[0].key.empty());
  EXPECT_TRUE(chat.inner.fields[0].attributes.empty());

  const auto& message = named(tc, "zel_domain::message::Message");
  EXPECT_TRUE(is_ref(field(message, "sender_id").type, "zel_domain::ids::IdentityId"));
  EXPECT_TRUE(has(field(message, "enqueued_at").attributes, "type_override"));
  EXPECT_EQ(field(message, "addressed_to_user").doc,
            " Whether this message mentions the human account owner (the user) rather\n"
            " than only agents. The adapter auto-marks agent-targeted messages\n"
            " `processed`; user-addressed ones stay for a manual ack.");
}

TEST(DomainDescriptions, AccountsAndUpdates) {
  TypeCollection tc;
  json::describe<AccountInfo>(tc);
  json::describe<UpdateStatus>(tc);

  const auto& account = named(tc, "zel_domain::account::AccountInfo");
  const auto& identity = field(account, "identity");
  ASSERT_EQ(identity.type.form, DataType::Form::Nullable);
  EXPECT_TRUE(is_ref(identity.type.items.at(0), "zel_domain::account::AccountIdentity"));
  EXPECT_TRUE(has(identity.attributes, "default"));
  EXPECT_TRUE(has(identity.attributes, "skip_serializing_if", "Option::is_none"));
  EXPECT_TRUE(has(field(account, "auth_state").attributes, "default"));

  const auto& id = named(tc, "zel_domain::account::AccountIdentity");
  ASSERT_EQ(id.inner.fields.size(), 8u);
  for (const auto& f : id.inner.fields) {
    EXPECT_TRUE(has(f.attributes, "default")) << f.key;
    EXPECT_TRUE(has(f.attributes, "skip_serializing_if", "String::is_empty")) << f.key;
  }

  // The auth state's texts, read as one line each (stored lines joined by a blank).
  const auto& auth = named(tc, "zel_domain::credential::AccountAuthState");
  const auto joined = [](std::string text) {
    std::string out;
    for (std::size_t at = 0; at <= text.size();) {
      auto end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      out += (out.empty() ? "" : " ") + text.substr(at + 1, end - at - 1);
      at = end + 1;
    }
    return out;
  };
  EXPECT_EQ(
      joined(auth.doc),
      "The live authentication state of an account, surfaced to the CLI (`zel status`) and desktop (doc 55 "
      "TJ-3). Runtime-derived, **not persisted**: a daemon restart re-derives it from a fresh refresh "
      "attempt "
      "against the stored refresh token.");
  ASSERT_EQ(auth.inner.variants.size(), 3u);
  EXPECT_EQ(
      joined(auth.inner.variants[0].doc),
      "The credential is valid and renewing normally (also the state of every API-key account \u2014 nothing "
      "to renew).");
  EXPECT_EQ(joined(auth.inner.variants[1].doc),
            "The refresh token was rejected (revoked/expired); the account must sign in again. Human-API "
            "calls fail "
            "fast and the human WS reconnect loop is halted until a fresh sign-in lands (doc 55 F9).");
  EXPECT_EQ(
      joined(auth.inner.variants[2].doc),
      "The server superseded this Zel's connection (another Zel took over / a connection limit) and "
      "disconnected it (doc 55 TJ-5). Terminal like `AuthRequired` \u2014 surfaced the same way and never a "
      "reconnect loop.");

  const auto& update = named(tc, "zel_domain::update::UpdateStatus");
  const auto& checked = field(update, "checked_at");
  // Described as a plain number although the value is absent before the first check.
  ASSERT_EQ(checked.type.form, DataType::Form::Primitive);
  EXPECT_EQ(checked.type.primitive, Primitive::F64);
  EXPECT_TRUE(has(checked.attributes, "type_override"));
  EXPECT_FALSE(has(checked.attributes, "default"));
}

// Describing a permission record registers its request, status and decision;
// the epoch times are plain numbers, the optional ones not nullable.
TEST(DomainDescriptions, RuntimePermissionRecordAndItsParts) {
  TypeCollection tc;
  json::describe<RuntimePermissionRecord>(tc);
  const auto& record = named(tc, "zel_domain::permission::RuntimePermissionRecord");
  ASSERT_EQ(record.inner.fields.size(), 4u);
  EXPECT_TRUE(is_ref(field(record, "request").type, "zel_domain::permission::RuntimePermissionRequest"));
  const auto& decision = field(record, "decision");
  ASSERT_EQ(decision.type.form, DataType::Form::Nullable);
  EXPECT_TRUE(is_ref(decision.type.items.at(0), "zel_domain::permission::RuntimePermissionDecision"));
  EXPECT_TRUE(has(decision.attributes, "default"));
  const auto& resolved = field(record, "resolved_at");
  EXPECT_EQ(resolved.type.form, DataType::Form::Primitive);
  EXPECT_TRUE(has(resolved.attributes, "default"));
  EXPECT_TRUE(has(resolved.attributes, "type_override"));

  const auto& request = named(tc, "zel_domain::permission::RuntimePermissionRequest");
  ASSERT_EQ(request.inner.fields.size(), 12u);
  EXPECT_TRUE(is_ref(field(request, "session_id").type, "zel_domain::ids::SessionId"));
  EXPECT_TRUE(field(request, "action").attributes.empty());
  EXPECT_EQ(field(request, "expires_at").type.primitive, Primitive::F64);
  EXPECT_EQ(std::count(field(request, "metadata_json").doc.begin(), field(request, "metadata_json").doc.end(),
                       '\n'),
            2);

  const auto& status = named(tc, "zel_domain::permission::RuntimePermissionStatus");
  EXPECT_EQ(status.doc, " Whether a permission request is still awaiting a decision.");
  EXPECT_TRUE(has(status.inner.attributes, "rename_all_deserialize", "snake_case"));
}

TEST(DomainDescriptions, ActivityReportAndItsTaggedKind) {
  TypeCollection tc;
  json::describe<ActivityLogEntry>(tc);
  const auto& report = named(tc, "zel_domain::activity::ActivityReport");
  EXPECT_EQ(field(report, "host_pid").type.primitive, Primitive::I32);
  EXPECT_TRUE(has(field(report, "at_epoch_ms").attributes, "type_override"));
  EXPECT_EQ(field(report, "meta").type.form, DataType::Form::Map);
  EXPECT_TRUE(is_ref(field(report, "kind").type, "zel_domain::activity::ActivityKind"));

  const auto& kind = named(tc, "zel_domain::activity::ActivityKind");
  ASSERT_EQ(kind.inner.variants.size(), 9u);
  EXPECT_TRUE(has(kind.inner.attributes, "tag", "kind"));
  EXPECT_TRUE(kind.inner.variants[1].fields.empty());
  const auto& ended = kind.inner.variants[4];
  ASSERT_EQ(ended.fields.size(), 5u);
  EXPECT_TRUE(ended.fields[1].attributes.empty()); // tool_name is required
  EXPECT_EQ(ended.fields[3].type.form, DataType::Form::Nullable);
}

TEST(DomainDescriptions, GaugesAndRuntimeDefaults) {
  TypeCollection tc;
  json::describe<RuntimeGaugeSnapshot>(tc);
  json::describe<RuntimeDefaults>(tc);
  const auto& window = named(tc, "zel_domain::agent_event::RateLimitWindow");
  EXPECT_FALSE(has(field(window, "used_percent").attributes, "type_override"));
  EXPECT_TRUE(has(field(window, "window_minutes").attributes, "type_override"));
  const auto& gauges = named(tc, "zel_domain::agent_event::RuntimeGaugeSnapshot");
  EXPECT_EQ(field(gauges, "compact_budget").type.form, DataType::Form::Primitive);
  EXPECT_EQ(field(gauges, "context_tokens").type.form, DataType::Form::Nullable);

  const auto& defaults = named(tc, "zel_domain::agent_event::RuntimeDefaults");
  ASSERT_EQ(defaults.inner.fields.size(), 8u);
  const auto& level = field(defaults, "room_activity");
  ASSERT_EQ(level.type.form, DataType::Form::Nullable);
  EXPECT_TRUE(is_ref(level.type.items.at(0), "zel_domain::agent_event::RoomActivityLevel"));
  EXPECT_EQ(std::count(defaults.doc.begin(), defaults.doc.end(), '\n'), 4);
}

// The event record refers to its kind, whose variants carry the documented
// marks: plain numbers for the 64-bit integers, none on the 32-bit revision.
TEST(DomainDescriptions, EventAndItsKinds) {
  TypeCollection tc;
  EXPECT_TRUE(is_ref(json::describe<Event>(tc), "zel_domain::event::Event"));
  const auto& event = named(tc, "zel_domain::event::Event");
  EXPECT_EQ(event.doc, " A per-peer event carried on the manager's `Events()` stream.");
  ASSERT_EQ(event.inner.fields.size(), 2u);
  EXPECT_TRUE(is_ref(field(event, "peer").type, "zel_domain::ids::PeerKey"));
  EXPECT_EQ(field(event, "peer").doc, " The peer this event concerns.");
  EXPECT_TRUE(is_ref(field(event, "kind").type, "zel_domain::event::EventKind"));

  const auto& kind = named(tc, "zel_domain::event::EventKind");
  EXPECT_EQ(kind.doc, " What happened, for one peer.");
  EXPECT_TRUE(has(kind.inner.attributes, "tag", "kind"));
  EXPECT_TRUE(has(kind.inner.attributes, "rename_all_serialize", "snake_case"));
  EXPECT_TRUE(has(kind.inner.attributes, "rename_all_deserialize", "snake_case"));
  auto variant = [&](std::string_view name) -> const json::VariantDesc& {
    const auto& vs = kind.inner.variants;
    auto it = std::find_if(vs.begin(), vs.end(), [&](const json::VariantDesc& v) { return v.name == name; });
    EXPECT_NE(it, vs.end()) << name;
    static const json::VariantDesc none;
    return it == vs.end() ? none : *it;
  };
  ASSERT_EQ(kind.inner.variants.size(), 42u);
  EXPECT_EQ(kind.inner.variants.front().name, "PeerAdded");
  EXPECT_EQ(kind.inner.variants[26].name, "RoomRecoveryStatus");
  EXPECT_EQ(kind.inner.variants.back().name, "AccountAuthChanged");
  const auto& source = variant("WorkItems").fields.at(2);
  EXPECT_TRUE(has(source.attributes, "default"));
  EXPECT_TRUE(has(source.attributes, "skip_serializing_if", "Option::is_none"));
  const auto& document_write = variant("RoomPlan").fields.at(2);
  EXPECT_TRUE(has(document_write.attributes, "default"));
  EXPECT_FALSE(has(document_write.attributes, "skip_serializing_if", "Option::is_none"));
  EXPECT_TRUE(
      is_ref(variant("RoomRecoveryStatus").fields.at(2).type, "zel_domain::roommsg::RoomRecoveryStatus"));
  for (const char* unit : {"PeerRemoved", "StreamResync", "DiscoveryChanged", "DeploymentChanged"})
    EXPECT_TRUE(variant(unit).fields.empty()) << unit;
  EXPECT_EQ(variant("Error").doc, " A fatal error for the peer.");

  const auto& gauges = variant("RuntimeGauges").fields;
  ASSERT_EQ(gauges.size(), 5u);
  EXPECT_TRUE(gauges[2].attributes.empty());
  EXPECT_EQ(gauges[3].type.form, DataType::Form::Nullable);
  EXPECT_TRUE(has(gauges[3].attributes, "type_override"));
  EXPECT_EQ(gauges[4].type.primitive, Primitive::F64);
  const auto& revision = variant("ExperimentsChanged").fields.at(0);
  EXPECT_EQ(revision.type.primitive, Primitive::U32);
  EXPECT_TRUE(revision.attributes.empty());
  EXPECT_TRUE(has(variant("TaskLaneChanged").fields.at(1).attributes, "type_override"));
  EXPECT_TRUE(has(variant("ContactsChanged").fields.at(1).attributes, "type_override"));
  const auto& mutation = variant("RoomMessageMutation").fields;
  ASSERT_EQ(mutation.size(), 3u);
  EXPECT_TRUE(has(mutation[0].attributes, "default"));
  EXPECT_FALSE(has(mutation[0].attributes, "type_override"));
  EXPECT_TRUE(has(mutation[1].attributes, "type_override"));
  EXPECT_TRUE(is_ref(variant("RuntimePermissionRequested").fields.at(0).type,
                     "zel_domain::permission::RuntimePermissionRecord"));
  EXPECT_TRUE(
      is_ref(variant("AccountAuthChanged").fields.at(1).type, "zel_domain::credential::AccountAuthState"));
  EXPECT_TRUE(is_ref(variant("Activity").fields.at(2).type, "zel_domain::activity::ActivityReport"));
  EXPECT_EQ(std::count(tc.order().begin(), tc.order().end(), "zel_domain::ids::ChatId"), 1);
}

} // namespace
} // namespace zel::domain
