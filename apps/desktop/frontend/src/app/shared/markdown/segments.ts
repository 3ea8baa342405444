// Cuts markdown into the parts the renderer handles separately: fenced code
// blocks at the left margin (read here, never by the markdown parser), runs of
// markdown small and plain enough to parse quickly, and plain text for the
// rest. The parser's time grows faster than linearly with nesting, unmatched
// delimiters and list length, so what it gets is bounded here first; text past
// a bound still shows, unformatted.

export type Segment =
  | { kind: "code"; lang: string; text: string; coloured: boolean; shown?: number }
  | { kind: "markdown"; text: string }
  | { kind: "plain"; text: string }
  | { kind: "more"; count: number };

export const LIMITS = {
  // Markdown (outside fenced code) formatted per document; the rest shows as plain text.
  total: 32_000,
  // Whole blocks are parsed together up to this length; a longer block is
  // parsed alone, and cut at line ends past the block limit.
  run: 4_000,
  block: 16_000,
  // Containers (quotes, list items) opened on one line.
  depth: 16,
  // Emphasis, strike, link, code and math delimiters in one run, and in a document.
  marks: 1_000,
  totalMarks: 8_000,
  // Table cell separators in one run.
  cells: 3_000,
  // List items in one run.
  items: 400,
  // Parts (runs and fenced blocks) per document; the rest shows as plain text.
  parts: 200,
  // Fenced code coloured per document; later blocks show uncoloured.
  coloured: 200_000,
  // Characters laid out per document: laying out a megabyte stalls the page
  // for seconds. The rest is counted, not shown (Copy still takes all of it).
  shown: 200_000,
};

const FENCE = /^(`{3,}|~{3,})(.*)$/;
const ITEM = /^[\s>]*(?:[-*+]|\d{1,9}[.)])[ \t]/;

// Containers a line opens: quote markers and list markers, with every two
// columns of indentation before a list marker counted as one level.
export function lineDepth(line: string): number {
  let depth = 0;
  let i = 0;
  for (;;) {
    const start = i;
    while (line[i] === " " || line[i] === "\t") i++;
    const c = line[i];
    if (c === ">") {
      depth++;
      i++;
      continue;
    }
    let marker = 0;
    if ((c === "-" || c === "*" || c === "+") && (line[i + 1] === " " || line[i + 1] === "\t")) marker = 1;
    else {
      let j = i;
      while (j - i < 9 && line[j] >= "0" && line[j] <= "9") j++;
      if (j > i && (line[j] === "." || line[j] === ")") && (line[j + 1] === " " || line[j + 1] === "\t"))
        marker = j - i + 1;
    }
    if (!marker) return depth;
    depth += 1 + (i - start) / 2;
    i += marker + 1;
  }
}

type Counts = { depth: number; marks: number; cells: number; items: number };

function measure(text: string): Counts {
  const counts: Counts = { depth: 0, marks: 0, cells: 0, items: 0 };
  let lineStart = 0;
  for (let i = 0; i <= text.length; i++) {
    const c = text.charCodeAt(i);
    if (i === text.length || c === 10) {
      const line = text.slice(lineStart, Math.min(i, lineStart + 4096));
      const d = lineDepth(line);
      if (d > counts.depth) counts.depth = d;
      if (ITEM.test(line)) counts.items++;
      lineStart = i + 1;
    } else if (c === 42 || c === 95 || c === 126 || c === 91 || c === 93 || c === 96 || c === 36)
      counts.marks++; // * _ ~ [ ] ` $
    else if (c === 124) counts.cells++; // |
  }
  return counts;
}

function tooHard(c: Counts): boolean {
  return c.depth > LIMITS.depth || c.marks > LIMITS.marks || c.cells > LIMITS.cells || c.items > LIMITS.items;
}

