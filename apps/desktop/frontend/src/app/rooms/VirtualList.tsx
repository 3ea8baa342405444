// A list that renders only the rows near the viewport. It starts at the end,
// follows new rows while the reader is at the end (unless told not to: rows a
// reader pages in below are read from where they were), and keeps the
// reader's place when rows arrive or leave above or arrive below.

import { useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from "react";

const AT_END = 24;
const OVERSCAN = 600;

export interface VirtualListProps<T> {
  items: T[];
  keyOf: (item: T) => string;
  render: (item: T) => ReactNode;
  estimate?: number;
  header?: ReactNode;
  label: string;
  onVisible?: (keys: string[]) => void;
  // Rows to bring into view: each request once, when it is first given (the
  // last new one wins); a request for a row the list lacks then is dropped.
  reveal?: readonly (Reveal | null | undefined)[];
  // The reader moved the list: wheel, keys or pointer on it.
  onReaderMove?: () => void;
  // Whether new rows at the end are followed while the reader is at the end.
  follow?: boolean;
}

export interface Reveal {
  key: string;
}

function uniqueBy<T>(items: T[], keyOf: (item: T) => string): T[] {
  const seen = new Set<string>();
  const out = items.filter((item) => {
    const key = keyOf(item);
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
  return out.length === items.length ? items : out;
}

const keyed = <T,>(items: T[], keyOf: (item: T) => string) => ({ items, keys: items.map(keyOf) });

// Whether a key is among `keys`, asked of many (a set made once, when first asked).
function listedIn(keys: readonly string[]): (key: string) => boolean {
  let set: Set<string> | null = null;
  return (key) => (set ??= new Set(keys)).has(key);
}

// Offsets of each row from the measured heights, estimates for the rest.
export function layoutRows(
  keys: string[],
  heights: Map<string, number>,
  estimate: number,
): { offsets: number[]; total: number } {
  const offsets = new Array<number>(keys.length);
  let y = 0;
  for (let i = 0; i < keys.length; i++) {
    offsets[i] = y;
    y += heights.get(keys[i]) ?? estimate;
  }
  return { offsets, total: y };
}

export function visibleRange(
  offsets: number[],
  total: number,
  top: number,
  height: number,
  overscan = OVERSCAN,
): [number, number] {
  const lo = Math.max(0, top - overscan);
  const hi = Math.min(total, top + height + overscan);
  let a = 0;
  let b = offsets.length;
  while (a < b) {
    const m = (a + b) >> 1;
    if (offsets[m + 1] !== undefined && offsets[m + 1] <= lo) a = m + 1;
    else b = m;
  }
  let end = a;
  while (end < offsets.length && offsets[end] < hi) end++;
  return [a, Math.max(end, Math.min(a + 1, offsets.length))];
}

// The measured heights, the header's height and whether the reader is at the
// end live in refs and are read while drawing: they are measured after each
// draw, and one more draw follows only when a height really changed.
/* eslint-disable react-hooks/refs */
export function VirtualList<T>({
  items: given,
  keyOf,
  render,
  estimate = 84,
  header,
  label,
  onVisible,
  reveal,
  onReaderMove,
  follow = true,
}: VirtualListProps<T>) {
  const box = useRef<HTMLDivElement>(null);
  const heights = useRef(new Map<string, number>());
  const rows = useRef(new Map<string, HTMLDivElement>());
  const [view, setView] = useState({ top: 0, height: 0 });
  const [, setMeasured] = useState(0);
  const atEnd = useRef(true);
  const firstKey = useRef<string | null>(null);
  // The keys of the draw before.
  const rowsBefore = useRef<string[]>([]);
  const headerHeight = useRef(0);
  const followed = useRef(follow);
  // The last row on screen and how far below the top of the view it starts.
  const anchor = useRef<{ key: string; below: number } | null>(null);
  const observer = useRef<ResizeObserver | null>(null);
  // One ref callback per row for as long as it is shown. A new callback on
  // each draw would make React detach and attach the row every time, and each
  // new observation reports a size at the next frame, which draws again:
  // a loop that keeps an idle room busy every frame.
  const rowRefs = useRef(new Map<string, (node: HTMLDivElement | null) => void>());
  const rowRef = (key: string) => {
    let ref = rowRefs.current.get(key);
    if (!ref) {
      ref = (node) => {
        if (node) {
          rows.current.set(key, node);
          observer.current?.observe(node);
          return;
        }
        const old = rows.current.get(key);
        if (old) observer.current?.unobserve(old);
        rows.current.delete(key);
        rowRefs.current.delete(key);
      };
      rowRefs.current.set(key, ref);
    }
    return ref;
  };

  // A row's height changes without the list drawing again when the list
  // gets narrower or wider, or when a row opens up: measure again then.
  useEffect(() => {
    if (typeof ResizeObserver !== "function") return;
    const ro = new ResizeObserver(() => setMeasured((n) => n + 1));
    observer.current = ro;
    if (box.current) ro.observe(box.current);
    for (const node of rows.current.values()) ro.observe(node);
    return () => {
      ro.disconnect();
      observer.current = null;
    };
  }, []);

  // One row per key: a second item of a key would be a second row drawn over the first one's place.
  // Made again only for new items: the draws a scroll or a measure sets off reuse them.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const { items, keys } = useMemo(() => keyed(uniqueBy(given, keyOf), keyOf), [given]);
  // Rows that left the list (a live room's oldest, one per new message) take
  // their measured heights along; otherwise a busy room's map only grows.
  if (heights.current.size > 2 * keys.length + 100) {
    const listed = new Set(keys);
    for (const key of heights.current.keys()) if (!listed.has(key)) heights.current.delete(key);
  }
  const { offsets, total } = layoutRows(keys, heights.current, estimate);
  const viewport = view.height || 800;
  // At the end the range is the last screenful, before any scroll is known.
  const top = atEnd.current ? Math.max(0, total - viewport) : Math.max(0, view.top - headerHeight.current);
  const [from, to] = visibleRange(offsets, total, top, viewport);

  const onScroll = () => {
    const el = box.current;
    if (!el) return;
    atEnd.current = el.scrollHeight - el.scrollTop - el.clientHeight <= AT_END;
    setView({ top: el.scrollTop, height: el.clientHeight });
  };

  // Measure what was rendered; keep the place of the rows on screen. This runs
  // after every draw and asks for another only when a height changed.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    let changed = false;
    let shiftAbove = 0;
    const top = el.scrollTop - headerHeight.current;
    const indexOf = new Map(keys.slice(from, to).map((k, j) => [k, from + j]));
    for (const [key, node] of rows.current) {
      const h = node.offsetHeight;
      if (!h) continue;
      const old = heights.current.get(key) ?? estimate;
      if (old !== h) {
        heights.current.set(key, h);
        changed = true;
        const i = indexOf.get(key) ?? -1;
        if (i >= 0 && offsets[i] + old <= top) shiftAbove += h - old;
      }
    }
    // A scroll the list has not taken yet (its event comes with the next frame, late on a busy page): a
    // reader who left the end before these rows came stays where they went.
    if (atEnd.current && view.top - el.scrollTop > AT_END && el.scrollHeight - el.scrollTop - el.clientHeight > AT_END)
      atEnd.current = false;
    const prevFirst = firstKey.current;
    firstKey.current = keys[0] ?? null;
    const listedBefore = rowsBefore.current;
    rowsBefore.current = keys;
    // Rows the draw before asked not to follow are not followed by this one either.
    const following = follow && followed.current;
    followed.current = follow;
    const rowTop = (i: number) => layoutRows(keys.slice(0, i), heights.current, estimate).total + headerHeight.current;
    if (atEnd.current && following) el.scrollTop = el.scrollHeight;
    else if (prevFirst && keys[0] !== prevFirst) {
      const i = keys.indexOf(prevFirst);
      // Older rows arrived above: move down by their height.
      if (i > 0) el.scrollTop += rowTop(i) - headerHeight.current;
      else if (i < 0 && anchor.current) {
        // Rows left above: the last row on screen stays where it was; when every
        // row went (the window moved on past them), the reader goes on from the top.
        const j = keys.indexOf(anchor.current.key);
        if (j >= 0) el.scrollTop = rowTop(j) - anchor.current.below;
        else if (!keys.some(listedIn(listedBefore))) el.scrollTop = headerHeight.current;
      }
    } else if (shiftAbove) el.scrollTop += shiftAbove;
    // Rows that came below without being followed leave the reader above the end.
    if (!following) atEnd.current = el.scrollHeight - el.scrollTop - el.clientHeight <= AT_END;
    const relaid = changed ? layoutRows(keys, heights.current, estimate) : { offsets, total };
    const layout = relaid.offsets;
    const bottom = el.scrollTop + el.clientHeight - headerHeight.current;
    let last = -1;
    for (let k = 0; k < layout.length && layout[k] < bottom; k++) last = k;
    anchor.current = last >= 0 ? { key: keys[last], below: layout[last] + headerHeight.current - el.scrollTop } : null;
    // The scroll position the drawn rows are for, once every row it needs is drawn: until then (a scroll
    // not yet handled, a draw to come) the attribute is absent, so that a reader of the window can tell
    // rows not drawn yet from rows drawn elsewhere.
    const needed = visibleRange(
      layout,
      relaid.total,
      Math.max(0, el.scrollTop - headerHeight.current),
      el.clientHeight || viewport,
      0,
    );
    if (needed[0] >= from && needed[1] <= to) el.dataset.drawnTop = String(el.scrollTop);
    else delete el.dataset.drawnTop;
    if (changed) setMeasured((n) => n + 1);
    // The range follows where the list really is, also after the moves above.
    if (el.clientHeight !== view.height || el.scrollTop !== view.top)
      setView({ top: el.scrollTop, height: el.clientHeight });
  });

  const revealed = useRef(new WeakSet<Reveal>());
  useLayoutEffect(() => {
    const el = box.current;
    const asked = (reveal ?? []).filter((r): r is Reveal => !!r && !revealed.current.has(r));
    if (!el || !asked.length) return;
    for (const r of asked) revealed.current.add(r);
    const i = keys.indexOf(asked[asked.length - 1].key);
    if (i < 0) return;
    const rowTop = layoutRows(keys.slice(0, i), heights.current, estimate).total + headerHeight.current;
    const rowBottom = rowTop + (heights.current.get(keys[i]) ?? estimate);
    if (i === keys.length - 1) {
      // The last row: the reader is at the end again, and follows what comes.
      atEnd.current = true;
      el.scrollTop = el.scrollHeight;
    } else if (rowTop < el.scrollTop || rowBottom > el.scrollTop + el.clientHeight) {
      // A row already on screen stays where it is.
      atEnd.current = false;
      el.scrollTop = rowTop;
    }
    setView({ top: el.scrollTop, height: el.clientHeight });
    // Only when a request comes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [reveal]);

  const shown = keys.slice(from, to);
  const shownKey = shown.join("\n");
  useLayoutEffect(() => {
    onVisible?.(shown);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [shownKey]);

  return (
    <div
      className="vlist"
      ref={box}
      onScroll={onScroll}
      onWheel={onReaderMove}
      onKeyDown={onReaderMove}
      onPointerDown={onReaderMove}
      role="log"
      // Rows are drawn as the reader scrolls and pages, not as they arrive: none is news.
      aria-live="off"
      aria-label={label}
      tabIndex={0}
    >
      <div ref={(n) => void (headerHeight.current = n?.offsetHeight ?? 0)}>{header}</div>
      <div style={{ height: total, position: "relative" }}>
        {items.slice(from, to).map((item, j) => {
          const key = keys[from + j];
          return (
            <div
              key={key}
              className="vrow"
              style={{ position: "absolute", top: offsets[from + j], left: 0, right: 0 }}
              ref={rowRef(key)}
            >
              {render(item)}
            </div>
          );
        })}
      </div>
    </div>
  );
}
/* eslint-enable react-hooks/refs */
