import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { installFakeShell } from "../../../test/fakeShell";
import { Markdown } from "./Markdown";
import { LIMITS, segments } from "./segments";
import { markdownPreview, PREVIEW_SOURCE } from "./plainText";
import {
  diagramTooLarge,
  loadMermaid,
  MAX_DIAGRAM_DEPTH,
  MAX_DIAGRAM_LABELS,
  MAX_DIAGRAM_NODES,
  MAX_DIAGRAM_SOURCE,
  renderMermaid,
  tooManyStatements,
} from "./renderers";
import { MermaidDiagram } from "./diagrams";
import { cpuMs } from "../../../test/cpuClock";

afterEach(cleanup);

const md = (text: string, mention?: (id: string) => React.ReactNode) =>
  render(<Markdown text={text} mention={mention} />).container;
const all = (root: Element, selector: string) => [...root.querySelectorAll(selector)];

const AGENT_REPLY = `## Summary

| File | Lines | Status |
|:-----|------:|:------:|
| a.ts | 120 | ~~old~~ |
| b.ts | 7 | ***new*** |

### Tasks
- [x] parse
- [ ] render

1. first
   1. inner one
   2. inner two
2. second

Then:

3. third
4. fourth

> quoted *text*

---

The cost is $x^2$ per item, prices $5 and $10 stay text.

$$\\sum_i t_i$$

\`\`\`ts
const answer: number = 42; // the answer
\`\`\`
`;

