// A small markdown reader for message text from people and agents. The text is
// untrusted: it becomes React elements only (no raw HTML), and links are live
// only for http and https, opened outside the window by the shell.

import { Fragment, memo, type ReactNode } from "react";

type Block =
  | { kind: "code"; lang: string; text: string }
  | { kind: "heading"; level: number; text: string }
  | { kind: "list"; ordered: boolean; items: string[] }
  | { kind: "quote"; text: string }
  | { kind: "para"; text: string };

export function parseBlocks(source: string): Block[] {
  const lines = source.split("\n");
  const blocks: Block[] = [];
  let para: string[] = [];
  const flush = () => {
    if (para.length) blocks.push({ kind: "para", text: para.join("\n") });
    para = [];
  };
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    const fence = /^\s*(```|~~~)\s*([\w+-]*)\s*$/.exec(line);
    if (fence) {
      flush();
      const body: string[] = [];
      for (i++; i < lines.length && !lines[i].trimStart().startsWith(fence[1]); i++) body.push(lines[i]);
      blocks.push({ kind: "code", lang: fence[2], text: body.join("\n") });
      continue;
    }
    const heading = /^(#{1,6})\s+(.*)$/.exec(line);
    if (heading) {
      flush();
      blocks.push({ kind: "heading", level: heading[1].length, text: heading[2] });
      continue;
    }
    const item = /^\s*(?:([-*+])|(\d+)[.)])\s+(.*)$/.exec(line);
    if (item) {
      flush();
      const ordered = !item[1];
      const last = blocks[blocks.length - 1];
      if (last?.kind === "list" && last.ordered === ordered) last.items.push(item[3]);
      else blocks.push({ kind: "list", ordered, items: [item[3]] });
      continue;
    }
    const quote = /^\s*>\s?(.*)$/.exec(line);
    if (quote) {
      flush();
      const last = blocks[blocks.length - 1];
      if (last?.kind === "quote") last.text += "\n" + quote[1];
      else blocks.push({ kind: "quote", text: quote[1] });
      continue;
    }
    if (!line.trim()) flush();
    else para.push(line);
  }
  flush();
  return blocks;
}

export function safeHref(url: string): string | null {
  try {
    const u = new URL(url);
    return u.protocol === "http:" || u.protocol === "https:" ? u.href : null;
  } catch {
    return null;
  }
}

// Inline marks; nesting is not followed, so deep nesting costs nothing. Link
// labels and targets hold no brackets and have a bounded length, so a run of
// unclosed brackets is read in linear time.
const INLINE = /`([^`\n]+)`|\*\*([^*\n]+)\*\*|(?<![\w*])\*([^*\n]+)\*(?!\w)|\[([^[\]\n]{0,500})\]\(([^()\s]{1,2048})\)|(https?:\/\/[^\s<>()]+[^\s<>().,;:!?'"])/g;

export function inline(text: string, mention?: (id: string) => ReactNode): ReactNode[] {
  const out: ReactNode[] = [];
  const pieces = mention ? text.split(/(@\[\[[^[\]\s]{1,256}\]\])/) : [text];
  pieces.forEach((piece, p) => {
    const token = mention && /^@\[\[([^[\]\s]{1,256})\]\]$/.exec(piece);
    if (token) {
      out.push(<Fragment key={`m${p}`}>{mention!(token[1])}</Fragment>);
      return;
    }
    let last = 0;
    for (const m of piece.matchAll(INLINE)) {
      if (m.index > last) out.push(piece.slice(last, m.index));
      const key = `${p}-${m.index}`;
      if (m[1] !== undefined) out.push(<code key={key}>{m[1]}</code>);
      else if (m[2] !== undefined) out.push(<strong key={key}>{m[2]}</strong>);
      else if (m[3] !== undefined) out.push(<em key={key}>{m[3]}</em>);
      else {
        const label = m[4] ?? m[6];
        const href = safeHref(m[5] ?? m[6]);
        out.push(href ? <a key={key} href={href} target="_blank" rel="noopener noreferrer">{label}</a> : <span key={key}>{m[0]}</span>);
      }
      last = m.index + m[0].length;
    }
    if (last < piece.length) out.push(piece.slice(last));
  });
  return out;
}

export const Markdown = memo(function Markdown({ text, mention }: { text: string; mention?: (id: string) => ReactNode }) {
  const blocks = parseBlocks(text);
  return (
    <div className="md">
      {blocks.map((b, i) => {
        switch (b.kind) {
          case "code":
            return <pre key={i}><code>{b.text}</code></pre>;
          case "heading":
            return <p key={i} className={`md-h md-h${b.level}`}>{inline(b.text, mention)}</p>;
          case "list": {
            const items = b.items.map((t, j) => <li key={j}>{inline(t, mention)}</li>);
            return b.ordered ? <ol key={i}>{items}</ol> : <ul key={i}>{items}</ul>;
          }
          case "quote":
            return <blockquote key={i}>{inline(b.text, mention)}</blockquote>;
          case "para":
            return <p key={i}>{inline(b.text, mention)}</p>;
        }
      })}
    </div>
  );
});
