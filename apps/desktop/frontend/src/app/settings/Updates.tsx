// Desktop updates in General settings, the release notes dialog and the main
// window's update notice.

import { useEffect, useState } from "react";
import { api } from "../../api";
import type { DesktopUpdateProgress, DesktopUpdateRing } from "../../bindings";
import { listen } from "../../bridge";
import { managedSettings, POLICY_KEYS } from "../../policy";
import { useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { Markdown } from "../shared/markdown/Markdown";
import { Dialog } from "../shared/ui/Dialog";
import { checkDaemonUpdate, daemonUpdate, newerRelease, readDaemonUpdate, statusLine } from "./daemonUpdate";
import { desktopUpdater, progressText, type Activity, type Available } from "./desktopUpdate";
import { RELEASES } from "./releaseHistory";
import { policyLock } from "../shared/policy/policyLock";
import { Managed } from "./ui";
import { formatDate } from "../shared/format/format";
import { StatusRegion } from "../shared/ui/StatusRegion";
import { keepTold, toldBefore } from "../shared/window/toldBefore";

// The product's releases page. This build has none: its links are shown but open nothing.
export const RELEASES_PAGE = "";

function ReleasesLink({ label }: { label: string }) {
  return (
    <button
      className="btn btn-ghost small"
      disabled={!RELEASES_PAGE}
      onClick={() => void api.openInOrvo(RELEASES_PAGE).catch(() => {})}
    >
      {label}
    </button>
  );
}

let started = false;

// Reads eligibility once per window and follows install progress from then on.
export function startDesktopUpdates(passiveCheck = false): void {
  if (started) return;
  started = true;
  void listen<DesktopUpdateProgress>("desktop-update-progress", (p) => desktopUpdater.progress(p));
  void desktopUpdater.load().then(() => {
    const s = desktopUpdater.store.get().state;
    if (
      passiveCheck &&
      s.kind === "ready" &&
      s.eligibility.passiveCheckEnabled &&
      s.eligibility.desktopIsAppBundle &&
      s.eligibility.canInstall
    )
      void desktopUpdater.check();
  });
}

function availableOf(a: Activity): Available | null {
  if (a.kind === "checked" && a.result.kind === "available") return a.result;
  if (
    a.kind === "error" ||
    a.kind === "confirm" ||
    a.kind === "blocked" ||
    a.kind === "installing" ||
    a.kind === "preparing"
  )
    return a.update;
  return null;
}

export function UpdatesPanel() {
  const state = useStore(desktopUpdater.store, (s) => s.state);
  const policy = useStore(managedSettings, (s) => s.status);
  const [notes, setNotes] = useState(false);
  useEffect(() => startDesktopUpdates(), []);
  if (state.kind === "loading")
    return (
      <p className="muted" aria-busy="true">
        Loading update settings…
      </p>
    );
  if (state.kind === "ready" && !state.eligibility.desktopIsAppBundle) return <DaemonUpdates />;
  const ringLock = policyLock(policy, POLICY_KEYS.updateRing);
  const a = state.kind === "ready" ? state.activity : null;
  const ring = state.kind === "ready" ? state.eligibility.ring : null;
  const update = a ? availableOf(a) : null;
  const busy = !!a && ["changingRing", "checking", "preparing", "installing"].includes(a.kind);

  return (
    <div className="updates">
      <p className="muted">Check the signed desktop package published for this app and update ring.</p>
      {state.kind === "failed" && (
        <p className="alert" role="alert">
          {state.error.message} <ReleasesLink label="Downloads" />
        </p>
      )}
      {state.kind === "ready" && !state.eligibility.updaterEnabled && (
        <p className="muted">In-app updates are disabled for this build.</p>
      )}
      <div className="row">
        <button className="btn" disabled={busy} onClick={() => void desktopUpdater.check()}>
          {a?.kind === "checking" ? "Checking…" : "Check for updates"}
        </button>
        <label className="row">
          Update ring
          <select
            value={ring ?? ""}
            disabled={!ring || busy || !!ringLock}
            onChange={(e) => void desktopUpdater.setRing(e.target.value as DesktopUpdateRing)}
          >
            {(["stable", "beta", "nightly"] as const).map((r) => (
              <option key={r} value={r}>
                {r}
              </option>
            ))}
          </select>
        </label>
        <Managed lock={ringLock} />
        <button className="btn btn-ghost" onClick={() => setNotes(true)}>
          Release notes
        </button>
      </div>
      <p className="muted small">
        Applies to the next check on this desktop surface. Changing rings never installs automatically.
      </p>
      {a && <ActivityLine activity={a} ring={ring ?? ""} />}
      {update && a && (a.kind === "checked" || a.kind === "error") && (
        <button className="btn btn-primary" onClick={() => void desktopUpdater.install()}>
          Install update
        </button>
      )}
      {a?.kind === "confirm" && (
        <Dialog
          title="Install desktop update?"
          onClose={() => desktopUpdater.cancel()}
          description={<p>Installing may restart the shared zel daemon.</p>}
        >
          {a.handoff.kind === "warned" && <p className="muted">{a.handoff.reason}</p>}
          <div className="dialog-actions">
            <button className="btn" onClick={() => desktopUpdater.cancel()}>
              Cancel
            </button>
            <button className="btn btn-primary" data-autofocus onClick={() => void desktopUpdater.confirm()}>
              Install and restart
            </button>
          </div>
        </Dialog>
      )}
      {notes && <ReleaseNotesDialog onClose={() => setNotes(false)} />}
    </div>
  );
}

function ActivityLine({ activity: a, ring }: { activity: Activity; ring: string }) {
  switch (a.kind) {
    case "checked":
      if (a.result.kind === "available")
        return (
          <p role="status">
            zel v{a.result.version} is available on {a.result.ring}.
          </p>
        );
      if (a.result.kind === "disabled")
        return (
          <p className="muted">
            In-app updates are disabled for this build. <ReleasesLink label="Downloads" />
          </p>
        );
      if (a.result.kind === "unsupported")
        return (
          <p className="muted">
            {a.result.reason} <ReleasesLink label="Downloads" />
          </p>
        );
      return null;
    case "current":
      return <p role="status">This app is current on {ring}.</p>;
    case "preparing":
      return (
        <p className="muted" role="status">
          Preparing…
        </p>
      );
    case "blocked":
      return (
        <p className="alert" role="alert">
          {a.handoff.kind === "blocked" ? a.handoff.reason : ""}
        </p>
      );
    case "installing":
      return (
        <div role="status" aria-label="Desktop update progress">
          <p className="muted">{progressText(a.progress)}</p>
          {a.progress?.kind === "downloadProgress" && a.progress.contentLength ? (
            <progress max={a.progress.contentLength} value={a.progress.downloaded} />
          ) : (
            <progress />
          )}
        </div>
      );
    case "installed":
      return <p role="status">Installed zel v{a.version}. The app restarts to finish.</p>;
    case "error":
      return (
        <p className="alert" role="alert">
          {a.error.message} <ReleasesLink label="Downloads" />
        </p>
      );
    default:
      return null;
  }
}

// Update information from the daemon, for a desktop that is not an application bundle.
function DaemonUpdates() {
  const { status: s, error, checking } = useStore(daemonUpdate, (x) => x);
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    void readDaemonUpdate();
  }, []);
  const line = s ? statusLine(s) : null;
  const copy = (hint: string) =>
    navigator.clipboard?.writeText(hint).then(
      () => setCopied(true),
      () => setCopied(false),
    );
  return (
    <div className="updates">
      {!s && !error && (
        <p className="muted" aria-busy="true">
          Loading update settings…
        </p>
      )}
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
      {line && (
        <p role="status">
          {line.text}
          {line.available && (
            <>
              {" "}
              <span className="pill">Update available</span>
            </>
          )}
        </p>
      )}
      <button
        className="btn"
        disabled={checking}
        title="Force a fresh check for a newer zel release"
        onClick={() => void checkDaemonUpdate()}
      >
        {checking ? "Checking…" : "Check for updates"}
      </button>
      {newerRelease(s) && s?.upgrade_hint && (
        <div className="upgrade-hint">
          <span>To update, run</span>
          <div className="code-row">
            <pre className="code-line">{s.upgrade_hint}</pre>
            <button className="btn" onClick={() => void copy(s.upgrade_hint!)}>
              {copied ? "Copied" : "Copy command"}
            </button>
          </div>
        </div>
      )}
    </div>
  );
}

