import type { AccountInfo } from "../../bindings";
import { managedSettings, shownServer, SOURCE_LABELS } from "../../policy";
import { useStore } from "../../store";
import { daemonCache } from "../daemonCache";
import { navigation } from "../navigation";
import { signOut } from "../signIn";
import { Section } from "./ui";

function badge(a: AccountInfo): string {
  if (a.auth_state === "auth_required") return "Needs sign-in";
  if (a.auth_state === "superseded") return "Signed in on another device";
  return a.signed_in ? "Signed in" : "Signed out";
}

export function AccountPage() {
  const accounts = useStore(daemonCache, (s) => s.accountsByProfile);
  const policy = useStore(managedSettings, (s) => s.status);
  const server = shownServer(policy);
  return (
    <>
      <Section title="Orvo deployment">
        <p className="muted">Server: {server ? `${SOURCE_LABELS[server.source] ?? server.source} · ${server.host}` : "Orvo Cloud default"}</p>
      </Section>
      <Section title="Accounts">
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
      </Section>
    </>
  );
}
