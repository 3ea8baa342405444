import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { closeRoom, resetRoom, roomDaemon, roomMessage, showRoom } from "../../test/roomView";
import { applyEvents, daemonCache } from "../shared/stores/daemonCache";
import { loadMoreRoomMessages } from "../shared/stores/roomMessages";
import { VirtualList } from "./VirtualList";

// A list 400 pixels high whose rows are 40 pixels each, as the layout would measure them.
const ROW = 40;
const VIEW = 400;
const geometry = ["offsetHeight", "clientHeight", "scrollHeight", "scrollTop"] as const;
const saved = new Map<string, PropertyDescriptor | undefined>();
const scrolled = new WeakMap<Element, number>();

const list = () => document.querySelector<HTMLElement>(".vlist")!;
// The list's content: its header (no height here) and the rows' box.
const contentHeight = (el: HTMLElement) => parseFloat((el.children[1] as HTMLElement | undefined)?.style.height ?? "0");

beforeEach(() => {
  for (const name of geometry) saved.set(name, Object.getOwnPropertyDescriptor(HTMLElement.prototype, name));
  Object.defineProperty(HTMLElement.prototype, "offsetHeight", {
    configurable: true,
    get() {
      return (this as HTMLElement).classList.contains("vrow") ? ROW : 0;
    },
  });
  Object.defineProperty(HTMLElement.prototype, "clientHeight", {
    configurable: true,
    get() {
      return (this as HTMLElement).classList.contains("vlist") ? VIEW : 0;
    },
  });
  Object.defineProperty(HTMLElement.prototype, "scrollHeight", {
    configurable: true,
    get() {
      return contentHeight(this as HTMLElement);
    },
  });
  // As in a browser, a list grown shorter cuts its scroll position to what it still reaches.
  Object.defineProperty(HTMLElement.prototype, "scrollTop", {
    configurable: true,
    get() {
      const el = this as HTMLElement;
      return Math.max(0, Math.min(scrolled.get(el) ?? 0, contentHeight(el) - VIEW));
    },
    set(value: number) {
      const el = this as HTMLElement;
      scrolled.set(el, Math.max(0, Math.min(value, contentHeight(el) - VIEW)));
    },
  });
});

afterEach(() => {
  cleanup();
  for (const name of geometry) {
    const was = saved.get(name);
    if (was) Object.defineProperty(HTMLElement.prototype, name, was);
    else delete (HTMLElement.prototype as unknown as Record<string, unknown>)[name];
  }
});

const keys = (from: number, to: number) => Array.from({ length: to - from }, (_, i) => `m${from + i}`);
const view = (items: string[], estimate?: number, follow?: boolean) => (
  <VirtualList
    items={items}
    keyOf={(k) => k}
    render={(k) => <p>{k}</p>}
    label="Messages"
    estimate={estimate}
    follow={follow}
  />
);
// Whether the rows drawn cover the view where the list is scrolled to, and the first and last of them.
function drawn() {
  const rows = [...document.querySelectorAll<HTMLElement>(".vrow")].map((r) => ({
    key: r.textContent,
    top: parseFloat(r.style.top),
  }));
  rows.sort((a, b) => a.top - b.top);
  const top = list().scrollTop;
  const contiguous = rows.every((r, i) => i === 0 || r.top === rows[i - 1].top + ROW);
  const covers = rows.length > 0 && contiguous && rows[0].top <= top && rows[rows.length - 1].top + ROW >= top + VIEW;
  return { covers, first: rows[0]?.key, last: rows[rows.length - 1]?.key };
}
async function scrollTo(top: number) {
  list().scrollTop = top;
  await act(async () => fireEvent.scroll(list()));
}

