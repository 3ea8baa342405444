// A fenced block: a Mermaid diagram, a formula, an architecture diagram's
// placeholder in a plan, or code with its language, colours and a Copy button.

import { memo, useMemo } from "react";
import { CopyButton } from "../ui/CopyButton";
import { Formula, MermaidDiagram, moreText } from "./diagrams";
import { highlight } from "./highlight";

const FORMULA_LANGS = new Set(["math", "latex", "katex", "tex"]);

// Each block's Copy is told from the others in a message by its language and first line.
const FIRST_WORDS = 6;
function copyCodeName(lang: string, text: string): string {
  // The first line with something on it, without splitting a block that may be a megabyte long.
  const line = /\S[^\n]*/.exec(text)?.[0] ?? "";
  const words = line.trim().split(/\s+/).filter(Boolean);
  const first = words.slice(0, FIRST_WORDS).join(" ") + (words.length > FIRST_WORDS ? "…" : "");
  return ["Copy code", [lang, first].filter(Boolean).join(", ")].filter(Boolean).join(": ");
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
        <CopyButton
          text={text}
          name={copyCodeName(lang, text)}
          shown="Copy"
          failed="Couldn't copy"
          className="btn btn-ghost small md-copy"
        />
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
