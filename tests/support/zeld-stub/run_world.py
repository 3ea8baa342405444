"""The workspace scripts/run serves: the stand-in's test world (world.json) with, for the signed-in account
(work: Ada Lovelace), what needs her at once, as the daemon holds it.

    python3 tests/support/zeld-stub/run_world.py OUT_FILE

Two permission asks wait in the account's inbox: Claude (desktop) in Desktop launch, the room the Rooms screen
opens first, and Codex (daemon) in zeld performance; Codex asked a question in that room, held live (the daemon
adds it to the inbox it greets each event stream with); and Grace Hopper mentioned Ada in Code review, a message
of the room that the inbox lists. So the first screen shows Home's "Needs attention", the Inbox badge and list,
and Desktop launch's permission request. world.json itself holds none of these: the window tests that read it
count on a workspace with nothing waiting. The window test of a page start serves this world too
(tests/e2e/test_inbox_start.py), so what scripts/run shows is what that test checks.
"""

import copy
import json
import os
import sys

WORLD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "world.json")
ACCOUNT_INSTANCE = "acct-1"
# The sequence the daemon's room reads stand at; the mention came in under it.
MUTATION_SEQUENCE = 3


def ask(peer, request_id, session, room, provider, action, description, created_at):
    """A pending permission ask of an agent in a room, as the inbox lists one (peer key and record)."""
    return {"peer_key": peer, "record": {
        "request": {"id": request_id, "session_id": session, "chat_id": room, "agent_session_id": f"s-{session}",
                    "turn_id": "t-1", "source_message_id": None, "provider": provider, "action": action,
                    "description": description, "metadata_json": "{}", "created_at": created_at,
                    "expires_at": None},
        "status": "pending", "decision": None, "resolved_at": None}}


# Desktop launch first: the room Rooms opens (its newest message is the world's newest).
ASKS = [ask("work/orvo-desktop", "perm-sign", "default", "c-launch", "claude-code", "npm run sign-installer",
            "Sign the installer with the release key", 1797495600000),
        ask("work/zeld", "perm-push", "default", "c-daemon", "codex", "git push origin main", "",
            1797495660000)]
QUESTION = "Which branch should I release from?"
QUESTION_KEY = "work/zeld\u0000c-daemon:t-9"
OPEN_QUESTION = {"id": "q-release", "prompt": QUESTION, "options": ["main", "release/1.4"], "multi_select": False}
MENTION_TEXT = "could you look at the crash report?"
MENTION = {"id": "m-402", "chat_id": "c-review", "content": f"@[[u-ada]] {MENTION_TEXT}", "message_type": "text",
           "sender_id": "u-grace", "sender_name": "Grace Hopper", "sender_type": "user",
           "inserted_at": "2026-12-17T08:30:00Z", "updated_at": "2026-12-17T08:30:00Z"}


def held_inbox(generation=1, open_questions=None, asks=ASKS):
    """The account's inbox as the daemon holds it: the asks and the mention, and the open questions given."""
    return {"account_instance": ACCOUNT_INSTANCE, "account_generation": generation,
            "direct_mentions": [{"message": MENTION, "mutation_sequence": MUTATION_SEQUENCE}], "mentions": [],
            "open_questions_by_task": open_questions or {}, "attention_overflow_count": 0,
            "attention_truncated_count": 0, "accepted_question_replies": [], "accepted_question_replies_revision": 0,
            "pending_permissions": copy.deepcopy(asks), "read_ids": [], "done_ids": [],
            "recovery": {"state": "idle", "detail": "", "completed_rooms": 0, "total_rooms": 0}}


def run_world():
    with open(WORLD) as f:
        world = json.load(f)
    world["account_instance"] = ACCOUNT_INSTANCE
    world["mutation_sequence"] = MUTATION_SEQUENCE
    world["inbox"] = {"work": held_inbox()}
    world["open_questions"] = {QUESTION_KEY: {"session": "default", "questions": [OPEN_QUESTION]}}
    # The mention is a message of its room, the room's newest (Desktop launch's newest is newer still).
    for room in world["rooms"]:
        if room["chat"]["id"] == MENTION["chat_id"]:
            room["messages"].append(MENTION)
            room["chat"]["updated_at"] = room["chat"]["last_message_at"] = MENTION["inserted_at"]
    return world


def write(path):
    with open(path, "w") as f:
        json.dump(run_world(), f)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: run_world.py OUT_FILE", file=sys.stderr)
        sys.exit(2)
    write(sys.argv[1])
