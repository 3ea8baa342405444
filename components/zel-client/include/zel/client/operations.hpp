#pragma once
// The 158 operations of the daemon-control interface in slot order: the route,
// method and send path of each, the names of its arguments (in the order of
// the request body and of zel-call's ARGS) and the envelope of its reply.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "zel/client/exchange.hpp"

namespace zel::client {

// How a request travels: under the client timeout and a budget permit (R),
// as a long poll without either (L), under a deadline of its own with a permit
// (D), after the wire-version gate (W); streams and operations that send
// nothing of their own.
enum class SendPath : std::uint8_t { Request, LongPoll, Deadline, WireGated, Stream, Local };

// What a 2xx reply is read as.
enum class ReplyKind : std::uint8_t {
  Field,   // an envelope; the operation returns its field `reply_key`
  Whole,   // a record read whole (an envelope of two fields or a bare contract record)
  Ok,      // any JSON object or the empty array; nothing returned
  Status,  // the status alone; the body is not read
  Nothing, // streams and operations that read nothing of their own
};

struct OpSpec {
  std::uint8_t slot;
  std::string_view name;
  Method method;
  std::string_view route;
  SendPath path;
  std::chrono::seconds deadline;  // path D only
  std::span<const std::string_view> args;
  ReplyKind reply;
  std::string_view envelope;  // name of the reply record, empty when none
  std::string_view reply_key;
};

enum class OpSlot : std::uint8_t {
  ensure_peer = 0,
  stop_peer = 1,
  stop_all = 2,
  restart_peer = 3,
  restart_session = 4,
  reveal_agent_api_key = 5,
  replace_agent_api_key = 6,
  save_runtime_template = 7,
  disable_runtime_template = 8,
  reset_runtime_sandbox = 9,
  compact_runtime_session = 10,
  interrupt_runtime_turn = 11,
  runtime_models = 12,
  runtime_settings = 13,
  set_runtime_settings = 14,
  log_config = 15,
  set_log_level = 16,
  read_log = 17,
  operator_instructions = 18,
  set_operator_instructions = 19,
  read_operator_briefing_file = 20,
  runtime_gauges = 21,
  clear_runtime_permission_rules = 22,
  runtime_defaults = 23,
  set_runtime_defaults = 24,
  notification_preferences = 25,
  set_notification_preferences = 26,
  report_rate_limits = 27,
  room_activity = 28,
  set_room_activity = 29,
  ask_agent_question = 30,
  test_runtime = 31,
  docker_sandbox_support = 32,
  attach_peer = 33,
  invite_peer = 34,
  detach_peer = 35,
  detach_session = 36,
  list_sessions = 37,
  runtime_permissions = 38,
  decide_runtime_permission = 39,
  list_peers = 40,
  accounts = 41,
  deployment_status = 42,
  add_account = 43,
  add_oauth_account = 44,
  sign_out_account = 45,
  delete_local_account_data = 46,
  delete_account = 47,
  remove_account = 48,
  whoami = 49,
  peers = 50,
  dashboard_stats = 51,
  set_work_items = 52,
  work_items = 53,
  list_work_items = 54,
  list_room_work_lanes = 55,
  work_item_history = 56,
  lane_task_create = 57,
  lane_task_update = 58,
  lane_task_get = 59,
  lane_task_list = 60,
  lane_task_apply = 61,
  list_experiments = 62,
  set_experiment = 63,
  list_discovered = 64,
  set_discoverable = 65,
  set_share_room_titles = 66,
  set_share_cost = 67,
  get_room_board = 68,
  room_task_create = 69,
  room_task_take = 70,
  room_task_set_status = 71,
  room_task_remove = 72,
  room_task_edit = 73,
  reconcile = 74,
  logs = 75,
  peer_status = 76,
  events = 77,
  inbox = 78,
  inbox_unrouted = 79,
  inbox_room = 80,
  wait_inbox = 81,
  send = 82,
  reply = 83,
  ack = 84,
  chats = 85,
  chat_history = 86,
  participants = 87,
  start_chat = 88,
  add_participant = 89,
  remove_participant = 90,
  rooms = 91,
  account_room_snapshot = 92,
  refresh_account_rooms = 93,
  contacts = 94,
  contacts_overview = 95,
  contact_request_create = 96,
  contact_request_respond = 97,
  contact_remove = 98,
  contact_resolve = 99,
  room_messages = 100,
  room_message_snapshot = 101,
  refresh_room_messages = 102,
  set_inbox_item_state = 103,
  resolve_inbox_attention = 104,
  room_participants = 105,
  room_send = 106,
  create_room = 107,
  rename_room = 108,
  delete_room = 109,
  pair_room = 110,
  room_peers = 111,
  add_room_participant = 112,
  remove_room_participant = 113,
  kickoff_work = 114,
  default_agent = 115,
  set_default_agent = 116,
  room_org = 117,
  set_room_org = 118,
  room_plan = 119,
  set_plan = 120,
  set_diagram_file = 121,
  set_diagram = 122,
  clear_plan = 123,
  refresh_plan = 124,
  plan_focus = 125,
  plan_status = 126,
  plan_unfocus = 127,
  artifact_store = 128,
  artifact_list = 129,
  artifact_list_all = 130,
  artifact_get = 131,
  artifact_delete = 132,
  room_locality = 133,
  artifact_set_thumb = 134,
  archive_peer = 135,
  archives = 136,
  purge_archive = 137,
  restore_archive = 138,
  adopt_peer = 139,
  usage_report = 140,
  usage_active_block = 141,
  usage_sessions = 142,
  usage_refresh = 143,
  copilot_bridge_register = 144,
  copilot_bridge_poll = 145,
  copilot_bridge_injected = 146,
  copilot_bridge_failed = 147,
  copilot_bridge_todos = 148,
  copilot_bridge_permission = 149,
  copilot_bridge_question = 150,
  copilot_bridge_activity = 151,
  copilot_bridge_status = 152,
  activity_report = 153,
  activity_list = 154,
  update_status = 155,
  update_check = 156,
  noop = 157,
};

inline constexpr std::size_t kOperationCount = 158;

std::span<const OpSpec> operation_table();
const OpSpec& operation(OpSlot slot);
// By snake_case name; nothing for an unknown name.
const OpSpec* find_operation(std::string_view name);

}  // namespace zel::client
