// A fenced block: a Mermaid diagram, a formula, an architecture diagram's
// placeholder in a plan, or code with its language, colours and a Copy button.

import { memo, useEffect, useMemo, useState } from "react";
import { Formula, MermaidDiagram, moreText } from "./diagrams";
import { highlight } from "./highlight";

const FORMULA_LANGS = new Set(["math", "latex", "katex", "tex"]);

function CopyButton({ text }: { text: string }) {
  const [state, setState] = useState<"idle" | "copied" | "failed">("idle");
  useEffect(() => {
    if (state === "idle") return;
    const t = setTimeout(() => setState("idle"), 1500);
    return () => clearTimeout(t);
  }, [state]);
  const copy = () => {
    const done = navigator.clipboard?.writeText(text);
    if (!done) return setState("failed");
    done.then(
      () => setState("copied"),
      () => setState("failed"),
    );
  };
  return (
    <button type="button" className="btn btn-ghost small md-copy" aria-label="Copy code" onClick={copy}>
      {state === "copied" ? "Copied" : state === "failed" ? "Couldn't copy" : "Copy"}
    </button>
  );
}

const Code = memo(function Code({
  lang,
  text,
  shown,
  colour,
}: {
  lang: string;
  text: string;
  shown?: number;
  colour: boolean;
}) {
  const cut = shown !== undefined && shown < text.length;
  const coloured = useMemo(() => (colour && !cut ? highlight(lang, text) : null), [lang, text, colour, cut]);
  return (
    <figure className="md-code" dir="ltr">
      <figcaption className="md-code-head">
        <span className="md-code-lang">{lang || "text"}</span>
        <CopyButton text={text} />
      </figcaption>
      <pre>
        <code className={coloured ? "hljs" : undefined}>{coloured ?? (cut ? text.slice(0, shown) : text)}</code>
      </pre>
      {cut && <p className="muted small md-code-more">{moreText(text.length - shown)}</p>}
    </figure>
  );
});

export function CodeBlock({
  lang,
  text,
  shown,
  coloured = true,
  onOpenDiagram,
}: {
  lang: string;
  text: string;
  shown?: number;
  coloured?: boolean;
  onOpenDiagram?: () => void;
}) {
  const key = lang.toLowerCase();
  if (key === "mermaid") return <MermaidDiagram source={text} />;
  if (FORMULA_LANGS.has(key)) return <Formula tex={text} display />;
  if (onOpenDiagram && (key === "arch" || key === "arch-json"))
    return (
      <div className="arch-block">
        <span className="muted small">Architecture diagram</span>
        <button className="btn btn-ghost small" onClick={onOpenDiagram}>
          Open in Plan
        </button>
      </div>
    );
  return <Code lang={lang} text={text} shown={shown} colour={coloured} />;
}
