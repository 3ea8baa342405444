// The Documentation section: the user guide shipped with the app, its
// outline following the reading position, and search.

import { useMemo, useRef, useState } from "react";
import { Markdown } from "../shared/markdown/Markdown";
import { docSections, searchDoc } from "./docModel";
import { USER_GUIDE } from "./userGuide";
import "./documentation.css";

export default function DocumentationScreen({ guide = USER_GUIDE }: { guide?: string }) {
  const doc = useMemo(() => docSections(guide), [guide]);
  const [query, setQuery] = useState("");
  const [current, setCurrent] = useState(doc.sections[0]?.id ?? "");
  const body = useRef<HTMLDivElement>(null);
  const matches = useMemo(() => searchDoc(doc.sections, query), [doc, query]);

  if (!guide.trim())
    return (
      <div className="screen">
        <p className="empty">The user guide is not available in this build.</p>
      </div>
    );

  // The reading position moves to the section, and so does the focus: the
  // keys that scroll (Page Down, the arrows) then scroll the guide.
  const go = (id: string) => {
    const section = document.getElementById(id);
    section?.scrollIntoView({ block: "start" });
    section?.focus({ preventScroll: true });
    setCurrent(id);
  };
  const onScroll = () => {
    const box = body.current;
    if (!box) return;
    const top = box.getBoundingClientRect().top + 24;
    let id = doc.sections[0]?.id ?? "";
    for (const s of doc.sections) {
      const el = document.getElementById(s.id);
      if (el && el.getBoundingClientRect().top <= top) id = s.id;
    }
    setCurrent(id);
  };

  return (
    <div className="docs">
      <aside className="docs-side" data-arrows=".docs-outline button, .docs-results button">
        <input
          className="input"
          type="search"
          placeholder="Search documentation…"
          aria-label="Search documentation"
          value={query}
          onChange={(e) => setQuery(e.target.value)}
        />
        {matches ? (
          matches.length ? (
            <ul role="list" className="docs-results">
              {matches.map((m) => (
                <li key={m.id}>
                  <button onClick={() => go(m.id)}>
                    <strong>{m.title}</strong>
                    <span className="muted">{m.excerpt}</span>
                  </button>
                </li>
              ))}
            </ul>
          ) : (
            <p className="muted">No matches for “{query.trim()}”</p>
          )
        ) : doc.sections.length ? (
          <nav aria-label="Guide sections">
            <ul role="list" className="docs-outline">
              {doc.sections.map((s) => (
                <li key={s.id}>
                  <button
                    className={s.id === current ? "active" : ""}
                    aria-current={s.id === current ? "location" : undefined}
                    onClick={() => go(s.id)}
                  >
                    {s.title}
                  </button>
                </li>
              ))}
            </ul>
          </nav>
        ) : (
          <p className="muted">No sections.</p>
        )}
      </aside>
      <div
        className="docs-body"
        ref={body}
        onScroll={onScroll}
        tabIndex={0}
        role="region"
        aria-label={doc.title || "User guide"}
      >
        <article className="screen">
          <h1>{doc.title}</h1>
          {doc.intro && <Markdown text={doc.intro} />}
          {doc.sections.map((s) => (
            <section key={s.id} id={s.id} tabIndex={-1} aria-label={s.title}>
              <h2>{s.title}</h2>
              <Markdown text={s.body} />
            </section>
          ))}
        </article>
      </div>
    </div>
  );
}
