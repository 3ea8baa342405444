import { useEffect } from "react";
import type { AccountInfo } from "../bindings";
import { managedSettings, shownServer, SOURCE_LABELS } from "../policy";
import { useStore } from "../store";
import { setThemePreference, themeStore, type ThemePreference } from "../theme";
import { daemonCache } from "./daemonCache";
import { navigation } from "./navigation";
import { signOut } from "./signIn";

function badge(a: AccountInfo): string {
  if (a.auth_state === "auth_required") return "Needs sign-in";
  if (a.auth_state === "superseded") return "Signed in on another device";
  return a.signed_in ? "Signed in" : "Signed out";
}

export function SettingsDialog({ onClose }: { onClose: () => void }) {
  const accounts = useStore(daemonCache, (s) => s.accountsByProfile);
  const policy = useStore(managedSettings, (s) => s.status);
  const theme = useStore(themeStore, (s) => s.preference);
  const server = shownServer(policy);
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => e.key === "Escape" && onClose();
    addEventListener("keydown", onKey);
    return () => removeEventListener("keydown", onKey);
  }, [onClose]);
  return (
    <div className="dialog-backdrop" onClick={onClose}>
      <div className="dialog wide" role="dialog" aria-modal="true" aria-labelledby="settings-title" onClick={(e) => e.stopPropagation()}>
        <h2 id="settings-title">Settings</h2>
        <section>
          <h3>Orvo deployment</h3>
          <p className="muted">Server: {server ? `${SOURCE_LABELS[server.source] ?? server.source} · ${server.host}` : "Orvo Cloud default"}</p>
        </section>
        <section>
          <h3>Accounts</h3>
          <ul className="list">
            {Object.values(accounts).map((a) => {
              const name = a.identity?.first_name || a.identity?.handle || a.profile;
              return (
                <li className="list-row" key={a.profile}>
                  <span className="row-main">
                    <span className="row-title">{name} <span className="pill">{badge(a)}</span></span>
                    <span className="row-sub">
                      {a.identity?.email || a.identity?.handle || ""} · {a.auth_kind === "oauth" ? "Orvo ID — session renews automatically" : "API key"}
                      {a.profile !== "default" ? ` · Profile ${a.profile}` : ""}
                    </span>
                  </span>
                  {a.signed_in && (
                    <button className="btn" title="End your Orvo session on this device. Your local data is kept."
                      onClick={() => void signOut(a.profile, () => navigation.set({ section: "overview", settingsOpen: false }))}>
                      End session
                    </button>
                  )}
                </li>
              );
            })}
          </ul>
        </section>
        <section>
          <h3>Appearance</h3>
          <div className="segmented" role="radiogroup" aria-label="Theme">
            {(["light", "dark", "auto"] as ThemePreference[]).map((t) => (
              <button key={t} role="radio" aria-checked={theme === t} className={theme === t ? "active" : ""} onClick={() => setThemePreference(t)}>
                {t === "auto" ? "System" : t[0].toUpperCase() + t.slice(1)}
              </button>
            ))}
          </div>
        </section>
        <div className="dialog-actions">
          <button className="btn btn-primary" onClick={onClose} autoFocus>Done</button>
        </div>
      </div>
    </div>
  );
}
