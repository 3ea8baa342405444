// The markdown renderer proper, in a chunk of its own: GitHub-flavoured
// markdown with maths, mentions, fenced code and diagrams, over text cut into
// bounded parts first.

import type { Element, ElementContent } from "hast";
import { memo, useMemo, type JSX, type ReactNode } from "react";
import ReactMarkdown, { type Components, type ExtraProps } from "react-markdown";
import remarkBreaks from "remark-breaks";
import remarkGfm from "remark-gfm";
import remarkMath from "remark-math";
import type { PluggableList } from "unified";
import { api } from "../../../api";
import { CodeBlock } from "./CodeBlock";
import { Formula } from "./diagrams";
import { PlainText, type Mention } from "./PlainText";
import { rehypeDirection, rehypeTaskLabels, remarkMathShape, remarkMentions } from "./plugins";
import { moreText } from "./diagrams";
import { segments } from "./segments";

export { markdownPreview } from "./plainText";

// Only web and mail addresses are links; anything else shows as its text.
export function safeUrl(url: string): string {
  try {
    const u = new URL(url);
    return u.protocol === "http:" || u.protocol === "https:" || u.protocol === "mailto:" ? u.href : "";
  } catch {
    return "";
  }
}

function Link({ href, children }: { href?: string; children?: ReactNode }) {
  if (!href) return <span className="md-link-off">{children}</span>;
  return (
    <a
      href={href}
      title={href}
      rel="noopener noreferrer"
      onClick={(e) => {
        e.preventDefault();
        api.openInOrvo(href).catch(() => {});
      }}
    >
      {children}
    </a>
  );
}

function textOf(nodes: ElementContent[]): string {
  let out = "";
  for (const n of nodes) out += n.type === "text" ? n.value : n.type === "element" ? textOf(n.children) : "";
  return out;
}

function languageOf(node: Element): string {
  const cls = node.properties.className;
  const lang = (Array.isArray(cls) ? cls : []).map(String).find((c) => c.startsWith("language-"));
  return lang ? lang.slice("language-".length) : "";
}

const HEADERS_NAMED = 3;
function tableName(node: Element | undefined): string {
  const cells: string[] = [];
  const visit = (nodes: ElementContent[]) => {
    for (const n of nodes)
      if (n.type === "element" && cells.length <= HEADERS_NAMED) {
        if (n.tagName === "th") cells.push(textOf(n.children).replace(/\s+/g, " ").trim());
        else if (n.tagName !== "tbody") visit(n.children);
      }
  };
  visit(node?.children ?? []);
  const named = cells.filter(Boolean);
  if (!named.length) return "Table";
  return `Table: ${named.slice(0, HEADERS_NAMED).join(", ")}${cells.length > HEADERS_NAMED ? "…" : ""}`;
}

type Props<T extends keyof JSX.IntrinsicElements> = JSX.IntrinsicElements[T] & ExtraProps;

function components(mention: Mention | undefined, onOpenDiagram: (() => void) | undefined): Components {
  return {
    a: ({ href, children }: Props<"a">) => <Link href={href}>{children}</Link>,
    img: ({ src, alt }: Props<"img">) =>
      typeof src === "string" && src ? <Link href={src}>{alt || src}</Link> : <span>{alt}</span>,
    pre: ({ node }: Props<"pre">) => {
      const code = node?.children.find((c): c is Element => c.type === "element" && c.tagName === "code");
      if (!code) return null;
      return (
        <CodeBlock
          lang={languageOf(code)}
          text={textOf(code.children).replace(/\n$/, "")}
          onOpenDiagram={onOpenDiagram}
        />
      );
    },
    code: ({ node, children }: Props<"code">) =>
      node && languageOf(node) === "math" ? (
        <Formula tex={textOf(node.children)} display={false} />
      ) : (
        <code>{children}</code>
      ),
    table: ({ node, children }: Props<"table">) => (
      // Wider than its message, a table scrolls sideways: by the keyboard too, so it takes the
      // focus, and is named for the reader by its first headers.
      <div className="md-table" tabIndex={0} role="region" aria-label={tableName(node)}>
        <table>{children}</table>
      </div>
    ),
    "zel-mention": ({ node }: { node?: Element }) => {
      const id = String(node?.properties.dataId ?? "");
      return mention ? <>{mention(id)}</> : <>@{id}</>;
    },
  } as Components;
}

// "~" alone is "about" in running text, not a strike; a line break in a
// paragraph is kept, as people type it in a chat.
const REMARK: PluggableList = [[remarkGfm, { singleTilde: false }], remarkMath, remarkMathShape, remarkBreaks];
const REMARK_MENTIONS: PluggableList = [...REMARK, remarkMentions];
const REHYPE: PluggableList = [rehypeDirection, rehypeTaskLabels];

const Run = memo(function Run({
  text,
  mention,
  onOpenDiagram,
}: {
  text: string;
  mention?: Mention;
  onOpenDiagram?: () => void;
}) {
  const parts = useMemo(() => components(mention, onOpenDiagram), [mention, onOpenDiagram]);
  return (
    <ReactMarkdown
      remarkPlugins={mention ? REMARK_MENTIONS : REMARK}
      rehypePlugins={REHYPE}
      components={parts}
      urlTransform={safeUrl}
    >
      {text}
    </ReactMarkdown>
  );
});

export function MarkdownBody({
  text,
  mention,
  onOpenDiagram,
}: {
  text: string;
  mention?: Mention;
  onOpenDiagram?: () => void;
}) {
  const parts = useMemo(() => segments(text), [text]);
  return (
    <>
      {parts.map((p, i) => {
        switch (p.kind) {
          case "code":
            return (
              <CodeBlock
                key={i}
                lang={p.lang}
                text={p.text}
                shown={p.shown}
                coloured={p.coloured}
                onOpenDiagram={onOpenDiagram}
              />
            );
          case "plain":
            return <PlainText key={i} text={p.text} mention={mention} />;
          case "markdown":
            return <Run key={i} text={p.text} mention={mention} onOpenDiagram={onOpenDiagram} />;
          case "more":
            return (
              <p key={i} className="muted small">
                {moreText(p.count)}
              </p>
            );
        }
      })}
    </>
  );
}
