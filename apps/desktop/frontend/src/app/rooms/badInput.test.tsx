// Hostile and oversized message content: each renders as text, bounded, and
// leaves the page working; live messages keep the window ordered and unique.

import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { RoomMessage } from "../../bindings";
import { emptyRoom, stepRoom, windowOf } from "../shared/stores/roomModel";
import type { RoomInput } from "../shared/stores/roomRecords";
import { Markdown } from "../shared/markdown/Markdown";
import { LIMITS } from "../shared/markdown/segments";
import { MessageRow } from "./MessageList";
import { roomMessage } from "../../test/roomView";
import { cpuMs } from "../../test/cpuClock";

const msg = (i: number, over: Partial<RoomMessage> = {}) => roomMessage(i, over) as RoomMessage;
const row = (m: RoomMessage) => render(<MessageRow m={m} self="me" nameOf={(id) => id} />);

afterEach(cleanup);

describe("hostile markdown", () => {
  it("renders deep nesting and pathological marks quickly, as text, with no raw HTML", () => {
    const nested =
      "> ".repeat(5000) +
      "**".repeat(20000) +
      "[".repeat(20000) +
      "](".repeat(5000) +
      "`*_".repeat(2000) +
      "@[[".repeat(20000);
    const html = '<img src=x onerror="alert(1)"><script>alert(2)</script>[link](javascript:alert(3))';
    const started = cpuMs();
    const { container } = render(<Markdown text={`${nested}\n\n${html}\n${"- ".repeat(3000)}deep item`} />);
    // Quadratic reading of the bracket runs took tens of seconds here.
    expect(cpuMs() - started).toBeLessThan(5000);
    expect(container.querySelector("img, script")).toBeNull();
    expect(container.querySelector("a")).toBeNull();
    expect(container.textContent).toContain("<script>alert(2)</script>");
    expect(container.textContent).toContain("deep item");
  });
});

describe("oversized content", () => {
  it("shows the head of a 1 MB message, expands it on request and collapses it again", () => {
    row(msg(1, { content: "a".repeat(1_000_000) }));
    const shown = () => document.querySelector(".md")!.textContent!.length;
    expect(shown()).toBe(1201);
    fireEvent.click(screen.getByRole("button", { name: "Show all (1000.0k chars)" }));
    // Laid out up to the renderer's bound, the rest counted.
    expect(document.querySelector(".md")!.textContent).toBe(
      "a".repeat(LIMITS.shown) + "800,000 more characters not shown",
    );
    fireEvent.click(screen.getByRole("button", { name: "Collapse" }));
    expect(shown()).toBe(1201);
  });

  it("shows a tool payload over 1 MB as text behind View full output, and an empty one as Empty payload", () => {
    row(msg(1, { message_type: "tool_call", content: `{"data":"${"b".repeat(1_100_000)}"}` }));
    expect(document.querySelector(".payload pre")!.textContent!.length).toBe(401);
    fireEvent.click(screen.getByRole("button", { name: "View full output" }));
    expect(screen.getByRole("button", { name: "Hide full payload" })).toBeTruthy();
    cleanup();
    row(msg(2, { message_type: "tool_result", content: "  " }));
    expect(screen.getByText("Empty payload")).toBeTruthy();
  });

  it("counts an unknown type as a text message and a bracketed system prefix as a system row", () => {
    row(msg(1, { message_type: "hologram" as never, content: "**still** text" }));
    expect(document.querySelector(".msg.type-text strong")!.textContent).toBe("still");
    cleanup();
    row(msg(2, { content: "[system:joined @Ana] Ana joined the room." }));
    expect(document.querySelector(".msg.system")!.textContent).toContain("Ana joined the room.");
  });
});

describe("live messages in the window", () => {
  it("appends a newer message, sorts an older one in, keeps one copy of a repeated id and ignores a malformed one", () => {
    // The room's head as its first read brings it.
    const head: RoomInput = {
      kind: "head",
      ask: "first",
      snapshot: {
        chat_id: "c",
        account_instance: "",
        last_included_mutation_sequence: 0,
        messages: [msg(1), msg(3)],
        next_cursor: null,
        has_more: false,
        recovery: { state: "idle", detail: "", completed_rooms: 0, total_rooms: 0 },
      },
    };
    const live = (m: unknown): RoomInput => ({ kind: "message", message: m as never });
    const inputs: RoomInput[] = [
      { kind: "ask", id: "first" },
      head,
      live(msg(5)),
      live(msg(2)),
      live(msg(3, { content: "again" })),
      live({ id: 7 }),
      live(null),
    ];
    const model = inputs.reduce(stepRoom, emptyRoom());
    expect(windowOf(model).map((m) => [m.id, m.content])).toEqual([
      ["m00001", "hello 1"],
      ["m00002", "hello 2"],
      ["m00003", "hello 3"],
      ["m00005", "hello 5"],
    ]);
  });
});

describe("message rows", () => {
  it("show a mention's name once the participants load, whatever else stays as it was", () => {
    const mention = msg(1, { content: "ping @[[u-7]] please" });
    const plain = msg(2);
    const { rerender, container } = render(
      <>
        {[mention, plain].map((m) => (
          <MessageRow key={m.id} m={m} self="me" nameOf={(id) => id} />
        ))}
      </>,
    );
    expect(container.textContent).toContain("@u-7");
    rerender(
      <>
        {[mention, plain].map((m) => (
          <MessageRow key={m.id} m={m} self="me" nameOf={(id) => (id === "u-7" ? "Ana" : id)} />
        ))}
      </>,
    );
    expect(container.textContent).toContain("ping @Ana please");
    expect(container.textContent).toContain("hello 2");
  });
});
