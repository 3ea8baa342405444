// Sonar: the people, agents and teams that other installations advertise on
// the local network, re-read every few seconds while the page is visible.

import { useEffect, useState } from "react";
import type { DiscoveredUser } from "../../bindings";
import { errorText } from "../../api";
import { useStore } from "../../store";
import { contactsCache, hydrateDiscovered } from "../shared/stores/contactsCache";
import { useDaemonOffline, useOnlineEpoch } from "../shared/stores/connection";
import { FailureNote } from "../shared/ui/FailureNote";
import { CopyButton } from "../shared/ui/CopyButton";
import { setSection } from "../shared/stores/navigation";
import { managedSettings, POLICY_KEYS } from "../../policy";
import { lockedSwitch } from "../shared/policy/policyLock";
import {
  activityText,
  agentsLine,
  costText,
  displayName,
  lastSeen,
  membersText,
  REFRESH_MS,
  SONAR_OFFLINE,
  summary,
  taskText,
  teamsOf,
} from "./sonarModel";
import { identityColourClass } from "../../identityColors";
import { initials } from "../shared/ui/initials";
import "../shared/contacts/contacts.css";

function useVisibleInterval(run: () => void, ms: number): void {
  useEffect(() => {
    let timer: ReturnType<typeof setInterval> | null = null;
    const start = () => {
      if (timer === null && document.visibilityState !== "hidden") timer = setInterval(run, ms);
    };
    const stop = () => {
      if (timer !== null) clearInterval(timer);
      timer = null;
    };
    const onVisibility = () => {
      if (document.visibilityState === "hidden") stop();
      else {
        run();
        start();
      }
    };
    start();
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      stop();
      document.removeEventListener("visibilitychange", onVisibility);
    };
  }, [run, ms]);
}

function CopyHandle({ handle }: { handle: string }) {
  return (
    <CopyButton
      text={handle}
      name="Copy handle"
      shown="Copy handle"
      title={`Copy the handle for ${handle}`}
      className="btn btn-ghost small"
    />
  );
}

function Person({ user, now }: { user: DiscoveredUser; now: number }) {
  const [open, setOpen] = useState(false);
  const name = displayName(user);
  return (
    <article className="sonar-card" aria-label={name}>
      <div className="sonar-card-head">
        <span className={`avatar ${identityColourClass(user.user_id || user.owner_handle)}`} aria-hidden>
          {initials(name)}
        </span>
        <div className="sonar-card-title">
          {/* The card shows the name; "Open" + name is what the control is called. */}
          <h2>
            <button
              className="sonar-open"
              aria-expanded={open}
              aria-label={`Open ${name}`}
              title={`Open ${name}`}
              onClick={() => setOpen(!open)}
            >
              <span className="truncate">{name}</span>
              <span className="sonar-chevron" aria-hidden>
                ›
              </span>
            </button>
          </h2>
          <span className="muted small">{agentsLine(user)}</span>
          <span className="muted small" title="Last seen on the LAN">
            Last seen on the LAN: {lastSeen(user.last_seen_ms, now)}
            {user.online ? "" : " (offline)"}
          </span>
        </div>
        <CopyHandle handle={user.owner_handle} />
      </div>
      {open && (
        <>
          {user.agents.length ? (
            <ul role="list" className="sonar-agents">
              {user.agents.map((a) => (
                <li key={a.agent_id}>
                  <strong>{a.name || a.handle}</strong>{" "}
                  <span title="Live activity signal (content-free)">
                    {activityText(a.activity as { kind: string; name?: string })}
                  </span>
                  <span className="muted">
                    {" "}
                    · {a.tasks.pending} pending · {a.tasks.in_progress} in progress · {a.tasks.completed} done
                    {costText(a.cost) ? ` · ${costText(a.cost)}` : ""}
                  </span>
                </li>
              ))}
            </ul>
          ) : (
            <p className="muted small">No agents advertised</p>
          )}
          {user.teams.length ? (
            <ul role="list" className="sonar-agents">
              {user.teams.map((t) => (
                <li key={String(t.chat_id)}>
                  {t.title || membersText(t.members)}
                  {taskText(t.tasks)}
                </li>
              ))}
            </ul>
          ) : (
            <p className="muted small">Not part of any shared rooms.</p>
          )}
        </>
      )}
    </article>
  );
}

