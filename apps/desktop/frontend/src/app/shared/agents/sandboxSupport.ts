// Whether Docker Sandbox can run agents on this machine: read once when the
// main window mounts and again on a re-check, held for the agent form.

import type { DockerSandboxSupport } from "../../../bindings";
import { api, errorText } from "../../../api";
import { createStore } from "../../../store";

export const SANDBOX_TIMEOUT_MS = 15_000;

// null while a check runs (or before the first).
export const sandboxSupport = createStore({ support: null as DockerSandboxSupport | null });

let running: Promise<DockerSandboxSupport> | null = null;

// Overlapping checks share one request, which gives up after 15 seconds; a
// failure counts as not installed and not usable, with its text as the message.
export function checkSandboxSupport(): Promise<DockerSandboxSupport> {
  if (running) return running;
  const failed = (message: string): DockerSandboxSupport => ({
    installed: false,
    usable: false,
    executable: "",
    version: "",
    message,
  });
  sandboxSupport.set({ support: null });
  running = Promise.race([
    api.dockerSandboxSupport(),
    new Promise<never>((_, reject) =>
      setTimeout(
        () => reject(new Error("Docker Sandbox support check timed out after 15 seconds")),
        SANDBOX_TIMEOUT_MS,
      ),
    ),
  ])
    .catch((e) => failed(errorText(e)))
    .then((support) => {
      sandboxSupport.set({ support });
      return support;
    })
    .finally(() => {
      running = null;
    });
  return running;
}