describe("the markdown renderer", () => {
  it("draws the constructs agents write", async () => {
    const root = md(AGENT_REPLY);
    expect(root.querySelector("h2")!.textContent).toBe("Summary");
    expect(root.querySelector("h3")!.textContent).toBe("Tasks");

    const cells = all(root, "table td").map((c) => c.textContent);
    expect(cells).toEqual(["a.ts", "120", "old", "b.ts", "7", "new"]);
    expect(all(root, "table th").map((c) => (c as HTMLElement).style.textAlign)).toEqual(["left", "right", "center"]);
    expect(root.querySelector("td del")!.textContent).toBe("old");
    expect(root.querySelector("td strong em, td em strong")!.textContent).toBe("new");

    const boxes = all(root, "li input[type=checkbox]") as HTMLInputElement[];
    expect(boxes.map((b) => [b.checked, b.disabled])).toEqual([
      [true, true],
      [false, true],
    ]);
    // Drawn without markers, the task list still says it is a list (WebKit takes one without for a block);
    // the wide table's wrapper is named by its headers.
    expect(all(root, "ul, ol").map((l) => l.getAttribute("role"))).toEqual(["list", null, null, null]);
    expect(root.querySelector(".md-table")!.getAttribute("role")).toBe("region");
    expect(screen.getByRole("region", { name: "Table: File, Lines, Status" }).tabIndex).toBe(0);

    const outer = root.querySelector("ol")!;
    expect(all(outer, ":scope > li > ol > li").map((l) => l.textContent)).toEqual(["inner one", "inner two"]);
    expect(all(outer, ":scope > li").length).toBe(2);
    // A list written from 3 keeps its numbers.
    expect(all(root, "ol")[2].getAttribute("start")).toBe("3");

    expect(root.querySelector("blockquote em")!.textContent).toBe("text");
    expect(root.querySelector("hr")).toBeTruthy();
    expect(root.textContent).toContain("prices $5 and $10 stay text.");

    const code = root.querySelector(".md-code")!;
    expect(code.querySelector(".md-code-lang")!.textContent).toBe("ts");
    expect(code.querySelector("code.hljs .hljs-keyword")!.textContent).toBe("const");
    expect(code.querySelector("code")!.textContent).toBe("const answer: number = 42; // the answer");

    for (const el of all(root, "p, li, h2, h3, td, th, blockquote")) expect(el.getAttribute("dir")).toBe("auto");
    expect(root.querySelector(".md-code")!.getAttribute("dir")).toBe("ltr");

    // Inline and display formulas are typeset once the formula library has loaded.
    await waitFor(() => expect(root.querySelector("span.formula .katex")).toBeTruthy());
    await waitFor(() => expect(root.querySelector("div.formula.display .katex-display")).toBeTruthy(), {
      timeout: 10_000,
    });
  });

  it("gives a list the direction of its items, so a right-to-left list keeps its bullets on its own side", () => {
    const { container } = render(
      <Markdown
        text={
          "Summary\n\n- ✅ Linux package\n\n* حزمة لينكس جاهزة\n* قيد العمل\n\n1. 🚀\n\n- **עברית** loose\n\n  more"
        }
      />,
    );
    expect([...container.querySelectorAll("ul, ol")].map((l) => l.getAttribute("dir"))).toEqual([
      "ltr",
      "rtl",
      "auto",
      "rtl",
    ]);
  });

  it("names each task box by its own task for a screen reader", () => {
    const root = md(
      "- [x] ship **the** build\n  - [ ] sub step\n- [ ] write `notes`\n\n1. [ ] loose one\n\n2. [x] loose two\n",
    );
    const boxes = screen.getAllByRole("checkbox") as HTMLInputElement[];
    const named = (b: HTMLInputElement) => b.labels?.[0]?.textContent?.replace(/\s+/g, " ").trim();
    expect(boxes.map((b) => [named(b), b.checked])).toEqual([
      ["ship the build", true],
      ["sub step", false],
      ["write notes", false],
      ["loose one", false],
      ["loose two", true],
    ]);
    expect(screen.getByRole("checkbox", { name: "loose two" })).toBe(boxes[4]);
    // Named by the label it sits in, once: no name of its own beside its text.
    expect(root.querySelectorAll("input[aria-label]").length).toBe(0);
    expect(boxes.every((b) => b.labels?.length === 1 && b.parentElement === b.labels[0])).toBe(true);
  });

  it("copies a code block's text exactly, each Copy named by its block for good, and says it copied", async () => {
    const writeText = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    const root = md(
      "```python\nprint('<b>')\n\tx = 1\n```\n\n```\n\nmake all\n```\n\n```sh\nnpm ci && npm run build --workspaces\n```",
    );
    const names = screen.getAllByRole("button").map((b) => b.getAttribute("aria-label"));
    expect(names).toEqual([
      "Copy code: python, print('<b>')",
      "Copy code: make all",
      "Copy code: sh, npm ci && npm run build…",
    ]);
    const first = screen.getByRole("button", { name: names[0]! });
    await act(async () => fireEvent.click(first));
    expect(writeText).toHaveBeenCalledWith("print('<b>')\n\tx = 1");
    // Shown on the button, said in a region of its own; the button keeps its name.
    expect(first.textContent).toBe("Copied");
    expect(first.getAttribute("aria-label")).toBe(names[0]);
    await waitFor(() =>
      expect([...root.querySelectorAll("[role=status]")].map((r) => r.textContent)).toContain("Copied"),
    );
  });

  it("sends a mermaid block to the diagram renderer and an unknown language to plain code", () => {
    const root = md("```mermaid\nflowchart LR\n  a --> b\n```\n\n```brainfuck\n+++.\n```");
    expect(root.querySelector(".diagram, .diagram-error")).toBeTruthy();
    expect(root.textContent).not.toContain("flowchart LR");
    const code = all(root, ".md-code");
    expect(code.length).toBe(1);
    expect(code[0].querySelector(".md-code-lang")!.textContent).toBe("brainfuck");
    expect(code[0].querySelector("code")!.className).toBe("");
  });

  it("draws mention tokens through the caller, except inside code", () => {
    const root = md("hi @[[u-ada]], see `@[[u-bob]]`\n\n- ask @[[u-bob]]", (id) => (
      <b className="mention">@{id.toUpperCase()}</b>
    ));
    expect(all(root, ".mention").map((m) => m.textContent)).toEqual(["@U-ADA", "@U-BOB"]);
    expect(root.querySelector("code")!.textContent).toBe("@[[u-bob]]");
  });
});