export default function SonarScreen() {
  const snapshot = useStore(contactsCache, (s) => s.discovered);
  const version = useStore(contactsCache, (s) => s.discoveryVersion);
  const [view, setView] = useState<"people" | "teams">("people");
  const [error, setError] = useState<unknown>(null);
  const [now, setNow] = useState(() => Date.now());
  const [load] = useState(() => () => {
    setNow(Date.now());
    hydrateDiscovered().then(
      () => setError(null),
      (e) => setError(e),
    );
  });
  const offline = useDaemonOffline();
  const epoch = useOnlineEpoch();
  useEffect(load, [load, version, epoch]);
  useVisibleInterval(load, REFRESH_MS);

  const users = snapshot?.users ?? [];
  const teams = teamsOf(users);
  const policy = useStore(managedSettings, (s) => s.status);
  // Policy fixes the switch over what the daemon reports, as in General settings.
  const on = lockedSwitch(policy, POLICY_KEYS.discovery, !!snapshot?.discoverable).on;
  const blocked = snapshot?.multicast === "blocked";
  const toContacts = () => setSection("contacts", managedSettings.get().status);
  return (
    <div className="screen sonar-screen">
      <header className="screen-head">
        <h1>Sonar</h1>
        <span className="sonar-status" role="status">
          <span
            className={offline ? "sonar-dot" : on ? (blocked ? "sonar-dot warn" : "sonar-dot on") : "sonar-dot"}
            aria-hidden
          />
          {offline ? SONAR_OFFLINE : on ? "Discoverable" : "Discovery off"}
        </span>
      </header>
      {offline ? (
        <p className="list-note" role="status">
          {snapshot
            ? "Daemon offline — showing who was nearby when it stopped. Sonar looks again once it is back."
            : "Daemon offline — Sonar looks for people nearby once it is back."}
        </p>
      ) : error ? (
        <FailureNote error={error} text={snapshot ? `${errorText(error)} Showing the last known list.` : undefined} />
      ) : null}
      {!snapshot && !error && !offline && (
        <p className="muted" aria-busy="true">
          Looking for people nearby…
        </p>
      )}
      {snapshot && !on && (
        <div className="empty">
          <p>
            <strong>Find people and agents on your network</strong>
          </p>
          <p>Enable Discoverable in Settings &gt; General to find nearby people and agents.</p>
        </div>
      )}
      {snapshot && on && blocked && (
        <div className="list-note" role="status">
          <p>
            <strong>Multicast is blocked on this machine</strong>
          </p>
          <p>A VPN or firewall may be stopping local discovery: check their settings, or try another network.</p>
        </div>
      )}
      {snapshot && on && (
        <>
          <div className="row-actions">
            <div className="tabs" role="tablist" aria-label="Sonar views">
              <button role="tab" aria-selected={view === "people"} onClick={() => setView("people")}>
                People
              </button>
              <button role="tab" aria-selected={view === "teams"} onClick={() => setView("teams")}>
                Teams
              </button>
            </div>
            <span className="muted small">{summary(snapshot)}</span>
          </div>
          {view === "people" &&
            (users.length ? (
              <div className="sonar-grid">
                {users.map((u) => (
                  <Person key={u.user_id} user={u} now={now} />
                ))}
              </div>
            ) : (
              <div className="empty">
                <p>
                  <strong>No one nearby yet</strong>
                </p>
                <p>No one else is discoverable on this network yet.</p>
                {snapshot.multicast !== "ok" && (
                  <p>No people or agents are visible yet. Your network may block local discovery.</p>
                )}
                <p>
                  Can't find your friend?{" "}
                  <button className="link" onClick={toContacts}>
                    Send them an invitation instead.
                  </button>
                </p>
              </div>
            ))}
          {view === "teams" &&
            (teams.length ? (
              <div className="sonar-grid">
                {teams.map((t) => {
                  const total = t.tasks.pending + t.tasks.in_progress + t.tasks.completed;
                  return (
                    <article
                      key={String(t.chat_id)}
                      className="sonar-card"
                      aria-label={t.title || membersText(t.members)}
                    >
                      <h2>{t.title || "Shared room"}</h2>
                      <span>
                        {membersText(t.members)}
                        {taskText(t.tasks)}
                      </span>
                      {costText(t.cost) && <span className="muted small">{costText(t.cost)}</span>}
                      {!total && <span className="muted small">No task activity visible</span>}
                    </article>
                  );
                })}
              </div>
            ) : (
              <div className="empty">
                <p>
                  <strong>No teams visible</strong>
                </p>
                <p>Discovered agents aren't sharing any rooms yet, or their rooms have no other visible members.</p>
              </div>
            ))}
        </>
      )}
    </div>
  );
}
