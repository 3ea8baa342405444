// The way on from an answer this version of Zel cannot read: starting the
// daemon would change nothing (it answered), updating Zel does, and the
// desktop's log (where the reading failed) says what could not be read. Both
// open Settings on their page.

import { openSettings } from "../stores/navigation";

export function UpdateOrLogs({ primary = false }: { primary?: boolean }) {
  return (
    <>
      <button
        className={primary ? "btn btn-primary" : "btn btn-ghost small"}
        onClick={() => openSettings(true, "general")}
      >
        Check for updates
      </button>
      <button className={primary ? "btn" : "btn btn-ghost small"} onClick={() => openSettings(true, "logs", "desktop")}>
        View logs
      </button>
    </>
  );
}