export function ReleaseNotesDialog({ onClose }: { onClose: () => void }) {
  const state = useStore(desktopUpdater.store, (s) => s.state);
  const [version, setVersion] = useState("");
  useEffect(() => {
    api.appVersion().then(setVersion, () => {});
  }, []);
  const a = state.kind === "ready" ? state.activity : null;
  const update = a ? availableOf(a) : null;
  const installing = a?.kind === "installing" || a?.kind === "preparing";
  return (
    <Dialog title="Release notes" onClose={onClose} wide>
      <div className="row">
        {version && <p className="muted">You're on v{version}</p>}
        <span className="spacer" />
        <ReleasesLink label="View all releases" />
      </div>
      {update && (
        <section className="release">
          <h3>
            v{update.version}
            {update.pubDate && formatDate(update.pubDate) ? ` · ${formatDate(update.pubDate)}` : ""}
          </h3>
          {update.notes ? <Markdown text={update.notes} /> : <p className="muted">No notes for this release.</p>}
          <button className="btn btn-primary" disabled={installing} onClick={() => void desktopUpdater.install()}>
            {installing ? "Installing…" : "Install update"}
          </button>
        </section>
      )}
      {RELEASES.length === 0 ? (
        <p className="empty">No releases found.</p>
      ) : (
        RELEASES.map((r) => (
          <section className="release" key={r.version}>
            <h3>
              v{r.version} · {formatDate(r.date) || r.date}
            </h3>
            {r.notes.trim() ? <Markdown text={r.notes} /> : <p className="muted">No notes for this release.</p>}
          </section>
        ))
      )}
      <div className="dialog-actions">
        <button className="btn btn-primary" onClick={onClose}>
          Close
        </button>
      </div>
    </Dialog>
  );
}

// The main window's notice of a newer release.
export function UpdateNotice() {
  const state = useStore(desktopUpdater.store, (s) => s.state);
  const policy = useStore(managedSettings, (s) => s.status);
  const [notes, setNotes] = useState(false);
  const [dismissed, setDismissed] = useState("");
  const updatesOff = policyLock(policy, POLICY_KEYS.updates)?.value === false;
  useEffect(() => {
    if (!updatesOff) startDesktopUpdates(true);
  }, [updatesOff]);
  const daemonStatus = useStore(daemonUpdate, (x) => x.status);
  const fromDaemon = state.kind === "ready" && !state.eligibility.desktopIsAppBundle;
  const online = useStore(accountCache, (x) => x.connStatus.state === "Online");
  // Read again on each reconnection: the daemon may have been down at start, or replaced.
  useEffect(() => {
    if (!updatesOff && fromDaemon && online) void readDaemonUpdate();
  }, [updatesOff, fromDaemon, online]);
  const a = state.kind === "ready" ? state.activity : null;
  const bundled = a && a.kind === "checked" && a.result.kind === "available" ? a.result : null;
  // A desktop outside a bundle learns of newer releases from the daemon.
  const release = fromDaemon
    ? newerRelease(daemonStatus)
      ? `daemon:${daemonStatus?.latest ?? ""}`
      : null
    : bundled
      ? bundled.version
      : null;
  const shown = !updatesOff && !!release && dismissed !== release;
  const detail =
    bundled && !fromDaemon ? `zel v${bundled.version} is ready to install.` : "A newer zel release is available.";
  const words = (
    <p className="banner-text">
      <strong>New version available</strong>{" "}
      <span className="banner-detail" title={detail}>
        {detail}
      </span>
    </p>
  );
  // Told once, as it shows, by a region of its own (its buttons are no news); not again by the page loaded
  // after a crash of the page that told it.
  const toldEarlier = !!release && toldBefore().release === release;
  useEffect(() => {
    if (shown && release) keepTold({ release });
  }, [shown, release]);
  return (
    <>
      {shown && (
        <div className="banner update-notice">
          {toldEarlier ? (
            <div className="notice-words">{words}</div>
          ) : (
            <StatusRegion className="notice-words">{words}</StatusRegion>
          )}
          <button className="btn btn-ghost small" onClick={() => setNotes(true)}>
            Release notes
          </button>
          <button className="btn btn-ghost small" aria-label="Dismiss" onClick={() => setDismissed(release)}>
            ×
          </button>
        </div>
      )}
      {notes && <ReleaseNotesDialog onClose={() => setNotes(false)} />}
    </>
  );
}
