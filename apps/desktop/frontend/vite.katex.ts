import type { Plugin } from "vite";

// The formula renderer's style sheet without its @font-face rules: the page
// embeds no fonts and formulas use the system's font stacks.
export function katexWithoutFonts(): Plugin {
  return {
    name: "katex-without-fonts",
    enforce: "pre",
    transform(code, id) {
      if (!/katex(\.min)?\.css(\?|$)/.test(id.replaceAll("\\", "/"))) return null;
      return { code: code.replace(/@font-face\s*\{[^}]*\}/g, ""), map: null };
    },
  };
}
