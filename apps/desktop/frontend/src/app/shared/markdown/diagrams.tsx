// Mermaid diagrams and KaTeX formulas drawn from markdown, each library loaded
// on first use. Whatever fails to draw shows its source and the reason in its
// place.

import { memo, useEffect, useLayoutEffect, useMemo, useRef, useState, type RefObject } from "react";
import { useStore } from "../../../store";
import { themeStore } from "../../../theme";
import "./markdown.css";
import { formatInteger } from "../format/format";
import {
  drawnDiagram,
  renderFormula,
  renderMermaid,
  typesetFormula,
  type DiagramResult,
  type FormulaResult,
} from "./renderers";

// Long sources are cut for display; the message says how much is left out.
const SHOWN_SOURCE = 20_000;

export const moreText = (count: number) => `${formatInteger(count)} more characters not shown`;

// What failed to draw: a sentence for the reader, the source as written, and
// the library's own reason (when given) folded under Details.
export function DiagramError({ message, source, details }: { message: string; source: string; details?: string }) {
  const cut = source.length > SHOWN_SOURCE;
  return (
    <div className="diagram-error" role="alert">
      <p className="alert">{message}</p>
      <pre className="diagram-source">
        <code>{cut ? source.slice(0, SHOWN_SOURCE) : source}</code>
      </pre>
      {cut && <p className="muted small">{moreText(source.length - SHOWN_SOURCE)}</p>}
      {details && (
        <details className="diagram-details">
          <summary>Details</summary>
          <pre>{details}</pre>
        </details>
      )}
    </div>
  );
}

export const DIAGRAM_FAILED = "This diagram could not be drawn";
export const FORMULA_FAILED = "This formula could not be drawn";

export const useDark = () => useStore(themeStore, (s) => s.applied === "dark");

// A diagram starts drawing when it is this close to view and the reader has
// stopped scrolling for a moment: drawing one takes long enough to stall a
// scroll, and one that only passes by is not drawn at all.
const NEAR = "200px";
const DWELL_MS = 120;
let lastScroll = 0;
if (typeof document !== "undefined")
  document.addEventListener("scroll", () => (lastScroll = performance.now()), { capture: true, passive: true });

// Calls `onNear` each time the element has come and stayed near the screen
// (once, at once, where that cannot be watched), with a function that tells
// whether it still is; watched anew when `what` changes, as the element may
// already be near when its content does.
function useNearScreen(
  target: RefObject<Element | null>,
  enabled: boolean,
  what: string,
  onNear: (near: () => boolean) => void,
) {
  const isNear = useRef(false);
  const callback = useRef(onNear);
  useLayoutEffect(() => {
    callback.current = onNear;
  });
  useEffect(() => {
    if (!enabled) return;
    const el = target.current;
    const near = () => isNear.current;
    if (!el || typeof IntersectionObserver !== "function") {
      isNear.current = true;
      callback.current(near);
      return;
    }
    // Watched from the start: the first report says whether it is near now.
    isNear.current = false;
    let dwell: ReturnType<typeof setTimeout> | undefined;
    const watch = new IntersectionObserver(
      (entries) => {
        const now = entries.some((e) => e.isIntersecting);
        const settled = () => {
          const still = performance.now() - lastScroll;
          if (still < DWELL_MS) dwell = setTimeout(settled, DWELL_MS - still);
          else if (isNear.current) callback.current(near);
        };
        if (now && !isNear.current) dwell = setTimeout(settled, DWELL_MS);
        if (!now) clearTimeout(dwell);
        isNear.current = now;
      },
      { rootMargin: NEAR },
    );
    watch.observe(el);
    return () => {
      clearTimeout(dwell);
      watch.disconnect();
    };
  }, [target, enabled, what]);
}

// Drawn when it comes near the screen, and once: a diagram drawn before (in
// this theme) shows at once when its message is mounted again.
export const MermaidDiagram = memo(function MermaidDiagram({ source }: { source: string }) {
  const dark = useDark();
  // The drawing of another source or theme is not shown: it is being drawn again.
  const [drawn, setDrawn] = useState<{ source: string; dark: boolean; result: DiagramResult } | null>(null);
  const before = useMemo(() => drawnDiagram(source, dark) ?? null, [source, dark]);
  const result = drawn?.source === source && drawn.dark === dark ? drawn.result : before;
  const host = useRef<HTMLDivElement>(null);
  const placeholder = useRef<HTMLDivElement>(null);
  const mounted = useRef(false);
  const pending = useRef("");
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  const key = (dark ? "d" : "l") + source;
  useNearScreen(placeholder, !result, key, (near) => {
    if (pending.current === key) return;
    pending.current = key;
    // Skipped at its turn when it has left the screen meanwhile; drawn when it comes back.
    void renderMermaid(source, dark, () => mounted.current && near()).then((r) => {
      if (pending.current === key) pending.current = "";
      if (r && mounted.current) setDrawn({ source, dark, result: r });
    });
  });
  useLayoutEffect(() => {
    if (host.current && result && "svg" in result) host.current.replaceChildren(result.svg);
  }, [result]);
  if (!result)
    return (
      <div className="diagram loading muted" aria-busy="true" ref={placeholder}>
        Drawing diagram…
      </div>
    );
  if ("error" in result) return <DiagramError message={DIAGRAM_FAILED} source={source} details={result.error} />;
  return <div className="diagram mermaid" role="img" aria-label="Diagram" ref={host} />;
});

export const Formula = memo(function Formula({ tex, display }: { tex: string; display: boolean }) {
  // Typeset while drawing once the typesetter is loaded: no placeholder to replace.
  const [loaded, setLoaded] = useState<FormulaResult | null>(null);
  const result = typesetFormula(tex, display) ?? loaded;
  const host = useRef<HTMLElement>(null);
  const ready = result !== null;
  useEffect(() => {
    if (ready) return;
    let live = true;
    void renderFormula(tex, display).then((r) => live && setLoaded(r));
    return () => {
      live = false;
    };
  }, [tex, display, ready]);
  useLayoutEffect(() => {
    // KaTeX escapes its input and, with trust off, emits no links or scripts.
    if (host.current && result && "html" in result) host.current.innerHTML = result.html;
  }, [result]);
  if (result && "error" in result) {
    // Inside a line of text the source stays in place; the reason is on hover.
    if (!display)
      return (
        <code className="formula-error" title={`${FORMULA_FAILED}. Details: ${result.error}`}>
          {tex}
        </code>
      );
    return <DiagramError message={FORMULA_FAILED} source={tex} details={result.error} />;
  }
  const Tag = display ? "div" : "span";
  return (
    <Tag className={display ? "formula display" : "formula"} ref={host as never}>
      {result ? null : <code>{tex}</code>}
    </Tag>
  );
});
