// The application chunk: error reporting, the stall monitor, the experiment hook and the router
// between the main window and a room window, behind the sign-in gate.

import { StrictMode, useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import { logToDesktop } from "../../shellWindow";
import { reportError, unhandledError } from "../../analyticsEvents";
import { ErrorBoundary, errorClass } from "../shared/ui/ErrorBoundary";
import { ExperimentHook } from "./experimentHook";
import { MainWindow } from "./MainWindow";
import { RoomWindow } from "./RoomWindow";
import { SignInGate } from "../signin/SignInGate";
import { SettingsDialog } from "../settings/SettingsDialog";
import { useStore } from "../../store";
import { navigation, openSettings } from "../shared/stores/navigation";
import "./app.css";
import "./screens.css";

// "#room=<id>" names a room window; anything else (an empty id too) is the main window.
export function roomFromHash(hash: string): string | null {
  if (!hash.startsWith("#room=")) return null;
  const id = decodeURIComponent(hash.slice("#room=".length));
  return id ? id : null;
}

// Settings before the window opens: the start-up screen sends the user to its
// updates and logs when the daemon's answer cannot be read.
function GateSettings() {
  const open = useStore(navigation, (s) => s.settingsOpen);
  if (!open) return null;
  return (
    <ErrorBoundary area="Settings">
      <SettingsDialog onClose={() => openSettings(false)} />
    </ErrorBoundary>
  );
}

function Router() {
  const [hash, setHash] = useState(location.hash);
  useEffect(() => {
    const onChange = () => setHash(location.hash);
    addEventListener("hashchange", onChange);
    return () => removeEventListener("hashchange", onChange);
  }, []);
  const room = roomFromHash(hash);
  return <SignInGate overlay={<GateSettings />}>{room ? <RoomWindow chatId={room} /> : <MainWindow />}</SignInGate>;
}

// Logs when the page's event loop falls 200 ms or more behind a 1 s timer.
export function startStallMonitor(): () => void {
  let expected = performance.now() + 1000;
  const timer = setInterval(() => {
    const now = performance.now();
    const lag = now - expected;
    expected = now + 1000;
    if (document.visibilityState === "visible" && lag >= 200)
      logToDesktop("warn", `[perf] event-loop stall lag=${Math.round(lag)}ms`);
  }, 1000);
  return () => clearInterval(timer);
}

function installErrorReporters(): void {
  addEventListener("error", (e) => reportError(unhandledError("windowError", errorClass(e.error))));
  addEventListener("unhandledrejection", (e) =>
    reportError(unhandledError("unhandledRejection", errorClass(e.reason))),
  );
}

export function mountFullDesktopApp(root: HTMLElement): void {
  startStallMonitor();
  installErrorReporters();
  createRoot(root).render(
    <StrictMode>
      <ErrorBoundary>
        <ExperimentHook />
        <Router />
      </ErrorBoundary>
    </StrictMode>,
  );
}
