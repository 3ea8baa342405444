// Mermaid diagrams and KaTeX formulas drawn from markdown, each library loaded
// on first use. Whatever fails to draw shows its source and the reason in its
// place.

import { memo, useEffect, useRef, useState } from "react";
import { useStore } from "../../../store";
import { themeStore } from "../../../theme";
import "./markdown.css";
import { formatInteger } from "../format/format";
import { renderFormula, renderMermaid, type DiagramResult, type FormulaResult } from "./renderers";

// Long sources are cut for display; the message says how much is left out.
const SHOWN_SOURCE = 20_000;

export const moreText = (count: number) => `${formatInteger(count)} more characters not shown`;

export function DiagramError({ message, source }: { message: string; source: string }) {
  const cut = source.length > SHOWN_SOURCE;
  return (
    <div className="diagram-error" role="alert">
      <p className="alert">{message}</p>
      <pre className="diagram-source">
        <code>{cut ? source.slice(0, SHOWN_SOURCE) : source}</code>
      </pre>
      {cut && <p className="muted small">{moreText(source.length - SHOWN_SOURCE)}</p>}
    </div>
  );
}

export const useDark = () => useStore(themeStore, (s) => s.applied === "dark");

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
  if (!result)
    return (
      <div className="diagram loading muted" aria-busy="true">
        Drawing diagram…
      </div>
    );
  if ("error" in result)
    return <DiagramError message={`Diagram could not be drawn: ${result.error}`} source={source} />;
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
  if (result && "error" in result) {
    // Inside a line of text the source stays in place; the reason is on hover.
    if (!display)
      return (
        <code className="formula-error" title={`Formula could not be shown: ${result.error}`}>
          {tex}
        </code>
      );
    return <DiagramError message={`Formula could not be shown: ${result.error}`} source={tex} />;
  }
  const Tag = display ? "div" : "span";
  return (
    <Tag className={display ? "formula display" : "formula"} ref={host as never}>
      {result ? null : <code>{tex}</code>}
    </Tag>
  );
});