describe("links and raw HTML", () => {
  it("opens web and mail links through the shell and leaves every other scheme as text", () => {
    const shell = installFakeShell();
    shell.answer("open_in_orvo", null);
    const root = md(
      "[docs](https://example.com/a?b=1) www.example.org mail@example.com [bad](javascript:alert(1)) " +
        "[file](file:///etc/passwd) [rel](./x.md) [data](data:text/html,hi) ![logo](https://example.com/l.png)",
    );
    const links = all(root, "a") as HTMLAnchorElement[];
    expect(links.map((a) => [a.textContent, a.getAttribute("href")])).toEqual([
      ["docs", "https://example.com/a?b=1"],
      ["www.example.org", "http://www.example.org/"],
      ["mail@example.com", "mailto:mail@example.com"],
      ["logo", "https://example.com/l.png"],
    ]);
    for (const word of ["bad", "file", "rel", "data"]) expect(root.textContent).toContain(word);
    expect(root.querySelector("img")).toBeNull();
    fireEvent.click(links[0]);
    expect(shell.calls).toEqual([{ command: "open_in_orvo", args: { url: "https://example.com/a?b=1" } }]);
  });

  it("shows raw HTML as text", () => {
    const html =
      '<img src=x onerror="alert(1)"><script>alert(2)</script>\n\n<b>bold</b> <iframe src="https://x"></iframe>';
    const root = md(html);
    expect(root.querySelector("img, script, b, iframe")).toBeNull();
    expect(root.textContent).toContain("<script>alert(2)</script>");
    expect(root.textContent).toContain("<b>bold</b>");
  });
});

// Each hostile message renders within this much computing (jsdom;
// the parser gets at most LIMITS of work, the rest shows as plain text).
const HOSTILE_BOUND_MS = 5_000;

