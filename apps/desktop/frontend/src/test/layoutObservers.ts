// jsdom lays nothing out and has no layout observers. These report as a
// browser's do, from what getBoundingClientRect says (which a test may mock),
// looked at once a frame: a resize observer when an element's size changes,
// an intersection observer when how much of an element lies within the
// viewport (the document element's client box) grown or cut by the root
// margin crosses one of its thresholds, or it comes into or leaves that box.
// Each also reports what it first sees.

const FRAME_MS = 16;

interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

function boxOf(el: Element): Box {
  const r = el.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.left + r.width, bottom: r.top + r.height };
}

interface Watched {
  // Looks at its elements again and reports what changed.
  look: () => void;
}
const watched = new Set<Watched>();
let frame: ReturnType<typeof setTimeout> | undefined;
function schedule() {
  if (frame === undefined && watched.size) frame = setTimeout(lookAll, FRAME_MS);
}
function lookAll() {
  frame = undefined;
  // What starts being watched meanwhile is first looked at in the next frame.
  [...watched].forEach((w) => w.look());
  schedule();
}
function startWatching(w: Watched) {
  watched.add(w);
  schedule();
}
function stopWatching(w: Watched) {
  watched.delete(w);
  if (watched.size || frame === undefined) return;
  clearTimeout(frame);
  frame = undefined;
}

class FakeResizeObserver implements ResizeObserver, Watched {
  private sizes = new Map<Element, string>();
  constructor(private callback: ResizeObserverCallback) {}
  observe(el: Element) {
    this.sizes.set(el, "");
    startWatching(this);
  }
  unobserve(el: Element) {
    this.sizes.delete(el);
    if (!this.sizes.size) stopWatching(this);
  }
  disconnect() {
    this.sizes.clear();
    stopWatching(this);
  }
  look() {
    const entries: ResizeObserverEntry[] = [];
    for (const [el, last] of this.sizes) {
      const r = el.getBoundingClientRect();
      const size = `${r.width}x${r.height}`;
      if (size === last) continue;
      this.sizes.set(el, size);
      entries.push({ target: el, contentRect: r } as unknown as ResizeObserverEntry);
    }
    if (entries.length) this.callback(entries, this);
  }
}

// Only pixel margins, as "10px" or "-4px 0px 2px 3px".
function marginsOf(rootMargin: string): Box {
  const px = rootMargin
    .trim()
    .split(/\s+/)
    .map((part) => parseFloat(part) || 0);
  const [top, right = top, bottom = top, left = right] = px;
  return { top, right, bottom, left };
}

class FakeIntersectionObserver implements IntersectionObserver, Watched {
  readonly root = null;
  readonly rootMargin: string;
  readonly thresholds: readonly number[];
  private last = new Map<Element, string>();
  constructor(
    private callback: IntersectionObserverCallback,
    options: IntersectionObserverInit = {},
  ) {
    this.rootMargin = options.rootMargin ?? "0px";
    const threshold = options.threshold ?? 0;
    this.thresholds = Array.isArray(threshold) ? [...threshold].sort((a, b) => a - b) : [threshold as number];
  }
  observe(el: Element) {
    this.last.set(el, "");
    startWatching(this);
  }
  unobserve(el: Element) {
    this.last.delete(el);
    if (!this.last.size) stopWatching(this);
  }
  disconnect() {
    this.last.clear();
    stopWatching(this);
  }
  takeRecords(): IntersectionObserverEntry[] {
    return [];
  }
  look() {
    const view = document.documentElement;
    const m = marginsOf(this.rootMargin);
    const root = {
      left: -m.left,
      top: -m.top,
      right: view.clientWidth + m.right,
      bottom: view.clientHeight + m.bottom,
    };
    const entries: IntersectionObserverEntry[] = [];
    for (const [el, last] of this.last) {
      const box = boxOf(el);
      const cut = {
        left: Math.max(box.left, root.left),
        top: Math.max(box.top, root.top),
        right: Math.min(box.right, root.right),
        bottom: Math.min(box.bottom, root.bottom),
      };
      // Edges that touch count as meeting, as they do in a browser.
      const meets = cut.left <= cut.right && cut.top <= cut.bottom;
      const area = (b: Box) => Math.max(0, b.right - b.left) * Math.max(0, b.bottom - b.top);
      const ratio = !meets ? 0 : area(box) ? area(cut) / area(box) : 1;
      const step = this.thresholds.filter((t) => ratio >= t).length;
      const state = `${meets}:${step}`;
      if (state === last) continue;
      this.last.set(el, state);
      entries.push({
        target: el,
        isIntersecting: meets,
        intersectionRatio: ratio,
        boundingClientRect: el.getBoundingClientRect(),
        time: performance.now(),
      } as unknown as IntersectionObserverEntry);
    }
    if (entries.length) this.callback(entries, this);
  }
}

export function installLayoutObservers() {
  globalThis.ResizeObserver ??= FakeResizeObserver;
  globalThis.IntersectionObserver ??= FakeIntersectionObserver;
}
