// Sections of a markdown guide and the search over them.

export interface DocSection {
  id: string;
  title: string;
  body: string;
}

// Splits at level-2 headings; the text before the first one belongs to the title section.
export function docSections(markdown: string): { title: string; intro: string; sections: DocSection[] } {
  const lines = markdown.split("\n");
  let title = "";
  const intro: string[] = [];
  const sections: DocSection[] = [];
  let fence = false;
  for (const line of lines) {
    if (/^\s*(```|~~~)/.test(line)) fence = !fence;
    const h1 = !fence && /^#\s+(.*)$/.exec(line);
    const h2 = !fence && /^##\s+(.*)$/.exec(line);
    if (h1 && !title && !sections.length) title = h1[1].trim();
    else if (h2) sections.push({ id: `doc-${sections.length}-${slug(h2[1])}`, title: h2[1].trim(), body: "" });
    else if (sections.length) sections[sections.length - 1].body += `${line}\n`;
    else intro.push(line);
  }
  return { title, intro: intro.join("\n").trim(), sections };
}

function slug(text: string): string {
  return text
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-|-$/g, "");
}

export interface DocMatch {
  id: string;
  title: string;
  excerpt: string;
}

const plain = (md: string) =>
  md
    .replace(/[`*_#>[\]]|\(https?:[^)]*\)/g, "")
    .replace(/\s+/g, " ")
    .trim();

// At least two characters; a heading match ranks before a body match.
export function searchDoc(sections: DocSection[], query: string, radius = 60): DocMatch[] | null {
  const q = query.trim().toLowerCase();
  if (q.length < 2) return null;
  const heads: DocMatch[] = [];
  const bodies: DocMatch[] = [];
  for (const s of sections) {
    const text = plain(s.body);
    const at = text.toLowerCase().indexOf(q);
    const inTitle = s.title.toLowerCase().includes(q);
    if (!inTitle && at < 0) continue;
    const start = Math.max(0, at - radius);
    const excerpt =
      at < 0
        ? text.slice(0, radius * 2)
        : `${start > 0 ? "…" : ""}${text.slice(start, at + q.length + radius)}${at + q.length + radius < text.length ? "…" : ""}`;
    (inTitle ? heads : bodies).push({ id: s.id, title: s.title, excerpt });
  }
  return [...heads, ...bodies];
}
