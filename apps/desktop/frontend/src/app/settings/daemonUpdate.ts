// Release information from the daemon, for a desktop that is not an
// application bundle: the daemon's cached status (no network request) and the
// forced check. One store per window, shared by Settings and the main
// window's notice.

import { api, errorText } from "../../api";
import type { UpdateStatus } from "../../bindings";
import { createStore } from "../../store";

export const daemonUpdate = createStore({
  status: null as UpdateStatus | null,
  error: null as string | null,
  checking: false,
});

// A daemon without the route answers "not found".
const NO_RELEASE_INFORMATION = "Release information not found: the daemon may be another version of zeld.";

let reading: Promise<void> | null = null;

// A failed read keeps the last status with the failure's text.
export function readDaemonUpdate(): Promise<void> {
  reading ??= api
    .updateStatus()
    .then(
      (status) => daemonUpdate.set({ status, error: null }),
      (e) => daemonUpdate.set({ error: errorText(e, NO_RELEASE_INFORMATION) }),
    )
    .finally(() => {
      reading = null;
    });
  return reading;
}

export async function checkDaemonUpdate(): Promise<void> {
  if (daemonUpdate.get().checking) return;
  daemonUpdate.set({ checking: true, error: null });
  try {
    daemonUpdate.set({ status: await api.updateCheck() });
  } catch (e) {
    daemonUpdate.set({ error: errorText(e) });
  } finally {
    daemonUpdate.set({ checking: false });
  }
}

export const newerRelease = (s: UpdateStatus | null): boolean => s?.state === "update_available";

// The status line: the running version with what the daemon knows of newer ones.
export function statusLine(s: UpdateStatus): { text: string; available: boolean } {
  switch (s.state) {
    case "update_available":
      return { text: `A newer release is available${s.latest ? ` (v${s.latest})` : ""}`, available: true };
    case "up_to_date":
      return { text: `v${s.current} ✓ up to date`, available: false };
    case "dev_ahead":
      return { text: `v${s.current} (dev build)`, available: false };
    default:
      return { text: `v${s.current}`, available: false };
  }
}
