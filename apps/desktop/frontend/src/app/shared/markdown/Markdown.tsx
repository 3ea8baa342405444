// The one markdown renderer of the page: messages, plans, the user guide and
// release notes. The text is untrusted: it becomes React elements only (raw
// HTML shows as text), and links open outside the window through the shell,
// for web and mail addresses only. The parser and highlighter load on first
// use; until then the text shows as written.

import { memo, useEffect, useState } from "react";
import "./markdown.css";
import { PlainText, type Mention } from "./PlainText";
import { previewText } from "../rooms/messageText";

type Body = typeof import("./MarkdownBody");
let body: Body | null = null;
let loading: Promise<Body> | null = null;

export function loadMarkdown(): Promise<Body> {
  loading ??= import("./MarkdownBody").then(
    (m) => (body = m),
    (e) => {
      loading = null;
      throw e;
    },
  );
  return loading;
}

export type MarkdownProps = {
  text: string;
  mention?: Mention;
  // Plans: a fenced architecture diagram offers to open the diagram view.
  onOpenDiagram?: () => void;
  className?: string;
};

// Draws again once the renderer's chunk has loaded.
function useMarkdownLoaded(): Body | null {
  const [, setLoaded] = useState(body !== null);
  useEffect(() => {
    if (body) return;
    let live = true;
    loadMarkdown().then(
      () => live && setLoaded(true),
      () => {},
    );
    return () => {
      live = false;
    };
  }, []);
  return body;
}

// A message's text on one line as it reads, without markdown's marks (as
// written, marks and all, until the parser has loaded).
export const plainPreview = (text: string): string => (body ? body.markdownPreview(text) : previewText(text));

export const MarkdownPreview = memo(function MarkdownPreview({ text }: { text: string }) {
  useMarkdownLoaded();
  return <>{plainPreview(text)}</>;
});

export const Markdown = memo(function Markdown({ text, mention, onOpenDiagram, className }: MarkdownProps) {
  const Body = useMarkdownLoaded()?.MarkdownBody;
  return (
    <div className={className ? `md ${className}` : "md"}>
      {Body ? (
        <Body text={text} mention={mention} onOpenDiagram={onOpenDiagram} />
      ) : (
        <PlainText text={text} mention={mention} />
      )}
    </div>
  );
});
