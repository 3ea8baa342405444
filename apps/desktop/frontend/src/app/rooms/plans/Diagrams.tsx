// Diagrams and formulas on the page: Mermaid sources, KaTeX formulas, the
// architecture diagram with its overlay, and markdown plans that hold them.
// Whatever fails to draw shows its source and the reason in its place.

import { memo, useEffect, useMemo, useRef, useState } from "react";
import { useStore } from "../../../store";
import { themeStore } from "../../../theme";
import { inline, parseBlocks } from "../../shared/markdown/Markdown";
import { ARCH_ERROR_PREFIX, parseArchDoc, type ArchDoc } from "./archDoc";
import { drawArch } from "./archGraph";
import { formatInteger } from "../../shared/format/format";
import { mergeOverlay, staleNote, STATUS_LABEL, type MergedOverlay, type NodeView } from "./overlay";
import { renderFormula, renderMermaid, type DiagramResult, type FormulaResult } from "./renderers";

// Long sources are cut for display; the message says how much is left out.
const SHOWN_SOURCE = 20_000;

export function DiagramError({ message, source }: { message: string; source: string }) {
  const cut = source.length > SHOWN_SOURCE;
  return (
    <div className="diagram-error" role="alert">
      <p className="alert">{message}</p>
      <pre className="diagram-source"><code>{cut ? source.slice(0, SHOWN_SOURCE) : source}</code></pre>
      {cut && <p className="muted small">{formatInteger(source.length - SHOWN_SOURCE)} more characters not shown</p>}
    </div>
  );
}

const useDark = () => useStore(themeStore, (s) => s.applied === "dark");

export const MermaidDiagram = memo(function MermaidDiagram({ source }: { source: string }) {
  const dark = useDark();
  // The drawing of another source or theme is not shown: it is being drawn again.
  const [drawn, setDrawn] = useState<{ source: string; dark: boolean; result: DiagramResult } | null>(null);
  const result = drawn?.source === source && drawn.dark === dark ? drawn.result : null;
  const host = useRef<HTMLDivElement>(null);
  useEffect(() => {
    let live = true;
    void renderMermaid(source, dark).then((r) => live && setDrawn({ source, dark, result: r }));
    return () => {
      live = false;
    };
  }, [source, dark]);
  useEffect(() => {
    if (host.current && result && "svg" in result) host.current.replaceChildren(result.svg);
  }, [result]);
  if (!result) return <div className="diagram loading muted" aria-busy="true">Drawing diagram…</div>;
  if ("error" in result) return <DiagramError message={`Diagram could not be drawn: ${result.error}`} source={source} />;
  return <div className="diagram mermaid" role="img" aria-label="Diagram" ref={host} />;
});

export const Formula = memo(function Formula({ tex, display }: { tex: string; display: boolean }) {
  const [result, setResult] = useState<FormulaResult | null>(null);
  const host = useRef<HTMLElement>(null);
  useEffect(() => {
    let live = true;
    void renderFormula(tex, display).then((r) => live && setResult(r));
    return () => {
      live = false;
    };
  }, [tex, display]);
  useEffect(() => {
    // KaTeX escapes its input and, with trust off, emits no links or scripts.
    if (host.current && result && "html" in result) host.current.innerHTML = result.html;
  }, [result]);
  if (result && "error" in result) return <DiagramError message={`Formula could not be shown: ${result.error}`} source={tex} />;
  const Tag = display ? "div" : "span";
  return <Tag className={display ? "formula display" : "formula"} ref={host as never}>{result ? null : <code>{tex}</code>}</Tag>;
});

// $$ … $$ on lines of their own, or a fenced block marked math, is a formula.
export function displayFormula(text: string): string | null {
  const m = /^\s*\$\$([\s\S]+?)\$\$\s*$/.exec(text);
  return m ? m[1].trim() : null;
}
const FORMULA_LANGS = new Set(["math", "latex", "katex", "tex"]);