describe("the virtual list's drawn place", () => {
  it("names the scroll position its rows are drawn for once they cover the view there, and none while a scroll waits", async () => {
    const { rerender } = await act(async () => render(view(keys(100, 200))));
    const steps: [string, () => Promise<void>][] = [
      ["opened at the end", async () => {}],
      ["scrolled to the top", () => scrollTo(0)],
      ["scrolled to the middle", () => scrollTo(1500)],
      ["older rows arrived above", async () => void (await act(async () => rerender(view(keys(50, 200)))))],
      ["scrolled a screen up", () => scrollTo(list().scrollTop - VIEW - 300)],
      [
        "newer rows arrived below, the reader above the end",
        async () => void (await act(async () => rerender(view(keys(50, 230))))),
      ],
      ["scrolled to the end", () => scrollTo(1e9)],
    ];
    for (const [step, go] of steps) {
      await go();
      const el = list();
      expect([step, el.dataset.drawnTop, drawn().covers]).toEqual([step, String(el.scrollTop), true]);
    }
    // A scroll the list has not handled yet: its rows are still those of where it was.
    const before = list().dataset.drawnTop;
    list().scrollTop = 0;
    expect(list().dataset.drawnTop).toBe(before);
    expect(list().dataset.drawnTop).not.toBe(String(list().scrollTop));
    await act(async () => fireEvent.scroll(list()));
    expect([list().dataset.drawnTop, drawn().covers, drawn().first]).toEqual(["0", true, "m50"]);
  });
});

describe("the reader's place", () => {
  it("stays where the reader scrolled when rows arrive before the list has taken the scroll", async () => {
    // At the end, following; the reader scrolls up and, before the frame that tells the list, a message comes.
    // (Rows measure as estimated: no row moves the place as it is measured.)
    const { rerender } = await act(async () => render(view(keys(0, 100), ROW)));
    const end = list().scrollTop;
    list().scrollTop = 1000;
    await act(async () => rerender(view(keys(0, 101), ROW)));
    expect([list().scrollTop, end]).toEqual([1000, end]);
    await act(async () => fireEvent.scroll(list()));
    expect([list().scrollTop, list().dataset.drawnTop, drawn().covers]).toEqual([1000, "1000", true]);
    // Back at the end, the list follows what comes again.
    await scrollTo(1e9);
    await act(async () => rerender(view(keys(0, 102), ROW)));
    expect(list().scrollTop).toBe(102 * ROW - VIEW);
  });
});

describe("the reader's place when rows above it go", () => {
  // Rows m0..m299, the reader 150 rows down (or at the end of a list that does not follow: reading older
  // pages), then one draw with the rows of the case. The first row on screen stays where it is on screen;
  // when it went itself, the row after it takes its place.
  const without = (items: string[], gone: (n: number) => boolean) => items.filter((k) => !gone(Number(k.slice(1))));
  it.each([
    // [case, the list after, where the reader was, the row on screen at the top after]
    ["120 rows above it go at once", without(keys(0, 300), (n) => n >= 20 && n < 140), 6000, "m150"],
    [
      "the top of the window goes with them",
      without(keys(0, 300), (n) => n < 60 || (n < 140 && n % 2 === 0)),
      6000,
      "m150",
    ],
    ["its own row goes with them", without(keys(0, 300), (n) => n >= 20 && n <= 150), 6000, "m151"],
    [
      "a page comes above in the same draw",
      [...keys(300, 400).map((k) => `o${k}`), ...without(keys(0, 300), (n) => n >= 20 && n < 140)],
      6000,
      "m150",
    ],
    [
      "at the end of a list that does not follow, which grows shorter",
      without(keys(0, 300), (n) => n >= 20 && n < 140),
      "end",
      "m290",
    ],
  ] as const)("%s", async (_, after, at, first) => {
    const follow = at !== "end";
    const { rerender } = await act(async () => render(view(keys(0, 300), ROW, follow)));
    await scrollTo(at === "end" ? 1e9 : at);
    expect(topRow()[0]).toBe(at === "end" ? "m290" : "m150");
    await act(async () => rerender(view([...after], ROW, follow)));
    await act(async () => fireEvent.scroll(list()));
    const el = list();
    expect([topRow()[0], el.dataset.drawnTop, drawn().covers]).toEqual([first, String(el.scrollTop), true]);
  });

  it("keeps it as rows above it measure other than estimated", async () => {
    // Rows estimated at half their height: each drawn above the reader for the first time moves the
    // rows below it, and the list moves with them; so it does when rows measured and rows not go.
    const { rerender } = await act(async () => render(view(keys(0, 300), ROW / 2)));
    await scrollTo(0);
    await scrollTo(3000);
    const first = topRow()[0];
    await scrollTo(list().scrollTop - 500);
    await scrollTo(list().scrollTop + 500);
    expect(topRow()[0]).toBe(first);
    await act(async () =>
      rerender(
        view(
          without(keys(0, 300), (n) => n >= 5 && n < 40),
          ROW / 2,
        ),
      ),
    );
    await act(async () => fireEvent.scroll(list()));
    expect(topRow()[0]).toBe(first);
  });
});

