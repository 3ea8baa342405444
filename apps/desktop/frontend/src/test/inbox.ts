// What the daemon sends about the inbox: an agent's ask to run something, and
// the inbox snapshot, with what a test leaves out at the daemon's empty values.

// An ask as the daemon records it, still pending.
export const pendingAsk = (id: string, action: string, created_at: number) => ({
  request: {
    id,
    session_id: "default",
    chat_id: "r1",
    agent_session_id: "s",
    turn_id: "t",
    source_message_id: null,
    provider: "codex",
    action,
    description: "",
    metadata_json: "{}",
    created_at,
    expires_at: null,
  },
  status: "pending",
  decision: null,
  resolved_at: null,
});
export type Ask = ReturnType<typeof pendingAsk>;

// The asks as the snapshot lists them, each under the agent that asked.
export const inboxAsks = (asks: Ask[], peer_key = "default/repo") => asks.map((record) => ({ peer_key, record }));

const EMPTY_INBOX = {
  account_instance: "acct",
  account_generation: 1,
  direct_mentions: [],
  attention_overflow_count: 0,
  attention_truncated_count: 0,
  mentions: [],
  open_questions_by_task: {},
  accepted_question_replies: [],
  accepted_question_replies_revision: 0,
  pending_permissions: [],
  read_ids: [],
  done_ids: [],
  recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
};

// The profile's inbox snapshot event: an empty inbox but for the fields given.
export const inboxSnapshotEvent = (snapshot: Record<string, unknown> = {}, profile = "default") => ({
  peer: `human/${profile}`,
  kind: { kind: "inbox_snapshot", profile, snapshot: { ...EMPTY_INBOX, ...snapshot } },
});