export const PlanMarkdown = memo(function PlanMarkdown({ text, onOpenDiagram }: { text: string; onOpenDiagram?: () => void }) {
  const blocks = useMemo(() => parseBlocks(text), [text]);
  return (
    <div className="md plan-md">
      {blocks.map((b, i) => {
        switch (b.kind) {
          case "code":
            if (b.lang === "mermaid") return <MermaidDiagram key={i} source={b.text} />;
            if (FORMULA_LANGS.has(b.lang)) return <Formula key={i} tex={b.text} display />;
            if (b.lang === "arch" || b.lang === "arch-json")
              return (
                <div key={i} className="arch-block">
                  <span className="muted small">Architecture diagram</span>
                  {onOpenDiagram && <button className="btn btn-ghost small" onClick={onOpenDiagram}>Open in Plan</button>}
                </div>
              );
            return <pre key={i}><code>{b.text}</code></pre>;
          case "heading":
            return <p key={i} className={`md-h md-h${b.level}`}>{inline(b.text)}</p>;
          case "list": {
            const items = b.items.map((t, j) => <li key={j}>{inline(t)}</li>);
            return b.ordered ? <ol key={i}>{items}</ol> : <ul key={i}>{items}</ul>;
          }
          case "quote":
            return <blockquote key={i}>{inline(b.text)}</blockquote>;
          case "para": {
            const tex = displayFormula(b.text);
            return tex !== null ? <Formula key={i} tex={tex} display /> : <p key={i}>{inline(b.text)}</p>;
          }
        }
      })}
    </div>
  );
});

function statusText(v: NodeView | undefined): string | null {
  if (!v?.status) return null;
  return v.status === "unknown" ? `${STATUS_LABEL.unknown} “${v.rawStatus}”` : STATUS_LABEL[v.status];
}

function NodeChip({ v }: { v: NodeView | undefined }) {
  const text = statusText(v);
  return (
    <>
      {text && <span className={`node-status ${v!.status}`}>{text}</span>}
      {v?.focused && <span className="node-status focus">Active now</span>}
      {v?.note && <span className="muted small"> {v.note}</span>}
    </>
  );
}

function ArchGraph({ doc, merged, onSelect }: { doc: ArchDoc; merged: MergedOverlay; onSelect: (id: string) => void }) {
  const host = useRef<HTMLDivElement>(null);
  const dark = useDark();
  const select = useRef(onSelect);
  useEffect(() => {
    select.current = onSelect;
  }, [onSelect]);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    if (!host.current) return;
    let live = true;
    let destroy: (() => void) | null = null;
    drawArch(host.current, doc, merged, (id) => select.current(id)).then(({ cy }) => {
      if (live) destroy = () => cy.destroy();
      else cy.destroy();
    }, (e) => live && setError(e instanceof Error ? e.message : String(e)));
    return () => {
      live = false;
      destroy?.();
    };
  }, [doc, merged, dark]);
  if (error) return <p className="muted small">The graph could not be drawn ({error}); the layers are listed below.</p>;
  return <div className="arch-graph" ref={host} aria-hidden />;
}

export function ArchDiagram({ source, overlay, selected, onSelect }: {
  source: string; overlay: unknown; selected?: string | null; onSelect?: (id: string) => void;
}) {
  const parsed = useMemo(() => parseArchDoc(source), [source]);
  const merged = useMemo(() => (parsed.ok ? mergeOverlay(parsed.doc, overlay) : null), [parsed, overlay]);
  if (!parsed.ok || !merged) return <DiagramError message={ARCH_ERROR_PREFIX + (parsed.ok ? "" : parsed.error)} source={source} />;
  const doc = parsed.doc;
  const stale = staleNote(merged.stale);
  const pick = (id: string) => onSelect?.(id);
  const nodeButton = (id: string, label: string, detail?: string) => (
    <button className={selected === id ? "node-btn selected" : "node-btn"} aria-pressed={selected === id} title={detail} onClick={() => pick(id)}>{label}</button>
  );
  return (
    <div className="arch">
      {doc.title && <h3 className="arch-title">{doc.title}</h3>}
      {stale && <p className="list-note" role="note">{stale}</p>}
      <ArchGraph doc={doc} merged={merged} onSelect={pick} />
      <div className={doc.kind === "grid" ? "arch-layers grid" : "arch-layers"}>
        {doc.layers.map((layer) => (
          <section key={layer.id} className="arch-layer" aria-label={`layer ${layer.title}`}>
            <div className="arch-layer-head">{nodeButton(layer.id, layer.title, layer.detail)} <NodeChip v={merged.nodes.get(layer.id)} /></div>
            {layer.detail && <p className="muted small">{layer.detail}</p>}
            <ul className="arch-items">
              {layer.items.map((item) => (
                <li key={item.id}>{nodeButton(item.id, item.label, item.detail)} <NodeChip v={merged.nodes.get(item.id)} /></li>
              ))}
            </ul>
          </section>
        ))}
      </div>
      {doc.flows.length > 0 && (
        <section className="arch-flows" aria-label="Data flow">
          <h4>Data flow</h4>
          <ul>{doc.flows.map((f, i) => <li key={i}>{f.from} → {f.to}{f.label ? <span className="muted"> {f.label}</span> : null}</li>)}</ul>
        </section>
      )}
    </div>
  );
}
