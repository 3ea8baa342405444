import { useEffect, useRef, useState } from "react";
import { api } from "../../api";
import { reloadedAfterCrash } from "../../bridge";
import { logToDesktop } from "../../shellWindow";
import { useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { StartDaemonButton } from "../shared/ui/StartDaemon";
import { StatusRegion } from "../shared/ui/StatusRegion";
import { CopyButton } from "../shared/ui/CopyButton";
import { useCaughtUp } from "./useCaughtUp";

// The daemon's coming back after "Daemon offline." is said too: the banner going
// away tells a screen reader nothing. Each return is a paragraph of its own.
function useReturns(state: string): number {
  const [returns, setReturns] = useState(0);
  const wasOffline = useRef(false);
  useEffect(() => {
    if (state === "Offline") wasOffline.current = true;
    else if (state === "Online" && wasOffline.current) {
      wasOffline.current = false;
      setReturns((n) => n + 1);
    }
  }, [state]);
  return returns;
}

export function ConnectionBanner() {
  const conn = useStore(accountCache, (s) => s.connStatus);
  const returns = useReturns(conn.state);
  return (
    <>
      <StatusRegion>
        {conn.state === "Connecting" && <div className="banner info">Connecting to the zel daemon…</div>}
        {conn.state === "Online" && returns > 0 && (
          <p key={returns} className="sr-only">
            Connected
          </p>
        )}
      </StatusRegion>
      {conn.state === "Offline" && (
        <div className="banner danger">
          {/* Said once as it shows, the words a paragraph the region gains (WebKit tells of an element
              added, not of text); the button beside it is no news. */}
          <StatusRegion role="alert">
            <p className="banner-text">
              <span>Daemon offline.</span>
            </p>
          </StatusRegion>
          <StartDaemonButton />
        </div>
      )}
    </>
  );
}

// Told once, in the page the shell loaded again after the window's page process
// died: a banner in the frame, so it never covers what the user came back to
// (a toast at the bottom right sat over the composer's Send). It shows once the
// window has caught up, as its counts are told: a page process just started is
// not heard at first (it tells a screen reader of changes once one has read its
// tree), and words put in as the page mounts went unsaid.
export function ReloadedNotice() {
  const [shown, setShown] = useState(reloadedAfterCrash);
  const caughtUp = useCaughtUp("");
  const told = shown && caughtUp;
  useEffect(() => {
    if (told) logToDesktop("info", "told the user: the window was reloaded after its page process died");
  }, [told]);
  if (!told) return null;
  return (
    <div className="banner warning">
      {/* Said once as it shows, the words a paragraph the region gains; the button beside it is no news. */}
      <StatusRegion>
        <p className="banner-text">This window stopped unexpectedly and was reloaded.</p>
      </StatusRegion>
      <button className="btn" onClick={() => setShown(false)}>
        Dismiss
      </button>
    </div>
  );
}

function CopyCommand({ command }: { command: string }) {
  return <CopyButton text={command} name={`Copy ${command}`} shown={command} className="btn code" />;
}

export function DaemonHealthBanner() {
  const health = useStore(accountCache, (s) => s.daemonHealth);
  const [autostart, setAutostart] = useState(false);
  const [updating, setUpdating] = useState(false);
  const [note, setNote] = useState<string | null>(null);
  const foreign = health.kind === "foreignDaemon";
  useEffect(() => {
    if (!foreign) return;
    api
      .daemonAutostartStatus()
      .then((s) => setAutostart(!!(s as { enabled?: boolean } | null)?.enabled))
      .catch(() => setAutostart(false));
  }, [foreign]);
  if (health.kind === "healthy") return null;
  const reload = async () => {
    setUpdating(true);
    setNote(null);
    try {
      const r = (await api.reloadDaemonAutostart()) as { kind?: string; reason?: string } | null;
      if (r?.kind === "failed") setNote(r.reason ?? "couldn't update the background service");
    } catch {
      setNote("couldn't update the background service");
    } finally {
      setUpdating(false);
    }
  };
  if (foreign)
    return (
      <div className="banner danger" role="alert">
        <span>{`A different zel (v${health.runningVersion ?? "?"}) is running, managed by the zel CLI background service. Remove it, then relaunch zel.`}</span>
        <CopyCommand command="zel daemon uninstall" />
        {autostart && (
          <button
            className="btn"
            title="Reload the background service onto this version of zel"
            onClick={reload}
            disabled={updating}
          >
            {updating ? "updating…" : "Update background service"}
          </button>
        )}
        {note && <span className="banner-detail">{note}</span>}
      </div>
    );
  if (health.kind === "stopBlocked")
    return (
      <div className="banner warning" role="alert">
        <span>Couldn't stop zel — a background service keeps it alive. Remove it to stop the daemon.</span>
        <CopyCommand command="zel daemon uninstall" />
      </div>
    );
  return null;
}
