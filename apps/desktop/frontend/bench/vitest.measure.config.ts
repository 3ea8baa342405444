import { defineConfig } from "vitest/config";

// The measurements under bench/ (`*.measure.ts`), run one at a time in the tests' page stand-in:
// npx vitest run --config bench/vitest.measure.config.ts
export default defineConfig({
  test: {
    environment: "jsdom",
    include: ["bench/**/*.measure.ts"],
    setupFiles: ["src/test/setup.ts"],
    fileParallelism: false,
    testTimeout: 600_000,
  },
});
