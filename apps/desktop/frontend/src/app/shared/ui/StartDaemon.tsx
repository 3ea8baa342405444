// "Start daemon": starts zeld through the core, wherever the page says the
// daemon is out of reach.

import { useState } from "react";
import { api, errorText } from "../../../api";
import { setDaemonHealth } from "../stores/accountCache";

export function StartDaemonButton({ className = "btn" }: { className?: string }) {
  const [starting, setStarting] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const start = async () => {
    setStarting(true);
    setFailure(null);
    try {
      setDaemonHealth(await api.startDaemon());
    } catch (e) {
      setFailure(errorText(e) || "Zel could not start the daemon.");
    } finally {
      setStarting(false);
    }
  };
  return (
    <>
      <button className={className} onClick={start} disabled={starting}>
        {starting ? "Starting daemon…" : "Start daemon"}
      </button>
      {failure && <span className="banner-detail">{failure}</span>}
    </>
  );
}
