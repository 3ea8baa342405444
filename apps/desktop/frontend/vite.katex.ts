import type { Plugin } from "vite";

// The formula renderer's fonts ship with the page (served from the
// application's origin, which the policy's default-src allows): without them
// limits, subscripts and large operators lose their glyphs. Every browser
// engine the page runs in reads WOFF2, so the WOFF and TrueType copies stay out.
export function woff2Only(css: string): string {
  return css.replace(/@font-face\s*\{[^}]*\}/g, (face) =>
    face.replace(/src\s*:\s*([^;}]*)/, (whole, sources: string) => {
      const woff2 = sources.split(/,(?=\s*url\()/).find((s) => /format\(\s*["']woff2["']\s*\)/.test(s));
      return woff2 ? `src:${woff2.trim()}` : whole;
    }),
  );
}

export function katexFonts(): Plugin {
  return {
    name: "katex-fonts",
    enforce: "pre",
    transform(code, id) {
      if (!/katex(\.min)?\.css(\?|$)/.test(id.replaceAll("\\", "/"))) return null;
      return { code: woff2Only(code), map: null };
    },
  };
}
