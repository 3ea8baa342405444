// Type descriptions of the room, chat and attention records, as the front-end
// bindings receive them: references, defaulted marks and number overrides.

#include <gtest/gtest.h>

#include "zel/domain/archive.hpp"
#include "zel/domain/attention.hpp"
#include "zel/domain/chat.hpp"
#include "zel/domain/contacts.hpp"
#include "zel/domain/discovery.hpp"
#include "zel/domain/inbox.hpp"
#include "zel/domain/reachable.hpp"
#include "zel/domain/roommsg.hpp"
#include "zel/domain/update.hpp"
#include "zel/json/describe.hpp"
#include "zel/testing/description_lookup.hpp"

namespace zel::domain {
namespace {

using json::DataType;
using json::Primitive;
using json::TypeCollection;

using zel::testing::field;
using zel::testing::has;
using zel::testing::is_ref;
using zel::testing::named;

TEST(RoomDescriptions, MessagesPagesAndHeads) {
  TypeCollection tc;
  EXPECT_TRUE(is_ref(json::describe<RoomMessagePage>(tc), "zel_domain::roommsg::RoomMessagePage"));
  json::describe<RoomHeadSnapshot>(tc);
  json::describe<AccountRoomSnapshot>(tc);

  const auto& message = named(tc, "zel_domain::roommsg::RoomMessage");
  ASSERT_EQ(message.inner.fields.size(), 13u);
  EXPECT_TRUE(is_ref(field(message, "chat_id").type, "zel_domain::ids::ChatId"));
  EXPECT_FALSE(has(field(message, "inserted_at").attributes, "default"));
  for (const char* key : {"updated_at", "tool_name", "tool_call_id", "system_event", "system_subject"})
    EXPECT_TRUE(has(field(message, key).attributes, "default")) << key;
  EXPECT_EQ(field(message, "tool_name").type.form, DataType::Form::Nullable);
  EXPECT_TRUE(message.inner.attributes.empty());

  const auto& page = named(tc, "zel_domain::roommsg::RoomMessagePage");
  const auto& boundary = field(page, "last_included_mutation_sequence");
  EXPECT_EQ(boundary.type.primitive, Primitive::F64);
  EXPECT_TRUE(has(boundary.attributes, "type_override"));
  EXPECT_EQ(field(page, "limit").type.primitive, Primitive::U32);
  EXPECT_TRUE(field(page, "limit").attributes.size() == 1 && has(field(page, "limit").attributes, "default"));
  EXPECT_EQ(field(page, "page").doc, " Legacy offset-page metadata retained for existing callers.");
  EXPECT_TRUE(field(page, "total_pages").doc.empty());

  const auto& head = named(tc, "zel_domain::roommsg::RoomHeadSnapshot");
  EXPECT_TRUE(is_ref(field(head, "recovery").type, "zel_domain::roommsg::RoomRecoveryStatus"));
  const auto& state = named(tc, "zel_domain::roommsg::RoomRecoveryState");
  EXPECT_TRUE(has(state.inner.attributes, "rename_all_serialize", "snake_case"));
  EXPECT_TRUE(has(state.inner.attributes, "rename_all_deserialize", "snake_case"));
  const auto& status = named(tc, "zel_domain::roommsg::RoomRecoveryStatus");
  EXPECT_EQ(field(status, "completed_rooms").type.primitive, Primitive::U32);

  const auto& directory = named(tc, "zel_domain::roommsg::AccountRoomSnapshot");
  const auto& rooms = field(directory, "rooms").type;
  ASSERT_FALSE(rooms.generics.empty());
  EXPECT_TRUE(is_ref(rooms.generics[0].second, "zel_domain::chat::ChatRoom"));
}

TEST(RoomDescriptions, ParticipantsAndOrganisation) {
  TypeCollection tc;
  json::describe<Participant>(tc);
  json::describe<RoomOrg>(tc);

  const auto& participant = named(tc, "zel_domain::chat::Participant");
  const auto& service = field(participant, "room_service");
  ASSERT_EQ(service.type.form, DataType::Form::Nullable);
  EXPECT_TRUE(is_ref(service.type.items.at(0), "zel_domain::chat::RoomServiceState"));
  ASSERT_EQ(service.attributes.size(), 3u);
  EXPECT_TRUE(has(service.attributes, "default"));
  EXPECT_TRUE(has(service.attributes, "deserialize_with", "true"));
  EXPECT_TRUE(has(service.attributes, "type_override"));
  EXPECT_TRUE(is_ref(field(participant, "id").type, "zel_domain::ids::IdentityId"));

  const auto& org = named(tc, "zel_domain::chat::RoomOrg");
  for (const auto& f : org.inner.fields)
    EXPECT_TRUE(has(f.attributes, "default")) << f.key;
  const auto& archived = field(org, "archived");
  ASSERT_EQ(archived.type.form, DataType::Form::Map);
  EXPECT_EQ(archived.type.items.at(1).primitive, Primitive::F64);
  EXPECT_TRUE(has(archived.attributes, "type_override"));
  EXPECT_FALSE(has(field(org, "assignments").attributes, "type_override"));
}

TEST(RoomDescriptions, MutationsAttentionAndArchives) {
  TypeCollection tc;
  json::describe<RoomMessageMutation>(tc);
  json::describe<WindowAttentionSnapshot>(tc);
  json::describe<NotificationPreferences>(tc);
  json::describe<AcceptedQuestionReply>(tc);
  json::describe<PeerArchive>(tc);

  const auto& mutation = named(tc, "zel_domain::roommsg::RoomMessageMutation");
  EXPECT_TRUE(has(mutation.inner.attributes, "tag", "kind"));
  EXPECT_TRUE(has(mutation.inner.attributes, "rename_all_serialize", "snake_case"));
  ASSERT_EQ(mutation.inner.variants.size(), 2u);
  const auto& message = mutation.inner.variants[0].fields.at(0).type;
  EXPECT_EQ(message.path, "Box");
  ASSERT_EQ(message.generics.size(), 1u);
  EXPECT_TRUE(is_ref(message.generics[0].second, "zel_domain::roommsg::RoomMessage"));
  EXPECT_FALSE(has(mutation.inner.variants[0].fields[0].attributes, "default"));
  EXPECT_TRUE(is_ref(mutation.inner.variants[1].fields.at(0).type, "zel_domain::ids::ChatId"));

  const auto& window = named(tc, "zel_domain::attention::WindowAttentionSnapshot");
  for (const char* key : {"observed_at_micros", "renderer_epoch", "report_revision"}) {
    EXPECT_EQ(field(window, key).type.primitive, Primitive::F64) << key;
    EXPECT_TRUE(has(field(window, key).attributes, "type_override")) << key;
  }
  EXPECT_TRUE(named(tc, "zel_domain::attention::RoomViewportEvidence").doc.empty());

  const auto& prefs = named(tc, "zel_domain::attention::NotificationPreferences");
  EXPECT_EQ(field(prefs, "version").type.primitive, Primitive::U32);
  EXPECT_TRUE(field(prefs, "version").attributes.empty());
  EXPECT_TRUE(is_ref(field(prefs, "task_updates").type, "zel_domain::attention::TaskNotificationMode"));

  json::describe<InboxSnapshot>(tc);
  const auto& inbox = named(tc, "zel_domain::roommsg::InboxSnapshot");
  ASSERT_EQ(inbox.inner.fields.size(), 13u);
  for (std::size_t i : {0u, 1u, 2u, 3u, 4u, 7u, 8u, 9u})
    EXPECT_TRUE(has(inbox.inner.fields[i].attributes, "default")) << inbox.inner.fields[i].key;
  for (std::size_t i : {5u, 6u, 10u, 11u, 12u})
    EXPECT_TRUE(inbox.inner.fields[i].attributes.empty());
  EXPECT_TRUE(has(field(inbox, "account_generation").attributes, "type_override"));
  EXPECT_EQ(field(inbox, "attention_overflow_count").type.primitive, Primitive::U32);
  const auto& questions = field(inbox, "open_questions_by_task").type;
  ASSERT_EQ(questions.form, DataType::Form::Map);
  EXPECT_TRUE(is_ref(questions.items.at(1).generics.at(0).second, "zel_domain::agent_event::AgentQuestion"));
  EXPECT_TRUE(is_ref(field(named(tc, "zel_domain::roommsg::InboxPermission"), "record").type,
                     "zel_domain::permission::RuntimePermissionRecord"));
  EXPECT_TRUE(is_ref(field(inbox, "direct_mentions").type.generics.at(0).second,
                     "zel_domain::attention::DirectMentionAttention"));

  const auto& reply = named(tc, "zel_domain::roommsg::AcceptedQuestionReply");
  EXPECT_TRUE(has(field(reply, "account_instance").attributes, "default"));
  EXPECT_TRUE(is_ref(field(reply, "asking_agent_id").type, "zel_domain::ids::IdentityId"));
  EXPECT_TRUE(has(field(reply, "accepted_at").attributes, "type_override"));

  const auto& archive = named(tc, "zel_domain::archive::PeerArchive");
  EXPECT_TRUE(is_ref(field(archive, "reason").type, "zel_domain::archive::ArchiveReason"));
  EXPECT_FALSE(has(field(archive, "scope").attributes, "default"));
  EXPECT_TRUE(has(field(archive, "remote_presence").attributes, "default"));
}

TEST(RoomDescriptions, ContactsDiscoveryAndPeers) {
  TypeCollection tc;
  json::describe<ContactsOverview>(tc);
  json::describe<DiscoverySnapshot>(tc);
  json::describe<AddablePeer>(tc);
  json::describe<ReachablePeer>(tc);

  const auto& scope = named(tc, "zel_domain::contacts::ContactsScopeSnapshot");
  const auto& snapshot = field(scope, "snapshot");
  ASSERT_EQ(snapshot.type.form, DataType::Form::Nullable);
  EXPECT_TRUE(is_ref(snapshot.type.items.at(0), "zel_domain::contacts::ContactsSnapshot"));
  EXPECT_TRUE(has(snapshot.attributes, "default"));

  const auto& user = named(tc, "zel_domain::discovery::DiscoveredUser");
  EXPECT_TRUE(has(field(user, "last_seen_ms").attributes, "type_override"));
  EXPECT_TRUE(has(field(user, "online").attributes, "default"));
  const auto& multicast = named(tc, "zel_domain::discovery::MulticastHealth");
  EXPECT_TRUE(has(multicast.inner.attributes, "rename_all_serialize", "lowercase"));
  const auto& activity = named(tc, "zel_domain::discovery::AgentActivity");
  EXPECT_TRUE(has(activity.inner.attributes, "tag", "kind"));
  ASSERT_EQ(activity.inner.variants.size(), 4u);
  EXPECT_EQ(activity.inner.variants[2].shape, json::VariantDesc::Shape::Named);
  const auto& agent = named(tc, "zel_domain::discovery::DiscoveredAgent");
  EXPECT_TRUE(is_ref(field(agent, "state").type, "zel_domain::peer::PeerState"));
  EXPECT_EQ(field(agent, "cost").type.primitive, Primitive::F64);
  EXPECT_FALSE(has(field(agent, "cost").attributes, "type_override"));

  const auto& addable = named(tc, "zel_domain::chat::AddablePeer");
  EXPECT_TRUE(is_ref(field(addable, "availability").type, "zel_domain::discovery::AddAvailability"));
  EXPECT_TRUE(field(addable, "name").doc.empty());
  EXPECT_TRUE(is_ref(field(addable, "id").type, "zel_domain::ids::IdentityId"));
  EXPECT_EQ(field(named(tc, "zel_domain::discovery::ReachablePeer"), "id").type.path, "String");
}

} // namespace
} // namespace zel::domain