// The row drawn at the top of the view (its message, in a room) and how far above the view's top it starts.
function topRow(): [string | null, number] {
  const top = list().scrollTop;
  const row = [...document.querySelectorAll<HTMLElement>(".vrow")].find((r) => {
    const y = parseFloat(r.style.top);
    return y <= top && top < y + ROW;
  });
  const key = row?.querySelector<HTMLElement>("[data-message]")?.dataset.message ?? row?.textContent ?? null;
  return [key, row ? top - parseFloat(row.style.top) : 0];
}

describe("the reader's place in a room while a page is on its way", () => {
  beforeEach(resetRoom);
  afterEach(closeRoom);

  it("stays when the window's top and 120 more rows above it go, and when the page comes", async () => {
    // A room of 600 read by cursor, a page of 100 a read; the window holds its newest 400.
    const held = Array.from({ length: 600 }, (_, i) => roomMessage(i));
    let sequence = 1;
    const order = (m: { inserted_at: string; id: string }) => `${m.inserted_at}|${m.id}`;
    const slice = (end: number) => {
      const from = Math.max(0, end - 100);
      const messages = held.slice(from, end);
      return {
        messages,
        next_cursor: from > 0 ? `before:${order(messages[0])}` : null,
        has_more: from > 0,
        account_instance: "acct",
        last_included_mutation_sequence: sequence,
      };
    };
    const head = () => ({ chat_id: "r1", ...slice(held.length), recovery: { state: "idle" } });
    const shell = roomDaemon([]);
    shell.answer("room_message_snapshot", head);
    shell.answer("refresh_room_messages", head);
    const below = (args?: Record<string, unknown>) => {
      const cursor = String((args?.query as { cursor: string }).cursor).slice("before:".length);
      const end = held.filter((m) => order(m) < cursor).length;
      return { ...slice(end), page: 1, total_pages: 1, limit: 100 };
    };
    shell.answer("room_messages", below);
    await showRoom();
    for (let i = 0; i < 3; i++) await act(() => loadMoreRoomMessages("r1", "default"));
    expect(daemonCache.get().roomMessagesByChat.r1.map((m) => m.id)[0]).toBe("m00200");
    // The reader some 200 rows below the window's top (rows not drawn yet count as estimated).
    await scrollTo(17000);
    const place = topRow();
    expect(place[0]).toMatch(/^m004/);

    // "Load older messages" pressed; its page waits for the daemon.
    let answerPage = () => {};
    shell.answer(
      "room_messages",
      (args?: Record<string, unknown>) => new Promise((resolve) => (answerPage = () => resolve(below(args)))),
    );
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Load older messages" })));
    expect(screen.getByRole("button", { name: "Loading…" })).toBeTruthy();
    // Meanwhile 120 messages above the reader go at once, then the window's first 20.
    const deleted = (from: number, to: number) =>
      held.slice(from, to).map((m) => {
        held.splice(held.indexOf(m), 1);
        const mutation = { kind: "delete", chat_id: "r1", message_id: m.id };
        return {
          peer: "human/default",
          kind: { kind: "room_message_mutation", account_instance: "acct", sequence: ++sequence, mutation },
        };
      });
    for (const events of [deleted(230, 350), deleted(200, 220)]) {
      await act(async () => applyEvents(events));
      await act(async () => fireEvent.scroll(list()));
      expect(topRow()).toEqual(place);
    }
    // The page comes, and the reader's row stays where it was whatever the window makes of it; the next
    // press (its page answered at once) brings older rows above it, and the row stays again.
    await act(async () => answerPage());
    await act(() => new Promise((r) => setTimeout(r, 20)));
    await act(async () => fireEvent.scroll(list()));
    expect(topRow()).toEqual(place);
    shell.answer("room_messages", below);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Load older messages" })));
    await act(() => new Promise((r) => setTimeout(r, 20)));
    await act(async () => fireEvent.scroll(list()));
    expect(daemonCache.get().roomMessagesByChat.r1[0].id < "m00200").toBe(true);
    expect([topRow(), list().dataset.drawnTop, drawn().covers]).toEqual([place, String(list().scrollTop), true]);
  });
});
