import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

// One self-contained script for the in-window event-rate measurement.
export default defineConfig({
  plugins: [react()],
  publicDir: false,
  define: { "process.env.NODE_ENV": JSON.stringify("production") },
  build: {
    outDir: process.env.ZEL_BENCH_OUT ?? "dist-bench",
    emptyOutDir: true,
    cssCodeSplit: false,
    lib: { entry: "bench/eventRate.tsx", formats: ["iife"], name: "zelBench", fileName: () => "event-rate.js" },
  },
});
