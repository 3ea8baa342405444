import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { RuntimePermissionRecord } from "../../../bindings";
import { installFakeShell, tick, type FakeShell } from "../../../test/fakeShell";
import { settleControls } from "../../../test/settle";
import { applyEvent, daemonCache, resetDaemonCache } from "../../shared/stores/daemonCache";
import { completesTask, taskPermissions, taskQuestions } from "./cardExtras";
import { CardQuestions } from "./CardExtras";

const q = (id: string, prompt: string, options: string[] = []) => ({ id, prompt, options, multi_select: false });
const OPEN = {
  "default/builder\u0000r1:question-7": [q("q1", "Ship on Friday?", ["Yes", "No"]), q("q2", "Which branch?")],
  "default/builder\u0000r1:t-3": [q("q3", "Keep the old flag?")],
  "default/builder\u0000r2:question-7": [q("q4", "Other room")],
  "default/writer\u0000r1:question-7": [q("q5", "Other agent")],
};

describe("a card's questions and asks", () => {
  it("takes the questions of the card's own tasks in this room only", () => {
    expect(
      taskQuestions(OPEN, "r1", [{ peerKey: "default/builder", taskId: "question-7" }]).map((x) => x.question.id),
    ).toEqual(["q1", "q2"]);
    expect(taskQuestions(OPEN, "r1", []).length).toBe(0);
    expect(
      taskQuestions({ "bad key": [q("x", "?")], "default/builder\u0000r1:t-3": "not a list" }, "r1", [
        { peerKey: "default/builder", taskId: "t-3" },
      ]),
    ).toEqual([]);
  });
  it("takes the pending asks of the working agents in this room", () => {
    const ask = (id: string, chat: string, status: string) =>
      ({ request: { id, chat_id: chat, action: "Run tests" }, status }) as unknown as RuntimePermissionRecord;
    const byPeer = {
      "default/builder": [ask("p1", "r1", "pending"), ask("p2", "r1", "allowed"), ask("p3", "r2", "pending")],
    };
    expect(taskPermissions(byPeer, "r1", ["default/builder", "default/gone"]).map((a) => a.record.request.id)).toEqual([
      "p1",
    ]);
  });
  it("completes only question tasks with nothing left to answer", () => {
    expect(completesTask("question-7", 0)).toBe(true);
    expect(completesTask("question-7", 1)).toBe(false);
    expect(completesTask("t-3", 0)).toBe(false);
  });
});

let shell: FakeShell;
beforeEach(() => {
  resetDaemonCache();
  shell = installFakeShell();
  daemonCache.set({ peers: { "default/builder": { peer: { agent_id: "agent-b" } } } as never });
  applyEvent({
    peer: "human/default",
    kind: {
      kind: "inbox_snapshot",
      profile: "default",
      snapshot: { account_instance: "a", account_generation: 1, open_questions_by_task: OPEN },
    },
  });
});
afterEach(cleanup);

async function answerBoth(onTaskDone: (peer: string, task: string, status: string) => void) {
  await act(async () => {
    render(
      <CardQuestions
        chat="r1"
        profile="default"
        uid="question-7"
        refs={[{ peerKey: "default/builder", taskId: "question-7" }]}
        onTaskDone={onTaskDone}
      />,
    );
  });
  fireEvent.click(screen.getByRole("button", { name: "task question-7 — answer the agent" }));
  fireEvent.click(screen.getByLabelText("No"));
  fireEvent.change(screen.getByRole("textbox", { name: "Which branch?" }), { target: { value: "  release/4.2 " } });
  await settleControls();
  await act(async () => {
    fireEvent.click(screen.getByRole("button", { name: "Send answer" }));
  });
  await act(tick);
}

describe("answering from a card", () => {
  it("sends one message to the asking agent, hides the questions and completes the question task", async () => {
    shell.answer("room_send", { id: "m1" });
    const done = vi.fn();
    await answerBoth(done);
    expect(shell.calls.find((c) => c.command === "room_send")?.args).toEqual({
      profile: "default",
      chatId: "r1",
      mentions: ["agent-b"],
      content: 'Re: "Ship on Friday?"\n\nNo\n\n---\n\nRe: "Which branch?"\n\nrelease/4.2',
    });
    expect(screen.queryByRole("button", { name: /answer the agent/ })).toBeNull();
    expect(done).toHaveBeenCalledWith("default/builder", "question-7", "completed");
  });

  it("brings the questions back and the task to in progress when sending fails", async () => {
    shell.reject("room_send", { kind: "DaemonOffline", message: "socket closed" });
    const done = vi.fn();
    await answerBoth(done);
    expect(screen.getByRole("button", { name: "task question-7 — answer the agent" })).toBeTruthy();
    expect(screen.getByRole("alert").textContent).toContain("Daemon offline. Start it, then try again.");
    expect(done.mock.calls).toEqual([
      ["default/builder", "question-7", "completed"],
      ["default/builder", "question-7", "in_progress"],
    ]);
  });
});
