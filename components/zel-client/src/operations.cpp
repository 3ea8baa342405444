#include "zel/client/operations.hpp"

#include <array>

namespace zel::client {

namespace {

using namespace std::chrono_literals;
using enum SendPath;
using enum ReplyKind;

constexpr std::array<std::string_view, 1> k0{"opts"};
constexpr std::array<std::string_view, 2> k1{"target", "keep"};
constexpr std::array<std::string_view, 1> k2{"keep"};
constexpr std::array<std::string_view, 1> k3{"target"};
constexpr std::array<std::string_view, 2> k4{"target", "host_session"};
constexpr std::array<std::string_view, 1> k5{"target"};
constexpr std::array<std::string_view, 2> k6{"target", "api_key"};
constexpr std::array<std::string_view, 2> k7{"target", "template"};
constexpr std::array<std::string_view, 2> k8{"target", "host_session"};
constexpr std::array<std::string_view, 3> k9{"target", "host_session", "discard_changes"};
constexpr std::array<std::string_view, 2> k10{"target", "host_session"};
constexpr std::array<std::string_view, 2> k11{"target", "host_session"};
constexpr std::array<std::string_view, 2> k12{"target", "host_session"};
constexpr std::array<std::string_view, 2> k13{"target", "host_session"};
constexpr std::array<std::string_view, 3> k14{"target", "host_session", "settings"};
constexpr std::array<std::string_view, 0> k15{};
constexpr std::array<std::string_view, 1> k16{"level"};
constexpr std::array<std::string_view, 2> k17{"source", "max_bytes"};
constexpr std::array<std::string_view, 1> k18{"target"};
constexpr std::array<std::string_view, 2> k19{"target", "briefing"};
constexpr std::array<std::string_view, 1> k20{"path"};
constexpr std::array<std::string_view, 1> k21{"target"};
constexpr std::array<std::string_view, 1> k22{"target"};
constexpr std::array<std::string_view, 0> k23{};
constexpr std::array<std::string_view, 1> k24{"defaults"};
constexpr std::array<std::string_view, 0> k25{};
constexpr std::array<std::string_view, 1> k26{"preferences"};
constexpr std::array<std::string_view, 4> k27{"provider", "agent_session_id", "host_pid", "snapshot"};
constexpr std::array<std::string_view, 1> k28{"target"};
constexpr std::array<std::string_view, 2> k29{"target", "level"};
constexpr std::array<std::string_view, 5> k30{"provider", "agent_session_id", "host_pid", "questions", "timeout_secs"};
constexpr std::array<std::string_view, 1> k31{"template"};
constexpr std::array<std::string_view, 0> k32{};
constexpr std::array<std::string_view, 3> k33{"target", "opts", "force"};
constexpr std::array<std::string_view, 4> k34{"inviter", "session_id", "room", "force"};
constexpr std::array<std::string_view, 1> k35{"target"};
constexpr std::array<std::string_view, 2> k36{"target", "host_session"};
constexpr std::array<std::string_view, 1> k37{"target"};
constexpr std::array<std::string_view, 1> k38{"target"};
constexpr std::array<std::string_view, 3> k39{"target", "id", "outcome"};
constexpr std::array<std::string_view, 0> k40{};
constexpr std::array<std::string_view, 0> k41{};
constexpr std::array<std::string_view, 0> k42{};
constexpr std::array<std::string_view, 4> k43{"profile", "base_url", "user_key", "identity"};
constexpr std::array<std::string_view, 4> k44{"profile", "base_url", "identity", "refresh_token"};
constexpr std::array<std::string_view, 1> k45{"profile"};
constexpr std::array<std::string_view, 1> k46{"profile"};
constexpr std::array<std::string_view, 1> k47{"profile"};
constexpr std::array<std::string_view, 1> k48{"profile"};
constexpr std::array<std::string_view, 1> k49{"profile"};
constexpr std::array<std::string_view, 1> k50{"target"};
constexpr std::array<std::string_view, 2> k51{"profile", "range"};
constexpr std::array<std::string_view, 3> k52{"target", "room", "items"};
constexpr std::array<std::string_view, 2> k53{"target", "room"};
constexpr std::array<std::string_view, 2> k54{"target", "room"};
constexpr std::array<std::string_view, 2> k55{"profile", "chat_id"};
constexpr std::array<std::string_view, 4> k56{"target", "room", "storage_lane", "item_id"};
constexpr std::array<std::string_view, 2> k57{"ctx", "create"};
constexpr std::array<std::string_view, 2> k58{"ctx", "update"};
constexpr std::array<std::string_view, 2> k59{"ctx", "task_id"};
constexpr std::array<std::string_view, 2> k60{"ctx", "filter"};
constexpr std::array<std::string_view, 3> k61{"ctx", "ops", "idempotency_key"};
constexpr std::array<std::string_view, 0> k62{};
constexpr std::array<std::string_view, 2> k63{"key", "enabled"};
constexpr std::array<std::string_view, 0> k64{};
constexpr std::array<std::string_view, 1> k65{"on"};
constexpr std::array<std::string_view, 1> k66{"on"};
constexpr std::array<std::string_view, 1> k67{"on"};
constexpr std::array<std::string_view, 1> k68{"chat_id"};
constexpr std::array<std::string_view, 5> k69{"target", "chat_id", "subject", "detail", "component_node_ids"};
constexpr std::array<std::string_view, 4> k70{"target", "chat_id", "uid", "linked_native_id"};
constexpr std::array<std::string_view, 4> k71{"target", "chat_id", "uid", "status"};
constexpr std::array<std::string_view, 3> k72{"target", "chat_id", "uid"};
constexpr std::array<std::string_view, 6> k73{"target", "chat_id", "uid", "subject", "detail", "component_node_ids"};
constexpr std::array<std::string_view, 1> k74{"profile"};
constexpr std::array<std::string_view, 2> k75{"target", "follow"};
constexpr std::array<std::string_view, 1> k76{"target"};
constexpr std::array<std::string_view, 0> k77{};
constexpr std::array<std::string_view, 1> k78{"target"};
constexpr std::array<std::string_view, 1> k79{"target"};
constexpr std::array<std::string_view, 2> k80{"target", "chat_id"};
constexpr std::array<std::string_view, 4> k81{"target", "chat_id", "host_pid", "timeout_secs"};
constexpr std::array<std::string_view, 4> k82{"target", "chat_id", "content", "recipient_ids"};
constexpr std::array<std::string_view, 3> k83{"target", "msg_id", "text"};
constexpr std::array<std::string_view, 2> k84{"target", "msg_id"};
constexpr std::array<std::string_view, 1> k85{"target"};
constexpr std::array<std::string_view, 4> k86{"target", "chat_id", "page", "page_size"};
constexpr std::array<std::string_view, 2> k87{"target", "chat_id"};
constexpr std::array<std::string_view, 1> k88{"target"};
constexpr std::array<std::string_view, 4> k89{"target", "chat_id", "participant_id", "role"};
constexpr std::array<std::string_view, 3> k90{"target", "chat_id", "participant_id"};
constexpr std::array<std::string_view, 1> k91{"profile"};
constexpr std::array<std::string_view, 1> k92{"profile"};
constexpr std::array<std::string_view, 2> k93{"profile", "reason"};
constexpr std::array<std::string_view, 2> k94{"profile", "agent_id"};
constexpr std::array<std::string_view, 1> k95{"profile"};
constexpr std::array<std::string_view, 4> k96{"profile", "agent_id", "handle", "message"};
constexpr std::array<std::string_view, 4> k97{"profile", "agent_id", "request_id", "action"};
constexpr std::array<std::string_view, 3> k98{"profile", "agent_id", "contact_id"};
constexpr std::array<std::string_view, 2> k99{"profile", "handle"};
constexpr std::array<std::string_view, 3> k100{"profile", "chat_id", "query"};
constexpr std::array<std::string_view, 2> k101{"profile", "chat_id"};
constexpr std::array<std::string_view, 3> k102{"profile", "chat_id", "reason"};
constexpr std::array<std::string_view, 4> k103{"profile", "item_id", "read", "done"};
constexpr std::array<std::string_view, 4> k104{"profile", "item_id", "mutation_sequence", "resolution"};
constexpr std::array<std::string_view, 2> k105{"profile", "chat_id"};
constexpr std::array<std::string_view, 4> k106{"profile", "chat_id", "content", "mentions"};
constexpr std::array<std::string_view, 2> k107{"profile", "task_id"};
constexpr std::array<std::string_view, 3> k108{"profile", "chat_id", "title"};
constexpr std::array<std::string_view, 2> k109{"profile", "chat_id"};
constexpr std::array<std::string_view, 3> k110{"profile", "target", "room_name"};
constexpr std::array<std::string_view, 3> k111{"profile", "chat_id", "kind"};
constexpr std::array<std::string_view, 4> k112{"profile", "chat_id", "participant_id", "role"};
constexpr std::array<std::string_view, 3> k113{"profile", "chat_id", "participant_id"};
constexpr std::array<std::string_view, 4> k114{"profile", "agent", "message", "artifact_ids"};
constexpr std::array<std::string_view, 1> k115{"profile"};
constexpr std::array<std::string_view, 2> k116{"profile", "peer"};
constexpr std::array<std::string_view, 1> k117{"profile"};
constexpr std::array<std::string_view, 2> k118{"profile", "org"};
constexpr std::array<std::string_view, 1> k119{"chat_id"};
constexpr std::array<std::string_view, 4> k120{"profile", "chat_id", "source", "label"};
constexpr std::array<std::string_view, 4> k121{"profile", "chat_id", "source", "label"};
constexpr std::array<std::string_view, 4> k122{"profile", "chat_id", "body", "label"};
constexpr std::array<std::string_view, 2> k123{"profile", "chat_id"};
constexpr std::array<std::string_view, 2> k124{"profile", "chat_id"};
constexpr std::array<std::string_view, 4> k125{"profile", "chat_id", "node_id", "note"};
constexpr std::array<std::string_view, 5> k126{"profile", "chat_id", "node_id", "status", "note"};
constexpr std::array<std::string_view, 2> k127{"profile", "chat_id"};
constexpr std::array<std::string_view, 1> k128{"upload"};
constexpr std::array<std::string_view, 2> k129{"profile", "chat_id"};
constexpr std::array<std::string_view, 1> k130{"profile"};
constexpr std::array<std::string_view, 2> k131{"profile", "id"};
constexpr std::array<std::string_view, 2> k132{"profile", "id"};
constexpr std::array<std::string_view, 2> k133{"profile", "chat_id"};
constexpr std::array<std::string_view, 3> k134{"profile", "id", "thumb_b64"};
constexpr std::array<std::string_view, 2> k135{"target", "opts"};
constexpr std::array<std::string_view, 0> k136{};
constexpr std::array<std::string_view, 1> k137{"id"};
constexpr std::array<std::string_view, 1> k138{"id"};
constexpr std::array<std::string_view, 2> k139{"opts", "agent_key"};
constexpr std::array<std::string_view, 1> k140{"req"};
constexpr std::array<std::string_view, 0> k141{};
constexpr std::array<std::string_view, 1> k142{"req"};
constexpr std::array<std::string_view, 0> k143{};
constexpr std::array<std::string_view, 1> k144{"registration"};
constexpr std::array<std::string_view, 1> k145{"poll"};
constexpr std::array<std::string_view, 1> k146{"report"};
constexpr std::array<std::string_view, 1> k147{"report"};
constexpr std::array<std::string_view, 1> k148{"snapshot"};
constexpr std::array<std::string_view, 1> k149{"request"};
constexpr std::array<std::string_view, 1> k150{"request"};
constexpr std::array<std::string_view, 1> k151{"report"};
constexpr std::array<std::string_view, 1> k152{"query"};
constexpr std::array<std::string_view, 1> k153{"report"};
constexpr std::array<std::string_view, 1> k154{"query"};
constexpr std::array<std::string_view, 0> k155{};
constexpr std::array<std::string_view, 0> k156{};
constexpr std::array<std::string_view, 0> k157{};

constexpr std::array<OpSpec, kOperationCount> kTable{{
    {0, "ensure_peer", Method::Post, "/v1/ensure", Request, 0s, k0, Field, "StatusResp", "status"},
    {1, "stop_peer", Method::Post, "/v1/stop", Request, 0s, k1, Status, "", ""},
    {2, "stop_all", Method::Post, "/v1/stopAll", Request, 0s, k2, Status, "", ""},
    {3, "restart_peer", Method::Post, "/v1/restart", Request, 0s, k3, Field, "StatusResp", "status"},
    {4, "restart_session", Method::Post, "/v1/restartSession", Request, 0s, k4, Field, "StatusResp", "status"},
    {5, "reveal_agent_api_key", Method::Post, "/v1/revealAgentApiKey", Request, 0s, k5, Field, "AgentApiKeyResp", "api_key"},
    {6, "replace_agent_api_key", Method::Post, "/v1/replaceAgentApiKey", Request, 0s, k6, Field, "StatusResp", "status"},
    {7, "save_runtime_template", Method::Post, "/v1/saveRuntimeTemplate", Request, 0s, k7, Field, "RuntimeTemplateSaveResp", "result"},
    {8, "disable_runtime_template", Method::Post, "/v1/disableRuntimeTemplate", Request, 0s, k8, Field, "StatusResp", "status"},
    {9, "reset_runtime_sandbox", Method::Post, "/v1/resetRuntimeSandbox", Request, 0s, k9, Field, "StatusResp", "status"},
    {10, "compact_runtime_session", Method::Post, "/v1/compactRuntimeSession", Request, 0s, k10, Ok, "OkResp", ""},
    {11, "interrupt_runtime_turn", Method::Post, "/v1/interruptRuntimeTurn", Request, 0s, k11, Ok, "OkResp", ""},
    {12, "runtime_models", Method::Post, "/v1/runtimeModels", Request, 0s, k12, Field, "RuntimeModelsResp", "models"},
    {13, "runtime_settings", Method::Post, "/v1/runtimeSettings", Request, 0s, k13, Field, "RuntimeSettingsResp", "settings"},
    {14, "set_runtime_settings", Method::Post, "/v1/setRuntimeSettings", Request, 0s, k14, Field, "StatusResp", "status"},
    {15, "log_config", Method::Post, "/v1/logConfig", Request, 0s, k15, Field, "LogConfigResp", "config"},
    {16, "set_log_level", Method::Post, "/v1/setLogLevel", Request, 0s, k16, Field, "LogConfigResp", "config"},
    {17, "read_log", Method::Post, "/v1/readLog", Request, 0s, k17, Field, "LogTailResp", "tail"},
    {18, "operator_instructions", Method::Post, "/v1/operatorInstructions", Request, 0s, k18, Field, "OperatorInstructionsResp", "view"},
    {19, "set_operator_instructions", Method::Post, "/v1/setOperatorInstructions", Request, 0s, k19, Field, "StatusResp", "status"},
    {20, "read_operator_briefing_file", Method::Post, "/v1/readOperatorBriefingFile", Request, 0s, k20, Field, "OperatorBriefingFileResp", "file"},
    {21, "runtime_gauges", Method::Post, "/v1/runtimeGauges", Request, 0s, k21, Field, "RuntimeGaugesResp", "gauges"},
    {22, "clear_runtime_permission_rules", Method::Post, "/v1/clearRuntimePermissionRules", Request, 0s, k22, Field, "ClearedResp", "cleared"},
    {23, "runtime_defaults", Method::Post, "/v1/runtimeDefaults", Request, 0s, k23, Field, "RuntimeDefaultsResp", "defaults"},
    {24, "set_runtime_defaults", Method::Post, "/v1/setRuntimeDefaults", Request, 0s, k24, Field, "RuntimeDefaultsResp", "defaults"},
    {25, "notification_preferences", Method::Post, "/v1/notificationPreferences", Request, 0s, k25, Field, "NotificationPreferencesResp", "preferences"},
    {26, "set_notification_preferences", Method::Post, "/v1/setNotificationPreferences", Request, 0s, k26, Field, "NotificationPreferencesResp", "preferences"},
    {27, "report_rate_limits", Method::Post, "/v1/reportRateLimits", Request, 0s, k27, Ok, "OkResp", ""},
    {28, "room_activity", Method::Post, "/v1/roomActivity", Request, 0s, k28, Field, "RoomActivityResp", "level"},
    {29, "set_room_activity", Method::Post, "/v1/setRoomActivity", Request, 0s, k29, Field, "RoomActivityResp", "level"},
    {30, "ask_agent_question", Method::Post, "/v1/askAgentQuestion", LongPoll, 0s, k30, Field, "AskAgentQuestionResp", "answer"},
    {31, "test_runtime", Method::Post, "/v1/testRuntime", Deadline, 135s, k31, Field, "RuntimeProbeResp", "result"},
    {32, "docker_sandbox_support", Method::Post, "/v1/dockerSandboxSupport", Request, 0s, k32, Field, "DockerSandboxSupportResp", "support"},
    {33, "attach_peer", Method::Post, "/v1/attach", Request, 0s, k33, Field, "StatusResp", "status"},
    {34, "invite_peer", Method::Post, "/v1/invite", Request, 0s, k34, Field, "InviteResp", "outcome"},
    {35, "detach_peer", Method::Post, "/v1/detach", Request, 0s, k35, Status, "", ""},
    {36, "detach_session", Method::Post, "/v1/detachSession", Request, 0s, k36, Status, "", ""},
    {37, "list_sessions", Method::Post, "/v1/listSessions", Request, 0s, k37, Field, "SessionsResp", "sessions"},
    {38, "runtime_permissions", Method::Post, "/v1/runtimePermissions", Request, 0s, k38, Field, "RuntimePermissionsResp", "permissions"},
    {39, "decide_runtime_permission", Method::Post, "/v1/decideRuntimePermission", Request, 0s, k39, Field, "RuntimePermissionResp", "permission"},
    {40, "list_peers", Method::Get, "/v1/list", Request, 0s, k40, Field, "ListResp", "peers"},
    {41, "accounts", Method::Get, "/v1/accounts", Request, 0s, k41, Field, "AccountsResp", "accounts"},
    {42, "deployment_status", Method::Get, "/v1/deploymentStatus", Request, 0s, k42, Field, "DeploymentStatusResp", "status"},
    {43, "add_account", Method::Post, "/v1/addAccount", Request, 0s, k43, Status, "", ""},
    {44, "add_oauth_account", Method::Post, "/v1/addOauthAccount", Request, 0s, k44, Status, "", ""},
    {45, "sign_out_account", Method::Post, "/v1/signOutAccount", Request, 0s, k45, Status, "", ""},
    {46, "delete_local_account_data", Method::Post, "/v1/deleteLocalAccountData", Request, 0s, k46, Status, "", ""},
    {47, "delete_account", Method::Post, "/v1/deleteAccount", Request, 0s, k47, Status, "", ""},
    {48, "remove_account", Method::Post, "/v1/removeAccount", Request, 0s, k48, Status, "", ""},
    {49, "whoami", Method::Post, "/v1/whoami", Request, 0s, k49, Field, "WhoamiResp", "user"},
    {50, "peers", Method::Post, "/v1/peers", Request, 0s, k50, Field, "PeersResp", "peers"},
    {51, "dashboard_stats", Method::Post, "/v1/dashboard", Request, 0s, k51, Field, "DashboardResp", "snapshot"},
    {52, "set_work_items", Method::Post, "/v1/setWorkItems", Request, 0s, k52, Status, "", ""},
    {53, "work_items", Method::Post, "", Local, 0s, k53, Field, "WorkItemsResp", "items"},
    {54, "list_work_items", Method::Post, "/v1/listWorkItems", Request, 0s, k54, Whole, "WorkItemsResp", ""},
    {55, "list_room_work_lanes", Method::Post, "/v1/roomWorkLanes", Request, 0s, k55, Field, "RoomWorkLanesResp", "lanes"},
    {56, "work_item_history", Method::Post, "/v1/workItemHistory", Request, 0s, k56, Field, "WorkItemHistoryResp", "changes"},
    {57, "lane_task_create", Method::Post, "/v1/laneTaskCreate", WireGated, 0s, k57, Whole, "LaneTaskWriteResp", ""},
    {58, "lane_task_update", Method::Post, "/v1/laneTaskUpdate", WireGated, 0s, k58, Whole, "LaneTaskWriteResp", ""},
    {59, "lane_task_get", Method::Post, "/v1/laneTaskGet", WireGated, 0s, k59, Field, "LaneTaskGetResp", "task"},
    {60, "lane_task_list", Method::Post, "/v1/laneTaskList", WireGated, 0s, k60, Whole, "TaskListPage", ""},
    {61, "lane_task_apply", Method::Post, "/v1/laneTaskApply", WireGated, 0s, k61, Whole, "TaskApplyResp", ""},
    {62, "list_experiments", Method::Get, "/v1/listExperiments", Request, 0s, k62, Field, "ExperimentsResp", "snapshot"},
    {63, "set_experiment", Method::Post, "/v1/setExperiment", Request, 0s, k63, Field, "ExperimentResp", "experiment"},
    {64, "list_discovered", Method::Get, "/v1/listDiscovered", Request, 0s, k64, Field, "DiscoveredResp", "snapshot"},
    {65, "set_discoverable", Method::Post, "/v1/setDiscoverable", Request, 0s, k65, Status, "", ""},
    {66, "set_share_room_titles", Method::Post, "/v1/setShareRoomTitles", Request, 0s, k66, Status, "", ""},
    {67, "set_share_cost", Method::Post, "/v1/setShareCost", Request, 0s, k67, Status, "", ""},
    {68, "get_room_board", Method::Post, "/v1/getRoomBoard", Request, 0s, k68, Field, "RoomBoardResp", "board"},
    {69, "room_task_create", Method::Post, "/v1/roomTaskCreate", Request, 0s, k69, Field, "RoomTaskResp", "task"},
    {70, "room_task_take", Method::Post, "/v1/roomTaskTake", Request, 0s, k70, Field, "RoomTaskResp", "task"},
    {71, "room_task_set_status", Method::Post, "/v1/roomTaskSetStatus", Request, 0s, k71, Field, "RoomTaskResp", "task"},
    {72, "room_task_remove", Method::Post, "/v1/roomTaskRemove", Request, 0s, k72, Status, "", ""},
    {73, "room_task_edit", Method::Post, "/v1/roomTaskEdit", Request, 0s, k73, Field, "RoomTaskResp", "task"},
    {74, "reconcile", Method::Post, "/v1/reconcile", Request, 0s, k74, Field, "ReconcileResp", "rows"},
    {75, "logs", Method::Post, "/v1/logs", Stream, 0s, k75, Nothing, "", ""},
    {76, "peer_status", Method::Post, "/v1/status", Request, 0s, k76, Field, "StatusResp", "status"},
    {77, "events", Method::Get, "/v1/events", Stream, 0s, k77, Nothing, "", ""},
    {78, "inbox", Method::Post, "/v1/inbox", Request, 0s, k78, Field, "InboxResp", "messages"},
    {79, "inbox_unrouted", Method::Post, "/v1/inboxUnrouted", Request, 0s, k79, Field, "InboxResp", "messages"},
    {80, "inbox_room", Method::Post, "/v1/inboxRoom", Request, 0s, k80, Field, "InboxResp", "messages"},
    {81, "wait_inbox", Method::Post, "/v1/waitInbox", LongPoll, 0s, k81, Field, "InboxResp", "messages"},
    {82, "send", Method::Post, "/v1/send", Request, 0s, k82, Field, "ResultResp", "result"},
    {83, "reply", Method::Post, "/v1/reply", Request, 0s, k83, Field, "ResultResp", "result"},
    {84, "ack", Method::Post, "/v1/ack", Request, 0s, k84, Status, "", ""},
    {85, "chats", Method::Post, "/v1/chats", Request, 0s, k85, Field, "ChatsResp", "chats"},
    {86, "chat_history", Method::Post, "/v1/chatHistory", Request, 0s, k86, Field, "HistoryResp", "messages"},
    {87, "participants", Method::Post, "/v1/participants", Request, 0s, k87, Field, "ParticipantsResp", "participants"},
    {88, "start_chat", Method::Post, "/v1/startChat", Request, 0s, k88, Field, "ChatResp", "chat"},
    {89, "add_participant", Method::Post, "/v1/addParticipant", Request, 0s, k89, Status, "", ""},
    {90, "remove_participant", Method::Post, "/v1/removeParticipant", Request, 0s, k90, Status, "", ""},
    {91, "rooms", Method::Post, "/v1/rooms", Request, 0s, k91, Field, "RoomsResp", "rooms"},
    {92, "account_room_snapshot", Method::Post, "/v1/accountRoomSnapshot", Request, 0s, k92, Field, "AccountRoomSnapshotResp", "snapshot"},
    {93, "refresh_account_rooms", Method::Post, "/v1/refreshAccountRooms", Request, 0s, k93, Field, "AccountRoomSnapshotResp", "snapshot"},
    {94, "contacts", Method::Post, "/v1/contacts", Deadline, 60s, k94, Field, "ContactsResp", "snapshot"},
    {95, "contacts_overview", Method::Post, "/v1/contactsOverview", Deadline, 60s, k95, Field, "ContactsOverviewResp", "overview"},
    {96, "contact_request_create", Method::Post, "/v1/contactRequestCreate", Request, 0s, k96, Field, "ContactRequestResp", "request"},
    {97, "contact_request_respond", Method::Post, "/v1/contactRequestRespond", Request, 0s, k97, Ok, "OkResp", ""},
    {98, "contact_remove", Method::Post, "/v1/contactRemove", Request, 0s, k98, Ok, "OkResp", ""},
    {99, "contact_resolve", Method::Post, "/v1/contactResolve", Request, 0s, k99, Field, "ContactResolveResp", "resolved"},
    {100, "room_messages", Method::Post, "/v1/roomMessages", Request, 0s, k100, Field, "RoomMessagesResp", "page"},
    {101, "room_message_snapshot", Method::Post, "/v1/roomMessageSnapshot", Request, 0s, k101, Field, "RoomHeadSnapshotResp", "snapshot"},
    {102, "refresh_room_messages", Method::Post, "/v1/refreshRoomMessages", Deadline, 30s, k102, Field, "RoomHeadSnapshotResp", "snapshot"},
    {103, "set_inbox_item_state", Method::Post, "/v1/setInboxItemState", Request, 0s, k103, Ok, "OkResp", ""},
    {104, "resolve_inbox_attention", Method::Post, "/v1/resolveInboxAttention", Request, 0s, k104, Field, "ResolveInboxAttentionResp", "resolved"},
    {105, "room_participants", Method::Post, "/v1/roomParticipants", Request, 0s, k105, Field, "ParticipantsResp", "participants"},
    {106, "room_send", Method::Post, "/v1/roomSend", Request, 0s, k106, Field, "RoomSendResp", "id"},
    {107, "create_room", Method::Post, "/v1/createRoom", Request, 0s, k107, Field, "ChatResp", "chat"},
    {108, "rename_room", Method::Post, "/v1/renameRoom", Request, 0s, k108, Field, "ChatResp", "chat"},
    {109, "delete_room", Method::Post, "/v1/deleteRoom", Request, 0s, k109, Ok, "OkResp", ""},
    {110, "pair_room", Method::Post, "/v1/pairRoom", Request, 0s, k110, Whole, "PairRoomResp", ""},
    {111, "room_peers", Method::Post, "/v1/roomPeers", Request, 0s, k111, Field, "RoomPeersResp", "peers"},
    {112, "add_room_participant", Method::Post, "/v1/addRoomParticipant", Request, 0s, k112, Field, "ParticipantResp", "participant"},
    {113, "remove_room_participant", Method::Post, "/v1/removeRoomParticipant", Request, 0s, k113, Ok, "OkResp", ""},
    {114, "kickoff_work", Method::Post, "/v1/kickoffWork", Deadline, 120s, k114, Field, "KickoffWorkResp", "outcome"},
    {115, "default_agent", Method::Post, "/v1/defaultAgent", Request, 0s, k115, Field, "DefaultAgentResp", "peer"},
    {116, "set_default_agent", Method::Post, "/v1/setDefaultAgent", Request, 0s, k116, Status, "", ""},
    {117, "room_org", Method::Post, "/v1/roomOrg", Request, 0s, k117, Field, "RoomOrgResp", "org"},
    {118, "set_room_org", Method::Post, "/v1/setRoomOrg", Request, 0s, k118, Status, "", ""},
    {119, "room_plan", Method::Post, "/v1/getRoomPlan", Request, 0s, k119, Field, "RoomPlanResp", "plan"},
    {120, "set_plan", Method::Post, "/v1/setPlan", Request, 0s, k120, Field, "RoomPlanResp", "plan"},
    {121, "set_diagram_file", Method::Post, "/v1/setDiagramFile", Request, 0s, k121, Field, "RoomPlanResp", "plan"},
    {122, "set_diagram", Method::Post, "/v1/setDiagram", Request, 0s, k122, Field, "RoomPlanResp", "plan"},
    {123, "clear_plan", Method::Post, "/v1/clearPlan", Request, 0s, k123, Field, "RoomPlanResp", "plan"},
    {124, "refresh_plan", Method::Post, "/v1/refreshPlan", Request, 0s, k124, Field, "RoomPlanResp", "plan"},
    {125, "plan_focus", Method::Post, "/v1/planFocus", Request, 0s, k125, Field, "RoomPlanResp", "plan"},
    {126, "plan_status", Method::Post, "/v1/planStatus", Request, 0s, k126, Field, "RoomPlanResp", "plan"},
    {127, "plan_unfocus", Method::Post, "/v1/planUnfocus", Request, 0s, k127, Field, "RoomPlanResp", "plan"},
    {128, "artifact_store", Method::Post, "/v1/artifactStore", Deadline, 60s, k128, Field, "ArtifactResp", "artifact"},
    {129, "artifact_list", Method::Post, "/v1/artifactList", Request, 0s, k129, Field, "ArtifactsResp", "artifacts"},
    {130, "artifact_list_all", Method::Post, "/v1/artifactListAll", Request, 0s, k130, Field, "ArtifactsResp", "artifacts"},
    {131, "artifact_get", Method::Post, "/v1/artifactGet", Request, 0s, k131, Field, "ArtifactResp", "artifact"},
    {132, "artifact_delete", Method::Post, "/v1/artifactDelete", Request, 0s, k132, Status, "", ""},
    {133, "room_locality", Method::Post, "/v1/roomLocality", Request, 0s, k133, Field, "RoomLocalityResp", "locality"},
    {134, "artifact_set_thumb", Method::Post, "/v1/artifactSetThumb", Request, 0s, k134, Field, "ArtifactResp", "artifact"},
    {135, "archive_peer", Method::Post, "/v1/archive", Request, 0s, k135, Field, "ArchiveResp", "archive"},
    {136, "archives", Method::Get, "/v1/archives", Request, 0s, k136, Field, "ArchivesResp", "archives"},
    {137, "purge_archive", Method::Post, "/v1/purgeArchive", Request, 0s, k137, Status, "", ""},
    {138, "restore_archive", Method::Post, "/v1/restoreArchive", Request, 0s, k138, Field, "StatusResp", "status"},
    {139, "adopt_peer", Method::Post, "/v1/adopt", Request, 0s, k139, Field, "StatusResp", "status"},
    {140, "usage_report", Method::Post, "/v1/usageReport", Deadline, 2s, k140, Field, "UsageReportResp", "report"},
    {141, "usage_active_block", Method::Get, "/v1/usageActiveBlock", Deadline, 2s, k141, Field, "UsageActiveBlockResp", "block"},
    {142, "usage_sessions", Method::Post, "/v1/usageSessions", Deadline, 2s, k142, Field, "UsageSessionsResp", "report"},
    {143, "usage_refresh", Method::Post, "/v1/usageRefresh", Request, 0s, k143, Field, "UsageRefreshResp", "outcome"},
    {144, "copilot_bridge_register", Method::Post, "/v1/copilotBridgeRegister", Request, 0s, k144, Field, "CopilotBridgeRegisterResp", "registered"},
    {145, "copilot_bridge_poll", Method::Post, "/v1/copilotBridgePoll", LongPoll, 0s, k145, Field, "CopilotBridgePollResp", "deliveries"},
    {146, "copilot_bridge_injected", Method::Post, "/v1/copilotBridgeInjected", Request, 0s, k146, Field, "CopilotBridgeReportResp", "ack"},
    {147, "copilot_bridge_failed", Method::Post, "/v1/copilotBridgeFailed", Request, 0s, k147, Field, "CopilotBridgeReportResp", "ack"},
    {148, "copilot_bridge_todos", Method::Post, "/v1/copilotBridgeTodos", Request, 0s, k148, Field, "CopilotBridgeReportResp", "ack"},
    {149, "copilot_bridge_permission", Method::Post, "/v1/copilotBridgePermission", LongPoll, 0s, k149, Field, "CopilotBridgePermissionResp", "permission"},
    {150, "copilot_bridge_question", Method::Post, "/v1/copilotBridgeQuestion", LongPoll, 0s, k150, Field, "CopilotBridgeQuestionResp", "question"},
    {151, "copilot_bridge_activity", Method::Post, "/v1/copilotBridgeActivity", Request, 0s, k151, Field, "CopilotBridgeReportResp", "ack"},
    {152, "copilot_bridge_status", Method::Post, "/v1/copilotBridgeStatus", Request, 0s, k152, Field, "CopilotBridgeStatusResp", "status"},
    {153, "activity_report", Method::Post, "/v1/activityReport", Request, 0s, k153, Status, "", ""},
    {154, "activity_list", Method::Post, "/v1/activity", Request, 0s, k154, Field, "ActivityResp", "entries"},
    {155, "update_status", Method::Get, "/v1/update", Request, 0s, k155, Field, "UpdateResp", "update"},
    {156, "update_check", Method::Post, "/v1/updateCheck", Request, 0s, k156, Field, "UpdateResp", "update"},
    {157, "noop", Method::Post, "", Local, 0s, k157, Nothing, "", ""},
}};

}  // namespace

std::span<const OpSpec> operation_table() { return kTable; }

const OpSpec& operation(OpSlot slot) { return kTable[static_cast<std::size_t>(slot)]; }

const OpSpec* find_operation(std::string_view name) {
  for (const auto& op : kTable) {
    if (op.name == name) return &op;
  }
  return nullptr;
}

}  // namespace zel::client