// Markdown between two places where nothing open can continue (a blank line
// followed by a line at the left margin) parses the same alone, so text is
// parsed in runs of whole blocks. A block too long for one run is cut at line
// ends.
function runs(text: string): string[] {
  const blocks: string[] = [];
  let start = 0;
  for (const m of text.matchAll(/\n[ \t]*\n(?=\S)/g)) {
    blocks.push(text.slice(start, m.index + m[0].length));
    start = m.index + m[0].length;
  }
  blocks.push(text.slice(start));
  const out: string[] = [];
  let run = "";
  for (let block of blocks) {
    if (run && run.length + block.length > LIMITS.run) {
      out.push(run);
      run = "";
    }
    while (block.length > LIMITS.block) {
      const end = block.lastIndexOf("\n", LIMITS.block);
      const cut = end > 0 ? end + 1 : LIMITS.block;
      out.push(block.slice(0, cut));
      block = block.slice(cut);
    }
    run += block;
  }
  if (run) out.push(run);
  return out;
}

export function segments(source: string): Segment[] {
  return shownPart(parts(source));
}

// The segments that fit the characters shown, the last one cut, and a count
// of what is left out.
function shownPart(all: Segment[]): Segment[] {
  let room = LIMITS.shown;
  let more = 0;
  const out: Segment[] = [];
  for (const seg of all) {
    if (seg.kind === "more") continue;
    const length = seg.text.length;
    if (length <= room) {
      out.push(seg);
      room -= length;
    } else if (room > 0) {
      if (seg.kind === "code") out.push({ ...seg, shown: room });
      else out.push({ kind: "plain", text: seg.text.slice(0, room) });
      more += length - room;
      room = 0;
    } else more += length;
  }
  if (more) out.push({ kind: "more", count: more });
  return out;
}

function parts(source: string): Segment[] {
  const out: Segment[] = [];
  let budget = LIMITS.total;
  let marks = LIMITS.totalMarks;
  let colour = LIMITS.coloured;
  const rest = (from: number) => {
    const text = source.slice(from);
    if (text.trim()) out.push({ kind: "plain", text });
  };
  // The markdown between two offsets; false when the rest of the text is to
  // show as plain text, which has then been added.
  const markdown = (from: number, to: number): boolean => {
    let at = from;
    for (const piece of runs(source.slice(from, to))) {
      const counts = measure(piece);
      if (out.length >= LIMITS.parts || piece.length > budget || counts.marks > marks) {
        rest(at);
        return false;
      }
      if (piece.trim()) {
        if (tooHard(counts)) out.push({ kind: "plain", text: piece });
        else {
          budget -= piece.length;
          marks -= counts.marks;
          out.push({ kind: "markdown", text: piece });
        }
      }
      at += piece.length;
    }
    return true;
  };
  const lineEnd = (at: number) => {
    const nl = source.indexOf("\n", at);
    return nl < 0 ? source.length : nl;
  };
  let runStart = 0;
  for (let pos = 0; pos < source.length;) {
    const end = lineEnd(pos);
    const open = FENCE.exec(source.slice(pos, end).replace(/\r$/, ""));
    if (!open || (open[1][0] === "`" && open[2].includes("`"))) {
      pos = end + 1;
      continue;
    }
    if (!markdown(runStart, pos)) return out;
    if (out.length >= LIMITS.parts) {
      rest(pos);
      return out;
    }
    const fence = open[1];
    const close = new RegExp(`^ {0,3}${fence[0] === "`" ? "`" : "~"}{${fence.length},}[ \\t]*\\r?$`);
    const bodyStart = Math.min(end + 1, source.length);
    let bodyEnd = source.length;
    let after = source.length;
    for (let at = bodyStart; at < source.length;) {
      const e = lineEnd(at);
      if (close.test(source.slice(at, e))) {
        bodyEnd = at;
        after = e + 1;
        break;
      }
      at = e + 1;
    }
    const text = source
      .slice(bodyStart, bodyEnd)
      .replace(/\r(?=\n|$)/g, "")
      .replace(/\n$/, "");
    const coloured = text.length <= colour;
    if (coloured) colour -= text.length;
    out.push({ kind: "code", lang: open[2].trim().split(/\s+/)[0] ?? "", text, coloured });
    pos = runStart = after;
  }
  markdown(runStart, source.length);
  return out;
}
