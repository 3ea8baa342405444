// Text shown as written: paragraphs at blank lines, line breaks kept, mention
// tokens drawn by the caller. Used while the markdown renderer loads and for
// text past the renderer's bounds.

import { Fragment, type ReactNode } from "react";
import { MENTION } from "./plugins";

export type Mention = (id: string) => ReactNode;

export function withMentions(text: string, mention?: Mention): ReactNode {
  if (!mention || !text.includes("@[[")) return text;
  const out: ReactNode[] = [];
  let last = 0;
  for (const m of text.matchAll(MENTION)) {
    if (m.index > last) out.push(text.slice(last, m.index));
    out.push(<Fragment key={m.index}>{mention(m[1])}</Fragment>);
    last = m.index + m[0].length;
  }
  if (last < text.length) out.push(text.slice(last));
  return out;
}

// Past this many paragraphs the rest is one block: a page of elements per
// blank line would cost more than the text is worth.
const MAX_PARAGRAPHS = 200;

export function PlainText({ text, mention }: { text: string; mention?: Mention }) {
  const parts = text.split(/\n[ \t]*\n/, MAX_PARAGRAPHS);
  if (parts.length === MAX_PARAGRAPHS) {
    let at = 0;
    for (const p of parts.slice(0, -1)) at = text.indexOf(p, at) + p.length;
    parts[parts.length - 1] = text.slice(at).replace(/^\s+/, "");
  }
  return (
    <>
      {parts.map((p, i) =>
        p.trim() ? (
          <p key={i} className="md-plain" dir="auto">
            {withMentions(p, mention)}
          </p>
        ) : null,
      )}
    </>
  );
}
