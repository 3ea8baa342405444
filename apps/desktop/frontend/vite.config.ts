import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";
import { katexFonts } from "./vite.katex";

// The build goes to apps/desktop/dist, which the desktop embeds as its asset table.
export default defineConfig({
  plugins: [react(), katexFonts()],
  base: "/",
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    target: "es2022",
    modulePreload: { polyfill: false },
    rollupOptions: {
      output: {
        // The page framework in a chunk of its own, preloaded by the entry page.
        manualChunks(id) {
          if (/node_modules\/(react|react-dom|scheduler)\//.test(id)) return "framework";
          return undefined;
        },
      },
    },
  },
  test: {
    environment: "jsdom",
    globals: true,
    include: ["src/**/*.test.{ts,tsx}"],
    setupFiles: ["src/test/setup.ts"],
    // A worker on every core: by default Vitest leaves one to its main process,
    // which waits for the workers once the files are transformed (on two cores
    // the files then ran one at a time).
    maxWorkers: "100%",
    // Screen tests render whole screens and the properties run many histories:
    // a machine loaded several times over must not fail them on the clock.
    testTimeout: 120_000,
  },
});
