// The room, plan, task, contact and artifact commands driven through the
// dispatch against the stand-in daemon's world: the arguments the page sends,
// the one request the daemon receives, and what the page gets back.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "core_fixture.hpp"
#include "world.hpp"
#include "zel/json/codec.hpp"
#include "zel/json/error.hpp"
#include "zel/json/tree.hpp"
#include "zel/json/writer.hpp"
#include "zeld_stub.hpp"

namespace zel::desktop::testing {
namespace {

namespace fs = std::filesystem;

class RoomCommandsTest : public CoreTest {
protected:
  std::optional<stub::ZeldStub> daemon;
  void SetUp() override {
    manage_state();
    serve_world();
  }
  // A fresh stand-in serving the committed world, its Code review room
  // emptied so that the message reads below answer a known, empty page
  // whatever the window tests keep in that room.
  void serve_world() {
    daemon.reset();
    daemon.emplace(socket);
    std::ifstream in(fs::path(ZEL_SOURCE_DIR) / "tests/support/zeld-stub/world.json");
    std::stringstream text;
    text << in.rdbuf();
    json::Value data;
    json::Error error;
    ASSERT_TRUE(json::parse_value(text.str(), data, error)) << error.text();
    for (auto& [key, rooms] : data.members())
      if (key == "rooms")
        for (auto& room : rooms.items())
          if (const auto* chat = room.find("chat"); chat && chat->find("id")->as_string() == "c-review")
            for (auto& [field, value] : room.members())
              if (field == "messages") value = json::Value::array();
    const fs::path fixture = fs::path(dir.path) / "world.json";
    std::ofstream(fixture) << json::to_compact_text(data);
    auto world = stub::World::load(fixture);
    ASSERT_TRUE(world.has_value()) << world.error();
    (*world)->serve(*daemon);
  }
  // The requests the daemon received, as "METHOD target body", "|"-separated.
  std::string requests() const {
    std::string out;
    for (const auto& r : daemon->requests()) {
      if (r.target == "/v1/events") continue;
      out += (out.empty() ? "" : "|") + r.method + " " + r.target + " " + r.body;
    }
    return out;
  }
};

struct Relayed {
  std::string command, args;
  std::string request; // what the daemon receives
  std::string result;  // what the page receives
  bool prefix = false; // request and result are checked by their start
};

const std::string kWorkAda = R"({"profile":"work","scope":"orvo-desktop","handle":"ada/claude-desktop"})";
const std::string kOrg = R"({"folders":[{"id":"f1","name":"Work"}],"assignments":{"c-launch":"f1"},)"
                         R"("pinned":["c-gone"],"collapsed":[],"archived":{"t#1":17}})";
const std::string kEmptyOrg = R"({"folders":[],"assignments":{},"pinned":[],"collapsed":[],"archived":{}})";
const std::string kPlan =
    R"({"chat_id":"","source":null,"cache":null,"last_error":"","live_source_state":"snapshot","watch_error":"",)"
    R"("overlay":{"states":{},"focus":""},"updated_at":0,"doc_rev":0})";
const std::string kArtifact =
    R"({"id":"","profile":"","chat_id":null,"name":"","mime":"","bytes":0,"sha256":"",)"
    R"("path":"","has_thumb":false,"created_by":"","created_at":0})";
const std::string kTask =
    R"({"uid":"","subject":"","detail":"","overall":"pending","assignments":[],)"
    R"("created_by":null,"created_at":0,"updated_at":0,"started_at":0,"completed_at":0})";
const std::string kHead =
    R"({"chat_id":"c-review","account_instance":"","last_included_mutation_sequence":0,)"
    R"("messages":[],"next_cursor":null,"has_more":false,"recovery":{"state":"idle",)"
    R"("detail":"","completed_rooms":0,"total_rooms":0}})";
const std::string kEmptyPage =
    R"({"messages":[],"page":0,"total_pages":0,"next_cursor":null,"has_more":false,)"
    R"("limit":0,"account_instance":"","last_included_mutation_sequence":0})";

TEST_F(RoomCommandsTest, EachCommandSendsItsRequestAndAnswersTheDaemonsRecord) {
  const std::vector<Relayed> cases = {
      {"room_org", R"({"profile":"work"})", R"(POST /v1/roomOrg {"profile":"work"})", kEmptyOrg},
      // The organisation goes whole: unknown rooms kept, other keys dropped, absent keys empty.
      {"set_room_org", R"({"profile":"work","org":)" + kOrg.substr(0, kOrg.size() - 1) + R"(,"x":1}})",
       R"(POST /v1/setRoomOrg {"profile":"work","org":)" + kOrg + "}", "null"},
      {"set_room_org", R"({"profile":"","org":{}})",
       R"(POST /v1/setRoomOrg {"profile":"","org":)" + kEmptyOrg + "}", "null"},
      // A query without cursor and cache flag reads as the empty cursor and false; the array form reads too.
      {"room_messages",
       R"({"profile":"work","chatId":"c-review","query":{"page":1,"page_size":100,"message_type":"","since":""}})",
       R"(POST /v1/roomMessages {"profile":"work","chat_id":"c-review","query":{"page":1,"page_size":100,)"
       R"("message_type":"","since":"","cursor":"","cache_only":false}})",
       kEmptyPage},
      {"room_messages",
       R"({"profile":"work","chatId":"c-review","query":[2,50,"text","2026-01-01","cur",true]})",
       R"(POST /v1/roomMessages {"profile":"work","chat_id":"c-review","query":{"page":2,"page_size":50,)"
       R"("message_type":"text","since":"2026-01-01","cursor":"cur","cache_only":true}})",
       kEmptyPage},
      {"room_message_snapshot", R"({"profile":"work","chatId":"c-review"})",
       R"(POST /v1/roomMessageSnapshot {"profile":"work","chat_id":"c-review"})", kHead},
      {"refresh_room_messages", R"({"profile":"work","chatId":"c-review","reason":"direct_open"})",
       R"(POST /v1/refreshRoomMessages {"profile":"work","chat_id":"c-review","reason":"direct_open"})",
       kHead},
      // Content and mentions go exactly as typed: empty, padded, repeated.
      {"room_send", R"({"profile":"work","chatId":"c-review","content":"","mentions":[]})",
       R"(POST /v1/roomSend {"profile":"work","chat_id":"c-review","content":"","mentions":[]})",
       R"("m-stub-1")"},
      {"room_send", R"({"profile":"","chatId":"c-review","content":" hi ","mentions":["a","a",""]})",
       R"(POST /v1/roomSend {"profile":"","chat_id":"c-review","content":" hi ","mentions":["a","a",""]})",
       R"("m-stub-1")"},
      {"set_inbox_item_state", R"({"profile":"work","itemId":"i1","read":false,"done":false,"extra":1})",
       R"(POST /v1/setInboxItemState {"profile":"work","item_id":"i1","read":false,"done":false})", "null"},
      {"resolve_inbox_attention",
       R"({"profile":"work","itemId":"i1","mutationSequence":42.0,"resolution":"dismissed"})",
       R"(POST /v1/resolveInboxAttention {"profile":"work","item_id":"i1","mutation_sequence":42,"resolution":"dismissed"})",
       "false"},
      {"resolve_inbox_attention",
       R"({"profile":"work","itemId":"i1","mutationSequence":-0.0,"resolution":"seen"})",
       R"(POST /v1/resolveInboxAttention {"profile":"work","item_id":"i1","mutation_sequence":0,"resolution":"seen"})",
       "false"},
      {"resolve_inbox_attention",
       R"({"profile":"work","itemId":"i1","mutationSequence":9007199254740991,"resolution":"mention_removed"})",
       R"(POST /v1/resolveInboxAttention {"profile":"work","item_id":"i1","mutation_sequence":9007199254740991,)"
       R"("resolution":"mention_removed"})",
       "false"},
      {"create_room", R"({"profile":"work","taskId":""})",
       R"(POST /v1/createRoom {"profile":"work","task_id":""})",
       R"({"id":"","title":"","task_id":"","updated_at":"","last_message_at":null})"},
      {"delete_room", R"({"profile":"work","chatId":"c-review"})",
       R"(POST /v1/deleteRoom {"profile":"work","chat_id":"c-review"})", "null"},
      {"room_participants", R"({"profile":"work","chatId":"c-daemon"})",
       R"(POST /v1/roomParticipants {"profile":"work","chat_id":"c-daemon"})",
       R"([{"id":"u-ada","handle":"ada","name":"Ada Lovelace","kind":"user","role":"owner","status":"active",)"
       R"~("room_service":null},{"id":"ag-zeld","handle":"ada/codex-daemon","name":"Codex (daemon)","kind":"agent",)~"
       R"("role":"member","status":"active","room_service":null}])"},
      {"room_peers", R"({"profile":"work","chatId":"c-daemon","kind":""})",
       R"(POST /v1/roomPeers {"profile":"work","chat_id":"c-daemon","kind":""})", "[]"},
      {"add_room_participant",
       R"({"profile":"work","chatId":"c-daemon","participantId":"u-grace","role":""})",
       R"(POST /v1/addRoomParticipant {"profile":"work","chat_id":"c-daemon","participant_id":"u-grace","role":""})",
       R"({"id":"","handle":null,"name":"","kind":"","role":"","status":"","room_service":null})"},
      {"remove_room_participant", R"({"profile":"work","chatId":"c-daemon","participantId":"u-grace"})",
       R"(POST /v1/removeRoomParticipant {"profile":"work","chat_id":"c-daemon","participant_id":"u-grace"})",
       "null"},
      {"get_room_board", R"({"chatId":"c-launch"})", R"(POST /v1/getRoomBoard {"chat_id":"c-launch"})",
       R"({"chat_id":"","tasks":[],"next_seq":0})"},
      // An empty node list is left out on create; the target reads in its array form too.
      {"room_task_create",
       R"({"target":)" + kWorkAda +
           R"(,"chatId":"c-launch","subject":"S","detail":"","componentNodeIds":[]})",
       R"(POST /v1/roomTaskCreate {"target":)" + kWorkAda +
           R"(,"chat_id":"c-launch","subject":"S","detail":""})",
       kTask},
      {"room_task_create",
       R"({"target":["work","orvo-desktop",""],"chatId":"c-launch","subject":"S","detail":"D","componentNodeIds":["n1"]})",
       R"(POST /v1/roomTaskCreate {"target":{"profile":"work","scope":"orvo-desktop","handle":""},)"
       R"("chat_id":"c-launch","subject":"S","detail":"D","component_node_ids":["n1"]})",
       kTask},
      {"room_task_take", R"({"target":)" + kWorkAda + R"(,"chatId":"c-launch","uid":"#1"})",
       R"(POST /v1/roomTaskTake {"target":)" + kWorkAda +
           R"(,"chat_id":"c-launch","uid":"#1","linked_native_id":""})",
       kTask},
      {"room_task_set_status",
       R"({"target":)" + kWorkAda + R"(,"chatId":"c-launch","uid":"#1","status":"in_progress"})",
       R"(POST /v1/roomTaskSetStatus {"target":)" + kWorkAda +
           R"(,"chat_id":"c-launch","uid":"#1","status":"in_progress"})",
       kTask},
      {"room_task_remove", R"({"target":)" + kWorkAda + R"(,"chatId":"c-launch","uid":"#1"})",
       R"(POST /v1/roomTaskRemove {"target":)" + kWorkAda + R"(,"chat_id":"c-launch","uid":"#1"})", "null"},
      // Absent and null leave a field unchanged; the empty text and the empty list are values.
      {"room_task_edit", R"({"target":)" + kWorkAda + R"(,"chatId":"c","uid":"#1"})",
       R"(POST /v1/roomTaskEdit {"target":)" + kWorkAda +
           R"(,"chat_id":"c","uid":"#1","subject":null,"detail":null})",
       kTask},
      {"room_task_edit",
       R"({"target":)" + kWorkAda +
           R"(,"chatId":"c","uid":"#1","subject":"","detail":null,"componentNodeIds":[]})",
       R"(POST /v1/roomTaskEdit {"target":)" + kWorkAda +
           R"(,"chat_id":"c","uid":"#1","subject":"","detail":null,"component_node_ids":[]})",
       kTask},
      // The agent of another profile and the empty message go to the daemon unchanged.
      {"kickoff_work",
       R"({"profile":"","agent":{"profile":"other","scope":"s","handle":""},"message":"","artifactIds":[]})",
       R"(POST /v1/kickoffWork {"profile":"","agent":{"profile":"other","scope":"s","handle":""},"message":"",)"
       R"("artifact_ids":[]})",
       R"({"chat_id":"","task_uid":"","message_id":"","delivery":"waiting"})"},
      {"list_work_items", R"({"target":)" + kWorkAda + "}",
       R"(POST /v1/listWorkItems {"target":)" + kWorkAda + R"(,"room":null})",
       R"({"items":[{"id":"t-1","subject":"Sign the installer","status":"completed")", true},
      {"list_work_items", R"({"target":)" + kWorkAda + R"(,"room":""})",
       R"(POST /v1/listWorkItems {"target":)" + kWorkAda + R"(,"room":""})", R"({"items":[{"id":"t-1",)",
       true},
      {"list_room_work_lanes", R"({"profile":"work","chatId":"c-launch"})",
       R"(POST /v1/roomWorkLanes {"profile":"work","chat_id":"c-launch"})",
       R"([{"peer_id":"work/orvo-desktop","lane_id":"lane-work/orvo-desktop-c-launch","active":true,"items":[)",
       true},
      {"work_item_history", R"({"target":)" + kWorkAda + R"(,"room":null,"storageLane":null,"itemId":"t-1"})",
       R"(POST /v1/workItemHistory {"target":)" + kWorkAda +
           R"(,"room":null,"storage_lane":null,"item_id":"t-1"})",
       "[]"},
      {"set_work_items", R"({"target":)" + kWorkAda + R"(,"room":"c-launch","items":[]})",
       R"(POST /v1/setWorkItems {"target":)" + kWorkAda + R"(,"room":"c-launch","items":[]})", "null"},
      // The legacy key of the linked task reads as the linked task's uid.
      {"set_work_items",
       R"({"target":)" + kWorkAda +
           R"(,"items":[{"id":"t-1","subject":"S","status":"pending","room_uid":"#4"}]})",
       R"(POST /v1/setWorkItems {"target":)" + kWorkAda +
           R"(,"room":null,"items":[{"id":"t-1","subject":"S",)"
           R"("status":"pending","active_form":"","owner":"","detail":"","linked_room_task_uid":"#4")",
       "null", true},
      {"room_plan", R"({"chatId":"c-launch"})", R"(POST /v1/getRoomPlan {"chat_id":"c-launch"})", kPlan},
      {"set_plan", R"({"profile":"work","chatId":"c-launch","source":"no/such.md","label":""})",
       R"(POST /v1/setPlan {"profile":"work","chat_id":"c-launch","source":"no/such.md","label":""})", kPlan},
      {"set_diagram", R"({"profile":"work","chatId":"c-launch","body":"{}","label":"L"})",
       R"(POST /v1/setDiagram {"profile":"work","chat_id":"c-launch","body":"{}","label":"L"})", kPlan},
      {"clear_plan", R"({"profile":"work","chatId":"c-launch"})",
       R"(POST /v1/clearPlan {"profile":"work","chat_id":"c-launch"})", kPlan},
      {"refresh_plan", R"({"profile":"work","chatId":"c-launch"})",
       R"(POST /v1/refreshPlan {"profile":"work","chat_id":"c-launch"})", kPlan},
      {"room_locality", R"({"profile":"work","chatId":"c-launch"})",
       R"(POST /v1/roomLocality {"profile":"work","chat_id":"c-launch"})",
       R"({"all_local":false,"remote":[]})"},
      {"plan_focus", R"({"profile":"work","chatId":"c-launch","nodeId":"n1","note":""})",
       R"(POST /v1/planFocus {"profile":"work","chat_id":"c-launch","node_id":"n1","note":""})", kPlan},
      {"plan_status", R"({"profile":"work","chatId":"c-launch","nodeId":"n1","status":"done","note":"ok"})",
       R"(POST /v1/planStatus {"profile":"work","chat_id":"c-launch","node_id":"n1","status":"done","note":"ok"})",
       kPlan},
      {"plan_unfocus", R"({"profile":"work","chatId":"c-launch"})",
       R"(POST /v1/planUnfocus {"profile":"work","chat_id":"c-launch"})", kPlan},
      {"contacts", R"({"profile":"","agentId":""})", R"(POST /v1/contacts {"profile":"","agent_id":""})",
       R"({"contacts":[],"received":[],"sent":[],"contacts_truncated":false,"received_truncated":false,)"
       R"("sent_truncated":false})"},
      {"contacts_overview", R"({"profile":""})", R"(POST /v1/contactsOverview {"profile":""})",
       R"({"scopes":[]})"},
      {"contact_request_create", R"({"profile":"","agentId":"","handle":"grace","message":""})",
       R"(POST /v1/contactRequestCreate {"profile":"","agent_id":"","handle":"grace","message":""})",
       R"({"id":"","status":"","message":"","kind":"","name":"","handle":""})"},
      {"contact_request_respond", R"({"profile":"","agentId":"","requestId":"r1","action":"shrug"})",
       R"(POST /v1/contactRequestRespond {"profile":"","agent_id":"","request_id":"r1","action":"shrug"})",
       "null"},
      {"contact_remove", R"({"profile":"","agentId":"a1","contactId":"k1"})",
       R"(POST /v1/contactRemove {"profile":"","agent_id":"a1","contact_id":"k1"})", "null"},
      {"contact_resolve", R"({"profile":"","handle":"grace"})",
       R"(POST /v1/contactResolve {"profile":"","handle":"grace"})", R"({"kind":"","name":"","handle":""})"},
      // A camelCase room key inside the upload is not the room; the name goes as given (the daemon sanitises
      // it).
      {"artifact_store",
       R"({"upload":{"profile":"work","name":"notes: v2?.md","source":{"kind":"bytes","value":"aGk="},"chatId":"c"}})",
       R"(POST /v1/artifactStore {"profile":"work","chat_id":"","name":"notes: v2?.md","mime":"",)"
       R"("source":{"kind":"bytes","value":"aGk="},"created_by":""})",
       kArtifact},
      {"artifact_list", R"({"profile":"work","chatId":""})",
       R"(POST /v1/artifactList {"profile":"work","chat_id":""})", "[]"},
      {"artifact_get", R"({"profile":"work","id":"a1"})",
       R"(POST /v1/artifactGet {"profile":"work","id":"a1"})", kArtifact},
      {"artifact_delete", R"({"profile":"work","id":"a1"})",
       R"(POST /v1/artifactDelete {"profile":"work","id":"a1"})", "null"},
      {"artifact_set_thumb", R"({"profile":"work","id":"a1","thumbB64":"/9j/"})",
       R"(POST /v1/artifactSetThumb {"profile":"work","id":"a1","thumb_b64":"/9j/"})", kArtifact},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args);
    serve_world();
    auto outcome = call(c.command, c.args);
    auto sent = requests();
    if (c.prefix) {
      EXPECT_TRUE(outcome.resolved) << outcome.json;
      EXPECT_TRUE(outcome.json.starts_with(c.result)) << outcome.json;
      EXPECT_TRUE(sent.starts_with(c.request)) << sent;
      EXPECT_EQ(sent.find('|'), std::string::npos) << sent;
    } else {
      EXPECT_EQ(outcome, resolved(c.result));
      EXPECT_EQ(sent, c.request);
    }
  }
}

// Argument errors reach the page as the extraction's text, naming the first
// key that fails; the daemon is not asked.
TEST_F(RoomCommandsTest, ArgumentErrorsAreRefusedBeforeTheDaemonIsCalled) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"room_messages", R"({"profile":"work"})",
       "invalid args `chatId` for command `room_messages`: command room_messages missing required key "
       "chatId"},
      {"room_messages", R"({"profile":"work","chat_id":"c"})",
       "invalid args `chatId` for command `room_messages`: command room_messages missing required key "
       "chatId"},
      {"room_messages",
       R"({"profile":"work","chatId":"c","query":{"page_size":1,"message_type":"","since":""}})",
       "invalid args `query` for command `room_messages`: missing field `page`"},
      {"room_send", R"({"profile":"w","chatId":"c","content":"x","mentions":"a"})",
       "invalid args `mentions` for command `room_send`: invalid type: string \"a\", expected a sequence"},
      {"room_send", R"({"profile":"w","chatId":"c","content":null,"mentions":[]})",
       "invalid args `content` for command `room_send`: invalid type: null, expected a string"},
      {"refresh_room_messages", R"({"profile":"w","chatId":"c","reason":"Startup"})",
       "invalid args `reason` for command `refresh_room_messages`: unknown variant `Startup`, expected one "
       "of "
       "`startup`, `reconnect`, `inbox`, `direct_open`, `foreground`, `retry`"},
      {"set_inbox_item_state", R"({"profile":"w","itemId":"i","read":1,"done":false})",
       "invalid args `read` for command `set_inbox_item_state`: invalid type: integer `1`, expected a "
       "boolean"},
      {"resolve_inbox_attention",
       R"({"profile":"w","itemId":"i","mutationSequence":"42","resolution":"seen"})",
       "invalid args `mutationSequence` for command `resolve_inbox_attention`: invalid type: string \"42\", "
       "expected f64"},
      // An argument error wins over a bad sequence.
      {"resolve_inbox_attention", R"({"profile":"w","itemId":"i","mutationSequence":-1,"resolution":"gone"})",
       "invalid args `resolution` for command `resolve_inbox_attention`: unknown variant `gone`, expected "
       "one of "
       "`seen`, `dismissed`, `deleted`, `mention_removed`"},
      {"room_peers", R"({"profile":"w","chatId":"c"})",
       "invalid args `kind` for command `room_peers`: command room_peers missing required key kind"},
      {"add_room_participant", R"({"profile":"w","chatId":"c","participantId":"p","role":7})",
       "invalid args `role` for command `add_room_participant`: invalid type: integer `7`, expected a "
       "string"},
      {"set_room_org", R"({"profile":"w","org":{"folders":[{"id":"f"}]}})",
       "invalid args `org` for command `set_room_org`: missing field `name`"},
      {"room_task_create",
       R"({"target":)" + kWorkAda + R"(,"chatId":"c","subject":"s","detail":"d","componentNodeIds":null})",
       "invalid args `componentNodeIds` for command `room_task_create`: invalid type: null, expected a "
       "sequence"},
      {"room_task_take", R"({"target":)" + kWorkAda + "}",
       "invalid args `chatId` for command `room_task_take`: command room_task_take missing required key "
       "chatId"},
      {"room_task_set_status",
       R"({"target":)" + kWorkAda + R"(,"chatId":"c","uid":"#1","status":"Completed"})",
       "invalid args `status` for command `room_task_set_status`: unknown variant `Completed`, expected one "
       "of "
       "`pending`, `in_progress`, `completed`"},
      {"room_task_edit", R"({"target":)" + kWorkAda + R"(,"chatId":"c","uid":"#1","detail":5})",
       "invalid args `detail` for command `room_task_edit`: invalid type: integer `5`, expected a string"},
      {"kickoff_work", R"({"profile":"w","agent":)" + kWorkAda + R"(,"message":"m"})",
       "invalid args `artifactIds` for command `kickoff_work`: command kickoff_work missing required key "
       "artifactIds"},
      {"list_room_work_lanes", R"({"profile":"w","chatId":null})",
       "invalid args `chatId` for command `list_room_work_lanes`: invalid type: null, expected a string"},
      {"work_item_history", R"({"target":)" + kWorkAda + R"(,"room":null,"storageLane":3})",
       "invalid args `storageLane` for command `work_item_history`: invalid type: integer `3`, expected a "
       "string"},
      {"set_work_items", R"({"target":)" + kWorkAda + R"(,"items":null})",
       "invalid args `items` for command `set_work_items`: invalid type: null, expected a sequence"},
      {"set_plan", R"({"profile":"w","chatId":"c","source":"s","label":null})",
       "invalid args `label` for command `set_plan`: invalid type: null, expected a string"},
      {"plan_status", R"({"profile":"w","chatId":"c","nodeId":"n","status":"ACTIVE","note":""})",
       "invalid args `status` for command `plan_status`: unknown variant `ACTIVE`, expected one of `active`, "
       "`done`, `blocked`, `idle`"},
      {"plan_focus", R"({"profile":"w","chatId":"c","nodeId":"n"})",
       "invalid args `note` for command `plan_focus`: command plan_focus missing required key note"},
      {"contact_request_create", R"({"profile":"","agentId":"","handle":"h","message":null})",
       "invalid args `message` for command `contact_request_create`: invalid type: null, expected a string"},
      {"artifact_list", R"({"profile":"w"})",
       "invalid args `chatId` for command `artifact_list`: command artifact_list missing required key "
       "chatId"},
      {"artifact_store", R"({"upload":{"profile":"w","name":"n","source":{"kind":"url","value":"x"}}})",
       "invalid args `upload` for command `artifact_store`: unknown variant `url`, expected `bytes` or "
       "`path`"},
      {"artifact_store", R"({"upload":{"profile":"w","source":{"kind":"bytes","value":""}}})",
       "invalid args `upload` for command `artifact_store`: missing field `name`"},
      {"artifact_preview", "{}",
       "invalid args `path` for command `artifact_preview`: command artifact_preview missing required key "
       "path"},
  };
  for (const auto& [command, args, text] : cases) {
    SCOPED_TRACE(command + " " + args);
    EXPECT_EQ(call(command, args), rejected(json::quoted(text)));
  }
  EXPECT_EQ(requests(), "");
}

