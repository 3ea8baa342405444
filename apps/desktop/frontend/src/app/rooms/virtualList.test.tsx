import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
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
  Object.defineProperty(HTMLElement.prototype, "scrollTop", {
    configurable: true,
    get() {
      return scrolled.get(this as HTMLElement) ?? 0;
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
const view = (items: string[], estimate?: number) => (
  <VirtualList items={items} keyOf={(k) => k} render={(k) => <p>{k}</p>} label="Messages" estimate={estimate} />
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
