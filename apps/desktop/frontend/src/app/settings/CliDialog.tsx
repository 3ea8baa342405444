// Install, repair or remove the app-managed `zel` command: confirm, then
// checking, mutating, refreshing, done.

import { useState } from "react";
import { api, errorText } from "../../api";
import type { CliInstall, CliResolution, CliUninstall } from "../../bindings";
import { cliInstallCompleted, cliInstallStarted, track } from "../../analyticsEvents";
import { Dialog } from "../shared/ui/Dialog";
import { cliExplanation, installResultText, pathAdvice, uninstallResultText } from "./settingsLogic";

type Phase = "confirm" | "checking" | "mutating" | "refreshing" | "done";

export function CliDialog({
  mode,
  resolution,
  onClose,
  onChanged,
}: {
  mode: "install" | "repair" | "uninstall";
  resolution: CliResolution | null;
  onClose: () => void;
  onChanged: () => Promise<void>;
}) {
  const [phase, setPhase] = useState<Phase>("confirm");
  const [result, setResult] = useState<{ text: string; pathDir?: string; failed: boolean } | null>(null);
  const removing = mode === "uninstall";
  const windows = resolution?.platform.kind === "windows";

  async function run() {
    setPhase("checking");
    if (!removing) track(cliInstallStarted(mode));
    try {
      await api.cliVersion().catch(() => null);
      setPhase("mutating");
      if (removing) {
        const r: CliUninstall = await api.uninstallCli();
        setResult({ text: uninstallResultText(r), failed: r.kind === "failed" });
      } else {
        const r: CliInstall = await api.installCli(null);
        track(cliInstallCompleted(mode, r.kind));
        const needsPath =
          r.kind === "needsPathEntry" ? r.dir : "dir_on_path" in r && !r.dir_on_path ? dirOf(r.path) : undefined;
        setResult({ text: installResultText(r), pathDir: needsPath, failed: r.kind === "failed" });
      }
    } catch (e) {
      if (!removing) track(cliInstallCompleted(mode, null));
      setResult({ text: errorText(e), failed: true });
    }
    setPhase("refreshing");
    await onChanged().catch(() => {});
    setPhase("done");
  }

  const title = removing ? "Uninstall CLI" : mode === "repair" ? "Repair CLI" : "Install CLI";
  return (
    <Dialog title={title} onClose={onClose} description={<p>{cliExplanation(resolution?.terminal, removing)}</p>}>
      <ol className="steps">
        <li>Check the bundled zel command from this app.</li>
        <li>{removing ? "Remove only app-managed CLI artifacts." : "Install or repair the app-managed CLI target."}</li>
        <li>Leave foreign zel commands untouched.</li>
      </ol>
      {phase !== "confirm" && phase !== "done" && (
        <p className="muted" role="status">
          {phase === "checking" ? "Checking…" : phase === "mutating" ? "Working…" : "Refreshing…"}
        </p>
      )}
      {result && (
        <p className={result.failed ? "alert" : ""} role="status">
          {result.text}
        </p>
      )}
      {result?.pathDir &&
        pathAdvice(result.pathDir, windows).map((line, i) =>
          i === 1 ? (
            <pre key={i} className="code-line">
              {line}
            </pre>
          ) : (
            <p key={i} className="muted">
              {line}
            </p>
          ),
        )}
      <div className="dialog-actions">
        {phase === "confirm" ? (
          <>
            <button className="btn" onClick={onClose} data-autofocus={removing || undefined}>
              Cancel
            </button>
            <button
              className={removing ? "btn btn-danger" : "btn btn-primary"}
              data-autofocus={!removing || undefined}
              onClick={() => void run()}
            >
              {title}
            </button>
          </>
        ) : (
          <button className="btn btn-primary" disabled={phase !== "done"} onClick={onClose}>
            Done
          </button>
        )}
      </div>
    </Dialog>
  );
}

function dirOf(path: string): string {
  const i = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  return i > 0 ? path.slice(0, i) : path;
}