// Only whole numbers from 0 to 2^53-1 are mutation sequences; the daemon never sees another.
TEST_F(RoomCommandsTest, AMutationSequenceOutsideTheSafeIntegersIsInvalid) {
  for (std::string number : {"-1", "0.5", "9007199254740992", "9007199254740993", "1e300"}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(
        call("resolve_inbox_attention",
             R"({"profile":"w","itemId":"i","mutationSequence":)" + number + R"(,"resolution":"seen"})"),
        rejected(R"({"kind":"Invalid","message":"mutation sequence must be a non-negative safe integer"})"));
  }
  EXPECT_EQ(requests(), "");
}

// The daemon's refusals keep its text; a not-found carries none; a daemon gone is DaemonOffline.
TEST_F(RoomCommandsTest, DaemonFailuresReachThePageAsIpcErrors) {
  daemon.reset();
  daemon.emplace(socket);
  daemon->on("/v1/roomWorkLanes", stub::Reply{.status = 404, .body = R"({"error":"no such route"})"});
  EXPECT_EQ(call("list_room_work_lanes", R"({"profile":"w","chatId":"c"})"),
            rejected(R"({"kind":"NotFound"})"));
  daemon->on(
      "/v1/kickoffWork",
      stub::Reply{.status = 400, .body = R"({"error":"post message failed; room c-9 and task #1 exist"})"});
  EXPECT_EQ(call("kickoff_work",
                 R"({"profile":"w","agent":)" + kWorkAda + R"(,"message":"m","artifactIds":["a"]})"),
            rejected(R"({"kind":"Invalid","message":"post message failed; room c-9 and task #1 exist"})"));
  daemon->on("/v1/roomLocality", stub::Reply{.status = 409, .body = R"({"error":"participants unknown"})"});
  EXPECT_EQ(call("room_locality", R"({"profile":"w","chatId":"c"})"),
            rejected(R"({"kind":"Conflict","message":"participants unknown"})"));
  daemon.reset();
  for (const auto& [command, args] : std::vector<std::pair<std::string, std::string>>{
           {"room_org", R"({"profile":"w"})"},
           {"room_send", R"({"profile":"w","chatId":"c","content":"x","mentions":[]})"},
           {"contacts_overview", R"({"profile":"w"})"},
           {"artifact_delete", R"({"profile":"w","id":"a"})"},
       }) {
    auto outcome = call(command, args);
    EXPECT_FALSE(outcome.resolved) << command;
    EXPECT_TRUE(outcome.json.starts_with(R"({"kind":"DaemonOffline","message":)"))
        << command << " " << outcome.json;
  }
}

TEST_F(RoomCommandsTest, CommandsNeedTheState) {
  Core bare{runtime, events, &windows, command_table()};
  for (std::string command : {"room_org", "room_send", "resolve_inbox_attention", "kickoff_work",
                              "set_diagram_from_path", "artifact_store"}) {
    auto [invoke, reply] = make_invoke(command, "{}");
    bare.invoke(std::move(invoke));
    EXPECT_EQ(await_outcome(reply), rejected(json::quoted(state_error_text(command))));
  }
}

void write_file(const fs::path& path, std::size_t size, char fill = 'x') {
  std::ofstream(path, std::ios::binary) << std::string(size, fill);
}

// A diagram file is tested on the desktop and the daemon gets its resolved path.
TEST_F(RoomCommandsTest, ADiagramFileMustBeARegularJsonFileOfAtMostTwoMebibytes) {
  const fs::path d = dir.path / "plans";
  fs::create_directories(d / "plan.json");
  write_file(d / "ARCH.JSON", 2);
  write_file(d / "arch.json5", 2);
  write_file(d / "b.txt", 2);
  write_file(d / "b.json", 2);
  write_file(d / ".json", 2);
  write_file(d / "max.json", 2097152);
  write_file(d / "over.json", 2097153);
  fs::create_symlink(d / "b.txt", d / "a.json");
  fs::create_symlink(d / "b.json", d / "a.txt");
  const std::string q = "\"" + d.string();
  auto args = [](const std::string& path) {
    return R"({"profile":"w","chatId":"c","path":)" + json::quoted(path) + R"(,"label":""})";
  };
  // Internal, as the page has always been told of a diagram file it cannot attach.
  auto internal = [](const std::string& message) {
    return rejected(R"({"kind":"Internal","message":)" + json::quoted(message) + "}");
  };
  EXPECT_EQ(call("set_diagram_from_path", args((d / "plan.json").string())),
            internal("a diagram must be a regular file, got " + q + "/plan.json\""));
  EXPECT_EQ(call("set_diagram_from_path", args((d / "arch.json5").string())),
            internal("a diagram must be a .json file, got " + q + "/arch.json5\""));
  EXPECT_EQ(call("set_diagram_from_path", args((d / ".json").string())),
            internal("a diagram must be a .json file, got " + q + "/.json\""));
  EXPECT_EQ(call("set_diagram_from_path", args((d / "a.json").string())),
            internal("a diagram must be a .json file, got " + q + "/b.txt\""));
  EXPECT_EQ(call("set_diagram_from_path", args((d / "missing.json").string())),
            internal("cannot resolve diagram file " + q + "/missing.json\": No such file or directory"));
  EXPECT_EQ(call("set_diagram_from_path", args("")),
            internal("cannot resolve diagram file \"\": Invalid argument"));
  EXPECT_EQ(call("set_diagram_from_path", args((d / "over.json").string())),
            internal("diagram file " + q + "/over.json\" is too large (2097153 bytes; max 2097152)"));
  EXPECT_EQ(
      call("set_diagram_from_path", args((d / "bad\n\"x\".json").string())),
      internal("cannot resolve diagram file " + q + "/bad\\n\\\"x\\\".json\": No such file or directory"));
  EXPECT_EQ(requests(), "");

  for (const auto& [given, sent] :
       std::vector<std::pair<fs::path, fs::path>>{{d / "ARCH.JSON", d / "ARCH.JSON"},
                                                  {d / "a.txt", d / "b.json"},
                                                  {d / "max.json", d / "max.json"},
                                                  {d / "plan.json" / ".." / "b.json", d / "b.json"}}) {
    SCOPED_TRACE(given);
    serve_world();
    EXPECT_EQ(call("set_diagram_from_path", args(given.string())), resolved(kPlan));
    EXPECT_EQ(requests(), R"(POST /v1/setDiagramFile {"profile":"w","chat_id":"c","source":)" +
                              json::quoted(sent.string()) + R"(,"label":""})");
  }
}

// The artifact store under a configuration directory of the test's own.
class ArtifactFilesTest : public RoomCommandsTest {
protected:
  static constexpr std::size_t kMaxInline = 2097152;
  fs::path config = dir.path / "config";
  fs::path root = config / "cfg" / "artifacts";
  fs::path stored = root / "0a1b" / "photo.png";
  void SetUp() override {
    RoomCommandsTest::SetUp();
    ::setenv("ZEL_CONFIG_DIR", config.c_str(), 1);
    fs::create_directories(stored.parent_path());
    write_file(stored, 3, 'A');
  }
  void TearDown() override { ::unsetenv("ZEL_CONFIG_DIR"); }
  Outcome preview(const std::string& path) {
    return call("artifact_preview", R"({"path":)" + json::quoted(path) + "}");
  }
  static Outcome invalid(const std::string& message) {
    return rejected(R"({"kind":"Invalid","message":)" + json::quoted(message) + "}");
  }
};

// Every failure of the artifact file commands, word for word, as callers rely
// on them: the relative path quoted and escaped, the page's text exactly as
// sent in the others, the root as it is. The guard's refusals answer the same
// for previewing, opening and revealing, before any opener runs.
TEST_F(ArtifactFilesTest, EachFailureSaysItsOwnTextWordForWord) {
  const fs::path outside = dir.path / "secret.png";
  write_file(outside, 3);
  fs::create_directories(config / "cfg" / "artifacts-old");
  write_file(config / "cfg" / "artifacts-old" / "x.png", 3);
  fs::create_symlink(outside, root / "0a1b" / "link.png");
  fs::create_symlink("/dev/zero", root / "0a1b" / "zero.png");
  ASSERT_EQ(::mkfifo((root / "0a1b" / "pipe.png").c_str(), 0600), 0);
  // A name with every character a message must carry: quotes, backslashes, line breaks, tabs, controls.
  const std::string odd = "we \"said\" a\\b\nc\td\x01\x7f.png";
  fs::create_directories(root / "odd");
  write_file(root / "odd" / odd, 1, 'o');
  write_file(dir.path / odd, 1);
  fs::create_directories(root / "max");
  write_file(root / "max" / "max.bin", kMaxInline);
  fs::create_directories(root / "over");
  write_file(root / "over" / "over.jpg", kMaxInline + 1);
  fs::create_directories(root / "thumbed");
  write_file(root / "thumbed" / "huge.bin", kMaxInline + 1);
  write_file(root / "thumbed" / "thumb.jpg", 2, 'B');
  // A thumbnail that leads out of the store is not read: the file itself is previewed.
  fs::create_directories(root / "t");
  write_file(root / "t" / "a.png", 1, 'z');
  fs::create_symlink(outside, root / "t" / "thumb.jpg");

  const std::string gone = (root / "0a1b" / ("gone " + odd)).string();
  auto repeated = [](std::string_view text, std::size_t times) {
    std::string all;
    for (std::size_t i = 0; i < times; ++i)
      all += text;
    return all;
  };
  const std::string escape = (root / "0a1b" / ".." / ".." / ".." / ".." / "secret.png").string();
  const struct {
    const char* what;
    std::string path;
    Outcome preview; // the guard's refusals are also what opening and revealing answer
  } cases[] = {
      {"a relative path, its backslash doubled", "a\\b.png",
       invalid(R"(artifact path must be absolute, got "a\\b.png")")},
      {"the empty path", "", invalid(R"(artifact path must be absolute, got "")")},
      {"a relative path with quotes, line breaks, tabs and controls", "dir/" + odd + "\r\xe2\x80\x8b",
       invalid(
           R"(artifact path must be absolute, got "dir/we \"said\" a\\b\nc\td\u{1}\u{7f}.png\r\u{200b}")")},
      {"a missing file, its path as sent", gone,
       invalid("artifact file not found (" + gone + "): No such file or directory")},
      {"a file outside", outside.string(),
       invalid("refusing a path outside the artifacts store: " + outside.string())},
      {"an odd name outside, as sent", (dir.path / odd).string(),
       invalid("refusing a path outside the artifacts store: " + (dir.path / odd).string())},
      {"a path that leaves through ..", escape,
       invalid("refusing a path outside the artifacts store: " + escape)},
      {"a link inside that points outside", (root / "0a1b" / "link.png").string(),
       invalid("refusing a path outside the artifacts store: " + (root / "0a1b" / "link.png").string())},
      {"a link to a device", (root / "0a1b" / "zero.png").string(),
       invalid("refusing a path outside the artifacts store: " + (root / "0a1b" / "zero.png").string())},
      {"a sibling folder whose name begins with artifacts",
       (config / "cfg" / "artifacts-old" / "x.png").string(),
       invalid("refusing a path outside the artifacts store: " +
               (config / "cfg" / "artifacts-old" / "x.png").string())},
      {"the root itself", root.string(), invalid("artifact path is not a regular file: " + root.string())},
      {"a folder of the store", (root / "0a1b").string(),
       invalid("artifact path is not a regular file: " + (root / "0a1b").string())},
      {"a pipe", (root / "0a1b" / "pipe.png").string(),
       invalid("artifact path is not a regular file: " + (root / "0a1b" / "pipe.png").string())},
      {"a stored file", stored.string(), resolved(R"("data:image/png;base64,QUFB")")},
      {"a path through .. that stays inside", (root / "t" / ".." / "0a1b" / "." / "photo.png").string(),
       resolved(R"("data:image/png;base64,QUFB")")},
      {"a stored file with an odd name", (root / "odd" / odd).string(),
       resolved(R"("data:image/png;base64,bw==")")},
      {"a file of exactly 2,097,152 bytes is inlined", (root / "max" / "max.bin").string(),
       resolved("\"data:application/octet-stream;base64," + repeated("eHh4", kMaxInline / 3) + "eHg=\"")},
      {"one byte more is too large", (root / "over" / "over.jpg").string(),
       invalid("artifact is too large to inline (2097153 bytes) and has no thumbnail yet")},
      {"with a thumbnail beside it any file previews as the thumbnail",
       (root / "thumbed" / "huge.bin").string(), resolved(R"("data:image/jpeg;base64,QkI=")")},
      {"the thumbnail itself", (root / "thumbed" / "thumb.jpg").string(),
       resolved(R"("data:image/jpeg;base64,QkI=")")},
      {"a thumbnail leading out of the store counts as none", (root / "t" / "a.png").string(),
       resolved(R"("data:image/png;base64,eg==")")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(preview(c.path), c.preview);
    if (c.preview.resolved || c.preview.json.find("artifact is too large") != std::string::npos) continue;
    for (const char* command : {"open_artifact", "reveal_artifact"})
      EXPECT_EQ(call(command, R"({"path":)" + json::quoted(c.path) + "}"), c.preview) << command;
  }

  // Before the first artifact is stored every guarded path fails on the root, shown as it is, even one
  // outside the store; a relative path is still told as relative first.
  fs::remove_all(root);
  const Outcome uninitialized =
      invalid("artifacts store not initialized (" + root.string() + "): No such file or directory");
  for (const char* command : {"artifact_preview", "open_artifact", "reveal_artifact"}) {
    SCOPED_TRACE(command);
    for (const fs::path& path : {outside, stored, root})
      EXPECT_EQ(call(command, R"({"path":)" + json::quoted(path.string()) + "}"), uninitialized) << path;
    EXPECT_EQ(call(command, R"({"path":"a\\b.png"})"),
              invalid(R"(artifact path must be absolute, got "a\\b.png")"));
  }
}

// A stored file that cannot be read fails the preview with its path and the
// system's error. A store that is this process's /proc folder holds such a
// file, whoever runs the test: its own memory, which reads fail at offset 0.
TEST_F(ArtifactFilesTest, AFileThatCannotBeReadIsAnInvalidPreview) {
  fs::remove_all(root);
  const fs::path proc = "/proc/" + std::to_string(::getpid());
  fs::create_directory_symlink(proc, root);
  EXPECT_EQ(preview((root / "mem").string()),
            invalid("cannot read " + (proc / "mem").string() + ": Input/output error"));
}

TEST_F(ArtifactFilesTest, APreviewTakesItsTypeFromTheExtension) {
  EXPECT_EQ(call("artifacts_root"), resolved(json::quoted(root.string())));
  for (const auto& [name, uri] : std::vector<std::pair<std::string, std::string>>{
           {"Empty.SVG", "data:image/svg+xml;base64,"},
           {"Photo.JPG", "data:image/jpeg;base64,eA=="},
           {"x.thumb", "data:image/jpeg;base64,eA=="},
           {"archive.tar.gz", "data:application/octet-stream;base64,eA=="},
           {".png", "data:application/octet-stream;base64,eA=="},
           {"report.", "data:application/octet-stream;base64,eA=="},
           {"empty.png", "data:image/png;base64,"},
       }) {
    write_file(root / "0a1b" / name, uri.ends_with(",") ? 0 : 1);
    EXPECT_EQ(preview((root / "0a1b" / name).string()), resolved(json::quoted(uri))) << name;
  }
}

// A file offered for the store must be one the user chose in the native
// dialog this run, or one already in the store; the daemon copies the vetted file.
TEST_F(ArtifactFilesTest, TheStoreTakesOnlyFilesChosenInTheDialog) {
  const fs::path chosen = dir.path / "report.pdf";
  write_file(chosen, 4);
  fs::create_symlink(chosen, dir.path / "alias.pdf");
  const fs::path other = dir.path / "other.pdf";
  write_file(other, 4);
  ASSERT_EQ(::mkfifo((dir.path / "pipe").c_str(), 0600), 0);
  fs::create_directories(dir.path / "folder");
  core.files_picked({chosen.string(), (dir.path / "pipe").string(), (dir.path / "folder").string(),
                     (dir.path / "never-existed").string()});
  auto store = [&](const std::string& path) {
    return call("artifact_store",
                R"({"upload":{"profile":"w","name":"r.pdf","source":{"kind":"path","value":)" +
                    json::quoted(path) + "}}}");
  };
  auto sent = [](const fs::path& path) {
    return R"(POST /v1/artifactStore {"profile":"w","chat_id":"","name":"r.pdf","mime":"","source":{"kind":"path",)"
           R"("value":)" +
           json::quoted(path.string()) + R"(},"created_by":""})";
  };
  for (const std::string& path :
       {other.string(), std::string("/etc/passwd"), (dir.path / "never-existed").string()}) {
    auto outcome = store(path);
    EXPECT_FALSE(outcome.resolved) << path;
    EXPECT_TRUE(outcome.json.starts_with(R"({"kind":"Invalid")")) << outcome.json;
  }
  // Each refusal names the file as the composer lists it, and says why in the user's words.
  for (const auto& [path, said] : std::vector<std::pair<std::string, std::string>>{
           {other.string(), "other.pdf can't be attached: it wasn't chosen in the file dialog."},
           {"/etc/passwd", "passwd can't be attached: it wasn't chosen in the file dialog."},
           {(dir.path / "pipe").string(), "pipe can't be attached: it isn't a regular file."},
           {(dir.path / "folder").string(), "folder can't be attached: it isn't a regular file."},
           {(dir.path / "folder").string() + "/", "folder can't be attached: it isn't a regular file."},
           {"/dev/null", "null can't be attached: it isn't a regular file."},
           {(dir.path / "never-existed").string(),
            "never-existed can't be attached: it isn't there any more."},
       })
    EXPECT_EQ(store(path), invalid(said)) << path;
  EXPECT_EQ(requests(), "");

  for (const auto& [given, vetted] : std::vector<std::pair<fs::path, fs::path>>{
           {chosen, chosen}, {dir.path / "alias.pdf", chosen}, {stored, stored}}) {
    SCOPED_TRACE(given);
    serve_world();
    EXPECT_EQ(store(given.string()), resolved(kArtifact));
    EXPECT_EQ(requests(), sent(vetted));
  }
}

// Over 32 MiB, thumbnail included, is refused whichever way the file came, before the daemon is asked.
TEST_F(ArtifactFilesTest, TheStoreRefusesFilesOverThirtyTwoMebibytes) {
  constexpr std::size_t max = 32u * 1024 * 1024;
  const fs::path at_max = dir.path / "at-max.bin", over = dir.path / "over.bin";
  write_file(at_max, max);
  write_file(over, max + 1);
  core.files_picked({at_max.string(), over.string()});
  // Tens of megabytes through the sanitizer build of the core and the stand-in take
  // their time on a busy machine: the wait is for the answer, not a speed bound.
  auto store = [&](const std::string& kind, const std::string& value, const std::string& thumb = "") {
    auto [invoke, future] = make_invoke(
        "artifact_store", R"({"upload":{"profile":"w","name":"big.bin","source":{"kind":")" + kind +
                              R"(","value":)" + json::quoted(value) + "}" +
                              (thumb.empty() ? "" : R"(,"thumb_b64":)" + json::quoted(thumb)) + "}}");
    core.invoke(std::move(invoke));
    return await_outcome(future, 120s);
  };
  EXPECT_EQ(store("path", over.string()), invalid("big.bin is larger than 32 MB"));
  // max / 3 * 4 characters carry max - 2 bytes; four more carry three, "AAA=" two.
  EXPECT_EQ(store("bytes", std::string(max / 3 * 4, 'A') + "AAAA"), invalid("big.bin is larger than 32 MB"));
  // The thumbnail travels with the file and counts too: one byte more, or three pasted bytes
  // beside a thumbnail of max - 2, is over.
  EXPECT_EQ(store("path", at_max.string(), "AA=="), invalid("big.bin is larger than 32 MB"));
  EXPECT_EQ(store("bytes", "AAAA", std::string(max / 3 * 4, 'A')), invalid("big.bin is larger than 32 MB"));
  EXPECT_EQ(requests(), "");
  serve_world();
  EXPECT_EQ(store("path", at_max.string()), resolved(kArtifact));
  serve_world();
  EXPECT_EQ(store("bytes", std::string(max / 3 * 4, 'A') + "AAA="), resolved(kArtifact));
}

// Opening and revealing pass the guard first; the opener gets the canonical
// path (without a file manager to select it, the folder that holds it, to
// reveal), never the page's text.
TEST_F(ArtifactFilesTest, OpenAndRevealHandOnlyGuardedFilesToTheOpener) {
  const fs::path bin = dir.path / "bin", log = dir.path / "opened";
  fs::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << log.string() << "\"\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);
  // No file manager to show the file selected: revealing opens its folder.
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string saved_bus = bus ? bus : "";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir.path / "no-bus").string()).c_str(), 1);
  const fs::path outside = dir.path / "evil.desktop";
  write_file(outside, 1);
  fs::create_symlink(outside, root / "0a1b" / "run.png");
  auto args = [](const fs::path& path) { return R"({"path":)" + json::quoted(path.string()) + "}"; };
  for (const auto& [command, path] :
       {std::pair{"open_artifact", root / "0a1b" / "run.png"}, {"reveal_artifact", outside}})
    EXPECT_EQ(call(command, args(path)),
              invalid("refusing a path outside the artifacts store: " + path.string()));
  EXPECT_EQ(call("open_artifact", args(root / "0a1b" / ".." / "0a1b" / "photo.png")), resolved("null"));
  EXPECT_EQ(call("reveal_artifact", args(stored)), resolved("null"));
  ::setenv("PATH", saved.c_str(), 1);
  if (bus)
    ::setenv("DBUS_SESSION_BUS_ADDRESS", saved_bus.c_str(), 1);
  else
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  std::ifstream in(log);
  std::string first, second, more;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, stored.string());
  EXPECT_EQ(second, stored.parent_path().string());
  EXPECT_FALSE(std::getline(in, more));
}

} // namespace
} // namespace zel::desktop::testing
