import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";
import { katexFonts } from "../vite.katex";

// One self-contained script for an in-window measurement: the event rate by
// default, or the entry named by ZEL_BENCH_ENTRY (its script is named after it).
const entry = process.env.ZEL_BENCH_ENTRY ?? "eventRate";
export default defineConfig({
  plugins: [react(), katexFonts()],
  publicDir: false,
  define: { "process.env.NODE_ENV": JSON.stringify("production") },
  build: {
    outDir: process.env.ZEL_BENCH_OUT ?? "dist-bench",
    emptyOutDir: true,
    cssCodeSplit: false,
    lib: {
      entry: `bench/${entry}.tsx`,
      formats: ["iife"],
      name: "zelBench",
      fileName: () => (entry === "eventRate" ? "event-rate.js" : `${entry}.js`),
    },
  },
});
