// The runtime check of the agent form and the runtime card: the daemon starts
// the runtime a template describes, performs its handshake and tears it down
// again, all within one `test_runtime` call.

import { useEffect, useRef, useState } from "react";
import type { RuntimeTemplateOpts } from "../../bindings";
import { api, errorText } from "../../api";

export type RuntimeCheck =
  | { state: "idle" }
  | { state: "starting" }
  | { state: "running" }
  | { state: "stopping" }
  | { state: "done"; ok: boolean; message: string };

// How long a check reads as starting before it reads as running: the daemon
// has spawned the runtime by then and holds it until its own teardown.
export const STARTING_MS = 1_000;

export function checkText(c: RuntimeCheck): string {
  switch (c.state) {
    case "idle":
      return "";
    case "starting":
      return "Starting a short-lived runtime check...";
    case "running":
      return "Runtime is running. Stop it when the smoke test is done.";
    case "stopping":
      return "Stopping the runtime check...";
    case "done":
      return c.ok ? "Runtime started and stopped cleanly." : `Agent check failed. ${c.message}`.trim();
  }
}

// "Stop test" cannot cut the daemon's call short: the runtime stops when the
// daemon tears it down, and only the daemon's answer says how that went, so
// stopping waits for it rather than claiming success.
export function useRuntimeCheck() {
  const [check, setCheck] = useState<RuntimeCheck>({ state: "idle" });
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);
  const busy = check.state === "starting" || check.state === "running" || check.state === "stopping";
  const start = async (template: RuntimeTemplateOpts) => {
    if (busy) return;
    setCheck({ state: "starting" });
    const running = setTimeout(
      () => live.current && setCheck((c) => (c.state === "starting" ? { state: "running" } : c)),
      STARTING_MS,
    );
    let outcome: RuntimeCheck;
    try {
      const r = await api.testRuntime(template);
      outcome = { state: "done", ok: r.ok, message: r.ok ? "" : r.message };
    } catch (e) {
      outcome = { state: "done", ok: false, message: errorText(e) };
    }
    clearTimeout(running);
    if (live.current) setCheck(outcome);
  };
  const stop = () => setCheck((c) => (c.state === "running" ? { state: "stopping" } : c));
  return { check, busy, start, stop };
}