describe("hostile messages", () => {
  const cases: [string, string][] = [
    ["a megabyte of asterisks", "*".repeat(1_000_000)],
    ["a megabyte of unmatched closers", "a* ".repeat(350_000)],
    ["a megabyte of unclosed links", "[a](".repeat(250_000)],
    [
      "10,000 table cells",
      "|" + "h|".repeat(10) + "\n|" + "-|".repeat(10) + "\n" + ("|" + "c|".repeat(10) + "\n").repeat(1_000),
    ],
    [
      "5,000 nested quotes and lists",
      "> ".repeat(5_000) +
        "x\n" +
        "- ".repeat(5_000) +
        "y\n" +
        Array.from({ length: 300 }, (_, i) => " ".repeat(i * 2) + "- z").join("\n"),
    ],
    ["3,000 items of a nested list", "1. item\n   - sub\n".repeat(3_000)],
    ["a megabyte fenced block", "```ts\n" + "let x = 1;\n".repeat(100_000) + "```"],
    ["300 paragraphs of unmatched closers", ("a* ".repeat(330) + "\n\n").repeat(300)],
  ];
  it.each(cases)("%s", (_name, text) => {
    const started = cpuMs();
    const root = md(text);
    const took = cpuMs() - started;
    expect(took).toBeLessThan(HOSTILE_BOUND_MS);
    // Nothing is lost: what is not formatted shows as text, and what is past
    // the characters laid out is counted.
    const shown = root.textContent!.replace(/\s/g, "").length;
    if (text.length > LIMITS.shown) expect(root.textContent).toMatch(/[\d,]+ more characters not shown$/);
    else expect(shown).toBeGreaterThan(text.replace(/[\s*_`|>[\]()#-]/g, "").length * 0.9);
  });

  it("hands the parser bounded runs and shows what is past the bounds as plain text", () => {
    const kinds = (text: string) => segments(text).map((s) => s.kind);
    expect(kinds("# Title\n\ntext\n\n```js\nx\n```\nmore")).toEqual(["markdown", "code", "markdown"]);
    // Past the part limit the rest is one plain block.
    expect(kinds("```\nx\n```\n".repeat(LIMITS.parts + 50))).toEqual([...Array(LIMITS.parts).fill("code"), "plain"]);
    expect(kinds("- ".repeat(LIMITS.depth) + "x")).toEqual(["markdown"]);
    expect(kinds("- ".repeat(LIMITS.depth + 1) + "x")).toEqual(["plain"]);
    expect(kinds("*".repeat(LIMITS.marks + 1))).toEqual(["plain"]);
    expect(kinds("|".repeat(LIMITS.cells + 1))).toEqual(["plain"]);
    expect(kinds("- a\n".repeat(LIMITS.items + 1))).toEqual(["plain"]);
    // Long text is parsed in runs of whole paragraphs; past the total it is plain.
    const para = "word ".repeat(100) + "\n\n";
    const source = para.repeat(Math.ceil((LIMITS.total * 1.5) / para.length));
    const long = segments(source);
    const parsed = long.filter((p) => p.kind === "markdown");
    expect(parsed.every((p) => p.text.length <= LIMITS.run && p.text.endsWith("word \n\n"))).toBe(true);
    expect(parsed.reduce((n, p) => n + p.text.length, 0)).toBeGreaterThan(LIMITS.total - LIMITS.run);
    expect(long.at(-1)!.kind).toBe("plain");
    expect(long.map((p) => ("text" in p ? p.text : "")).join("")).toBe(source);
    // Past the characters shown, the rest is counted; a code block keeps its whole text for Copy.
    expect(segments("x".repeat(LIMITS.shown + 5))).toEqual([
      { kind: "markdown", text: "x".repeat(LIMITS.block) },
      { kind: "markdown", text: "x".repeat(LIMITS.block) },
      { kind: "plain", text: "x".repeat(LIMITS.shown - 2 * LIMITS.block) },
      { kind: "more", count: 5 },
    ]);
    const big = "y".repeat(LIMITS.shown + 7);
    expect(segments("a\n```\n" + big + "\n```\nb")).toEqual([
      { kind: "markdown", text: "a\n" },
      { kind: "code", lang: "", text: big, coloured: false, shown: LIMITS.shown - 2 },
      { kind: "more", count: 10 },
    ]);
    // An unclosed fence holds the rest of the text as code.
    expect(segments("a\n~~~~\nb\n```\nc")).toEqual([
      { kind: "markdown", text: "a\n" },
      { kind: "code", lang: "", text: "b\n```\nc", coloured: true },
    ]);
  });
});

describe("previews", () => {
  it.each([
    [
      "marks",
      "@[[u-1]] **Ship** the `v4.2` build, see [the notes](https://x.example)",
      "Ship the v4.2 build, see the notes",
    ],
    ["blocks", "# Plan\n\n- one\n- two\n\n> quoted\n\n```ts\nlet a = 1;\n```", "Plan one two quoted let a = 1;"],
    ["table", "| A | B |\n|---|---|\n| 1 | 2 |", "A B 1 2"],
    ["image and maths", "![chart](https://x.example/c.png) costs $x^2$", "chart costs x^2"],
    ["raw html as written", "<b>bold</b> text", "<b>bold</b> text"],
    ["plain", "just  words\nhere", "just words here"],
  ])("%s", (_name, text, want) => expect(markdownPreview(text)).toBe(want));

  it("reads only the start of a long message", () => {
    const preview = markdownPreview("*".repeat(1_000_000) + " tail");
    expect(preview.length).toBeLessThanOrEqual(PREVIEW_SOURCE);
  });
});

describe("diagram size", () => {
  const shapes = (n: number, nest = false) => ({
    getData: () => ({
      nodes: Array.from({ length: n }, (_, i) => ({ id: `n${i}`, parentId: nest && i ? `n${i - 1}` : undefined })),
    }),
  });
  it.each([
    ["within bounds", shapes(MAX_DIAGRAM_NODES), null],
    ["too many shapes", shapes(MAX_DIAGRAM_NODES + 1), "diagram has 151 shapes (max 150)"],
    [
      "too much label text",
      {
        getData: () => ({
          nodes: [{ id: "a", label: "x".repeat(MAX_DIAGRAM_LABELS) }],
          edges: [{ id: "e", label: "y" }],
        }),
      },
      "diagram has 2,001 characters of labels (max 2,000)",
    ],
    ["nested too deep", shapes(MAX_DIAGRAM_DEPTH + 2, true), "diagram nests groups more than 10 deep"],
    ["nested at the bound", shapes(MAX_DIAGRAM_DEPTH + 1, true), null],
    ["a kind without shapes", {}, null],
  ])("%s", (_name, db, want) => expect(diagramTooLarge(db)).toBe(want));

  // Sources an agent could send, each within the source limit, drawn through
  // the real library: every kind is refused before it is laid out, and soon.
  // The library is loaded first: its import is not the refusal's time.
  beforeAll(() => loadMermaid(), 60_000);
  const lines = (head: string, n: number, line: (i: number) => string) =>
    [head, ...Array.from({ length: n }, (_, i) => line(i))].join("\n");
  it.each([
    ["sequence, many messages", lines("sequenceDiagram", 600, (i) => `A->>B: m${i % 10}`), "600 connections"],
    ["sequence, many actors", lines("sequenceDiagram", 400, (i) => `participant P${i}`), "400 shapes"],
    ["sequence, long messages", lines("sequenceDiagram", 10, () => `A->>B: ${"w ".repeat(2_000)}`), "of labels"],
    ["class, many classes", lines("classDiagram", 300, (i) => `class C${i}`), "300 shapes"],
    ["class, many members", lines("classDiagram", 300, (i) => `C : +int a_long_field_name_${i}`), "of labels"],
    [
      "gantt, many tasks",
      lines("gantt\ndateFormat YYYY-MM-DD\nsection S", 300, (i) => `t${i} :2024-01-01, 1d`),
      "300 shapes",
    ],
    ["mindmap, many nodes", lines("mindmap\n  root", 300, (i) => `    n${i}`), "301 shapes"],
    ["journey, many tasks", lines("journey\nsection S", 300, (i) => `t${i}: 5: Me`), "300 shapes"],
    ["pie, many slices", lines("pie", 3_000, (i) => `"s${i}" : 1`), "3,001 statements"],
    ["class, a long source", lines("classDiagram", 4_000, (i) => `C : +f${i}`), "4,001 statements"],
  ])("refuses a hostile %s", async (_name, source, want) => {
    expect(source.length).toBeLessThanOrEqual(MAX_DIAGRAM_SOURCE);
    const started = cpuMs();
    const result = await renderMermaid(source, false);
    expect(result && "error" in result ? result.error : "drawn").toContain(want);
    expect(cpuMs() - started).toBeLessThan(5_000);
  });
  it("leaves an ordinary diagram of each kind to be drawn", async () => {
    const mermaid = await loadMermaid();
    for (const source of [
      "sequenceDiagram\n  A->>B: hi\n  B-->>A: yo",
      "classDiagram\n  Animal <|-- Duck\n  Animal : +int age",
      "gantt\n  dateFormat YYYY-MM-DD\n  section S\n  a :2024-01-01, 3d",
      "mindmap\n  root\n    a\n      b",
      'pie\n  "a" : 1',
    ]) {
      expect(tooManyStatements(source)).toBeNull();
      const parsed = await mermaid.mermaidAPI.getDiagramFromText(source);
      expect(diagramTooLarge(parsed.db)).toBeNull();
    }
  });
});

describe("a diagram whose source changes while it is drawn", () => {
  it("is drawn again from the new source, not left drawing", async () => {
    const first = "flowchart LR\n  a -->> &&& ?";
    const second = "flowchart LR\n  b -->> &&& ?";
    const view = render(<MermaidDiagram source={first} />);
    view.rerender(<MermaidDiagram source={second} />);
    await waitFor(() => expect(view.container.querySelector(".diagram-source")?.textContent).toBe(second), {
      timeout: 20_000,
    });
    expect(view.container.querySelector(".alert")?.textContent).toBe("This diagram could not be drawn");
  });
});
