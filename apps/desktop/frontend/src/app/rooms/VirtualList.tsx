// A list that renders only the rows near the viewport. It starts at the end,
// follows new rows while the reader is at the end (unless told not to: rows a
// reader pages in below are read from where they were), and otherwise keeps
// the reader's place: the first row on screen stays where it is on screen
// whatever comes, goes or changes height above it.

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

// The rows of a draw in order, each with its offset from the first.
interface Laid {
  keys: string[];
  offsets: number[];
}

// The reader's place: the first row on screen, its offset then, and the
// list's scroll position and header's height then.
interface Place {
  key: string;
  offset: number;
  scrollTop: number;
  header: number;
}

// The first row that ends below `top`, the top of the view among the rows.
function firstOnScreen({ keys, offsets }: Laid, top: number, scrollTop: number, header: number): Place | null {
  if (!keys.length) return null;
  let a = 0;
  let b = keys.length - 1;
  while (a < b) {
    const m = (a + b) >> 1;
    if (offsets[m + 1] <= top) a = m + 1;
    else b = m;
  }
  return { key: keys[a], offset: offsets[a], scrollTop, header };
}

// How far the rows moved under the reader's place between two draws: the
// place's own row, else (it went) the first row after it that is still
// listed, which takes its place on screen, else the last one before it.
// "gone" when no row of the draw before is listed any more (the window moved
// on past them all); null when nothing moved.
function placeNow(place: Place, before: Laid, { keys, offsets }: Laid): { by: number } | "gone" | null {
  const index = new Map(keys.map((k, i) => [k, i]));
  let at = index.get(place.key);
  let was = place.offset;
  if (at === undefined) {
    const i = before.keys.indexOf(place.key);
    for (let k = i + 1; at === undefined && i >= 0 && k < before.keys.length; k++) at = index.get(before.keys[k]);
    for (let k = i - 1; at === undefined && k >= 0; k--) {
      at = index.get(before.keys[k]);
      was = before.offsets[k];
    }
    if (at === undefined) return before.keys.some((k) => index.has(k)) ? null : "gone";
  }
  const by = offsets[at] - was;
  return by ? { by } : null;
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
  const headerHeight = useRef(0);
  const followed = useRef(follow);
  // The rows as the last draw laid them out, and the reader's place among
  // them, noted after each draw and each scroll.
  const laid = useRef<Laid>({ keys: [], offsets: [] });
  const place = useRef<Place | null>(null);
  const notePlace = (el: HTMLElement) => {
    place.current = firstOnScreen(
      laid.current,
      el.scrollTop - headerHeight.current,
      el.scrollTop,
      headerHeight.current,
    );
  };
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
    notePlace(el);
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
    for (const [key, node] of rows.current) {
      const h = node.offsetHeight;
      if (!h) continue;
      if ((heights.current.get(key) ?? estimate) !== h) {
        heights.current.set(key, h);
        changed = true;
      }
    }
    // A scroll the list has not taken yet (its event comes with the next frame, late on a busy page): a
    // reader who left the end before these rows came stays where they went.
    if (atEnd.current && view.top - el.scrollTop > AT_END && el.scrollHeight - el.scrollTop - el.clientHeight > AT_END)
      atEnd.current = false;
    // Rows the draw before asked not to follow are not followed by this one either.
    const following = follow && followed.current;
    followed.current = follow;
    const relaid = changed ? layoutRows(keys, heights.current, estimate) : { offsets, total };
    const layout = relaid.offsets;
    if (atEnd.current && following) el.scrollTop = el.scrollHeight;
    else if (place.current) {
      const moved = placeNow(place.current, laid.current, { keys, offsets: layout });
      // The header above the rows (the way to older messages) moves them as much as it grew.
      const header = headerHeight.current - place.current.header;
      if (moved === "gone") el.scrollTop = headerHeight.current;
      else if (moved || header) {
        // A list grown shorter above the reader has had its scroll position cut by the browser already:
        // the move goes from where the reader was.
        const cut = el.scrollTop < place.current.scrollTop && el.scrollTop >= el.scrollHeight - el.clientHeight - 1;
        el.scrollTop = (cut ? place.current.scrollTop : el.scrollTop) + (moved?.by ?? 0) + header;
      }
    }
    // Rows that came below without being followed leave the reader above the end.
    if (!following) atEnd.current = el.scrollHeight - el.scrollTop - el.clientHeight <= AT_END;
    laid.current = { keys, offsets: layout };
    notePlace(el);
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
    notePlace(el);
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
