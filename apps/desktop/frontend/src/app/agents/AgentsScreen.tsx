// The Agents section: the card list, the create and setup forms, the compact
// manager and each agent's detail page.

import { useEffect, useMemo, useRef, useState } from "react";
import type { ChatRoom, PeerStatus, RuntimePermissionRecord } from "../../bindings";
import { events } from "../../bindings";
import { api, errorText, IpcFailure } from "../../api";
import { agentIdentity, identityColourClass } from "../../identityColors";
import { keepFocusIn } from "../shared/ui/focus";
import { formatDateTime } from "../shared/format/format";
import { useStore } from "../../store";
import { agentsView } from "../shared/stores/agentsView";
import { accountCache } from "../shared/stores/accountCache";
import { roomDirectory } from "../shared/stores/roomsCache";
import { activityCache, hydrateRuntimePermissions } from "../shared/stores/activityCache";
import { hydratePeers, peerKey, peersCache } from "../shared/stores/peersCache";
import { targetOf } from "../shared/session/target";
import { initials } from "../shared/ui/initials";
import { roomTitle } from "../shared/rooms/roomList";
import { openAgentRoom } from "../shared/stores/roomsState";
import { useLocalAgentPeers } from "../shared/agents/localAgents";
import { currentProfile } from "../shared/session/signIn";
import { Confirm, Dialog } from "../shared/ui/Dialog";
import { ErrorBoundary } from "../shared/ui/ErrorBoundary";
import { appendLog } from "../shared/agents/agentDraft";
import { AddAgentForm } from "./AddAgentForm";
import { AgentForm } from "./AgentForm";
import { AgentContactsTab } from "./AgentContacts";
import { AgentInOrvo, SetupOutcomes, WorkTab } from "./AgentExtras";
import { ErrorsTab, RuntimeSetupCard } from "./AgentPanels";
import { agentRooms } from "./agentModel";
import {
  dash,
  latency,
  liveActivity,
  money,
  OverviewTab,
  useAgentUsage,
  WindowPicker,
  type AgentUsageData,
} from "./AgentUsage";
import { ApiKeyCard, RuntimeSettingsCard } from "./RuntimeSettings";
import { OfflineAgentsNote, StatePill, stateText } from "./agentState";
import { useDaemonOffline } from "../shared/stores/connection";
import { AgentsReadFailure } from "../shared/agents/AgentsReadFailure";
import { hostName, transportName } from "../shared/agents/names";
import { useRoomTitles } from "../shared/stores/roomTitles";
import { DecisionButton } from "../shared/ui/DecisionButton";
import { askSubject, type Outcome } from "../shared/inbox/decisionNotice";
import { sendDecision } from "../shared/inbox/permissionDecision";

export { agentsView, type AgentsView } from "../shared/stores/agentsView";

const TABS = [
  "Overview",
  "Sessions",
  "Permissions",
  "Runtime",
  "Rooms",
  "Contacts",
  "Errors",
  "Work",
  "Activity",
  "Info",
] as const;
type Tab = (typeof TABS)[number];

const keyOf = (s: PeerStatus) => peerKey(s.peer.profile, s.peer.scope);
const nameOf = (s: PeerStatus) => s.peer.agent_name || s.peer.handle || s.peer.scope;

const NO_CHATS: ChatRoom[] = [];

function useAgentRooms(s: PeerStatus) {
  const chats = useStore(peersCache, (st) => st.chatsByPeer[keyOf(s)]) ?? NO_CHATS;
  const directory = useStore(roomDirectory, (st) => st.rooms);
  return useMemo(() => agentRooms(s, chats, directory), [s, chats, directory]);
}

function AgentCard({ s, usage }: { s: PeerStatus; usage: AgentUsageData }) {
  const sessions = s.peer.host_sessions;
  const live = sessions.filter((h) => h.presence === "live").length;
  const rooms = useAgentRooms(s).length;
  const u = usage.of(s);
  const activity = useStore(activityCache, (st) => st.activityByPeer[keyOf(s)]);
  const offline = useDaemonOffline();
  return (
    <button
      className="agent-card"
      data-agent={keyOf(s)}
      onClick={() => agentsView.set({ view: { kind: "detail", key: keyOf(s) } })}
    >
      <span className="row">
        <span className={`avatar ${identityColourClass(agentIdentity(s.peer.agent_id, keyOf(s)))}`} aria-hidden>
          {initials(nameOf(s))}
        </span>
        <span className="row-main">
          <span className="row-title">{nameOf(s)}</span>
          <span className="row-sub">{s.peer.handle ? `@${s.peer.handle.replace(/^@/, "")}` : keyOf(s)}</span>
        </span>
        <StatePill s={s} offline={offline} />
      </span>
      <span className="muted small-note">{[hostName(s.peer.host), s.peer.cwd].filter(Boolean).join(" · ")}</span>
      <span className="small-note">{liveActivity(s, activity, offline)}</span>
      <span className="stats">
        <span>
          Sessions {live}/{sessions.length}
        </span>
        <span>Rooms {rooms}</span>
        <span title={u.unpriced ? "(no pricing)" : undefined}>Cost {money(u)}</span>
        <span>Tokens {dash(u.tokens)}</span>
      </span>
      <span className="stats">
        <span>Messages {dash(u.messages)}</span>
        <span>Tool calls {dash(u.toolCalls)}</span>
        <span>Errors {dash(u.errors)}</span>
        <span>Tool latency {latency(u)}</span>
      </span>
      {s.warning && <span className="warn small-note">{s.warning}</span>}
    </button>
  );
}

function ManageDialog({ peers, profile, onClose }: { peers: PeerStatus[]; profile: string; onClose: () => void }) {
  const [error, setError] = useState<string | null>(null);
  const offline = useDaemonOffline();
  return (
    <Dialog title="Agents" onClose={onClose} wide>
      {!peers.length ? (
        <p className="muted">No peers yet.</p>
      ) : (
        <ul role="list" className="list">
          {peers.map((s) => (
            <li key={keyOf(s)} className="list-row compact">
              <span className="row-main">
                <span className="row-title">{nameOf(s)}</span>
                <span className="row-sub">{stateText(s, offline)}</span>
              </span>
              <button
                className="btn small"
                aria-label={`Stop ${nameOf(s)}`}
                onClick={() =>
                  api.stopPeer(targetOf(keyOf(s)), true).then(
                    () => hydratePeers(),
                    (e) => setError(errorText(e)),
                  )
                }
              >
                Stop
              </button>
            </li>
          ))}
        </ul>
      )}
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
      <AddAgentForm profile={profile} />
      <div className="dialog-actions">
        <button className="btn" onClick={onClose} data-autofocus>
          Close agents
        </button>
      </div>
    </Dialog>
  );
}

function AgentList({ peers, profile }: { peers: PeerStatus[]; profile: string }) {
  const inventory = useStore(peersCache, (s) => s.peerInventory);
  const readFailure = useStore(peersCache, (s) => s.peerInventoryFailure);
  const offline = useDaemonOffline();
  const usage = useAgentUsage(profile || "default");
  const [query, setQuery] = useState("");
  const [managing, setManaging] = useState(false);
  const q = query.trim().toLowerCase();
  const shown = peers.filter(
    (s) => !q || nameOf(s).toLowerCase().includes(q) || s.peer.handle.toLowerCase().includes(q),
  );
  return (
    <div className="screen">
      <header className="screen-head row">
        <h1>Agents</h1>
        <span className="spacer" />
        <WindowPicker />
        <input
          className="input"
          placeholder="Search agents…"
          aria-label="Search agents…"
          value={query}
          onChange={(e) => setQuery(e.target.value)}
        />
        <button className="btn" onClick={() => setManaging(true)}>
          Manage
        </button>
        <button className="btn btn-primary" onClick={() => agentsView.set({ view: { kind: "create" } })}>
          New local agent
        </button>
      </header>
      <h2 className="section-title">Your local agents</h2>
      <OfflineAgentsNote offline={offline} />
      {inventory === "loading" && !peers.length ? (
        <p className="empty">Loading…</p>
      ) : inventory === "error" && !peers.length ? (
        <AgentsReadFailure failure={readFailure} />
      ) : !peers.length ? (
        <p className="empty">No local agents yet. Create one to see it here.</p>
      ) : !shown.length ? (
        <p className="empty">No agents match {query}</p>
      ) : (
        <div className="agent-grid">
          {shown.map((s) => (
            <AgentCard key={keyOf(s)} s={s} usage={usage} />
          ))}
        </div>
      )}
      {managing && (
        // The dialog floats over the screen: a fault in it closes it alone.
        <ErrorBoundary area="Agents">
          <ManageDialog peers={peers} profile={profile} onClose={() => setManaging(false)} />
        </ErrorBoundary>
      )}
    </div>
  );
}

function useAction() {
  const [state, setState] = useState<{ busy: string | null; error: string | null; note: string | null }>({
    busy: null,
    error: null,
    note: null,
  });
  const run = async (name: string, action: () => Promise<unknown>, note?: string) => {
    setState({ busy: name, error: null, note: null });
    try {
      await action();
      setState({ busy: null, error: null, note: note ?? null });
      await hydratePeers().catch(() => {});
    } catch (e) {
      setState({ busy: null, error: errorText(e), note: null });
    }
  };
  return { ...state, run };
}

// A reset keeps the sandbox's work unless the user agrees to lose it: the
// daemon refuses a sandbox with uncommitted work as a conflict, which asks.
async function resetSandbox(target: ReturnType<typeof targetOf>, hostSession: string): Promise<boolean> {
  try {
    await api.resetRuntimeSandbox(target, hostSession, false);
    return false;
  } catch (e) {
    if (e instanceof IpcFailure && e.err.kind === "Conflict") return true;
    throw e;
  }
}

function SessionsTab({ s, onLogs }: { s: PeerStatus; onLogs: () => void }) {
  const target = targetOf(keyOf(s));
  const act = useAction();
  const [confirm, setConfirm] = useState<{ title: string; run: () => void } | null>(null);
  const handle = s.peer.handle || s.peer.scope;
  const titleOf = useRoomTitles();
  return (
    <section>
      <h3>Agent actions</h3>
      <div className="row">
        <button className="btn" onClick={() => void hydratePeers()}>
          Refresh
        </button>
        <button className="btn" onClick={onLogs}>
          Logs
        </button>
        <button
          className="btn"
          disabled={!!act.busy}
          onClick={() => void act.run("restart", () => api.restartPeer(target))}
        >
          Restart agent
        </button>
        <button
          className="btn"
          disabled={!!act.busy}
          onClick={() =>
            setConfirm({
              title: `Stop agent ${handle} and all of its runtime sessions?`,
              run: () => void act.run("stop", () => api.stopPeer(target, true)),
            })
          }
        >
          Stop agent
        </button>
      </div>
      <h3>Runtime sessions</h3>
      {!s.peer.host_sessions.length ? (
        <p className="empty">This agent is not active in a room yet. Add it to a room to start work.</p>
      ) : (
        <ul role="list" className="list">
          {s.peer.host_sessions.map((h) => (
            <li key={h.id} className="list-row">
              <span className="row-main">
                <span className="row-title">Runtime session {h.id}</span>
                <span className="row-sub">
                  {[
                    h.runtime_template_id,
                    h.agent_session_id,
                    h.room ? titleOf(h.room) : "",
                    h.runtime?.transport ? transportName(h.runtime.transport) : "",
                    h.host_pid ? `PID ${h.host_pid}` : "",
                  ]
                    .filter(Boolean)
                    .join(" · ")}
                </span>
              </span>
              <button
                className="btn small"
                disabled={!!act.busy}
                onClick={() => void act.run(h.id, () => api.restartSession(target, h.id))}
              >
                Restart session
              </button>
              <button
                className="btn small"
                disabled={!!act.busy}
                onClick={() =>
                  setConfirm({
                    title: `Stop runtime session ${h.id} and remove its room binding?`,
                    run: () => void act.run(h.id, () => api.detachSession(target, h.id)),
                  })
                }
              >
                Unbind room
              </button>
              {h.runtime?.spawn?.sandbox?.enabled && (
                <button
                  className="btn small"
                  disabled={!!act.busy}
                  onClick={() =>
                    void act.run(h.id, () =>
                      resetSandbox(target, h.id).then((needsDiscard) => {
                        if (!needsDiscard) return;
                        const name = h.runtime.spawn.sandbox.name || h.id;
                        setConfirm({
                          title: `Sandbox ${name} has uncommitted work. Permanently discard that work and reset it?`,
                          run: () => void act.run(h.id, () => api.resetRuntimeSandbox(target, h.id, true)),
                        });
                      }),
                    )
                  }
                >
                  Reset sandbox
                </button>
              )}
            </li>
          ))}
        </ul>
      )}
      {act.error && (
        <p className="alert" role="alert">
          Zel couldn't update this agent's sessions. Try again or check Logs. {act.error}
        </p>
      )}
      {confirm && (
        <Confirm
          title={confirm.title}
          onClose={() => setConfirm(null)}
          actions={[
            {
              label: "Confirm",
              danger: true,
              run: () => {
                confirm.run();
                setConfirm(null);
              },
            },
          ]}
        />
      )}
    </section>
  );
}

// The agent's asks as the store holds them: read when the agent is selected, kept current by events.
function PermissionsTab({ s }: { s: PeerStatus }) {
  const key = keyOf(s);
  const target = targetOf(key);
  const held = useStore(activityCache, (st) => st.runtimePermissionsByPeer[key]);
  const [failure, setFailure] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const list: RuntimePermissionRecord[] | string | null = held ?? failure;
  const load = () =>
    hydrateRuntimePermissions(key, target).then(
      () => setFailure(null),
      (e) => setFailure(errorText(e)),
    );
  const decide = async (id: string, outcome: Outcome) => {
    setError(null);
    const answer = await sendDecision(key, id, outcome);
    if (answer.taken) void load();
    else setError(answer.text);
  };
  const pending = Array.isArray(list) ? list.filter((r) => r.status === "pending") : [];
  const titleOf = useRoomTitles();
  return (
    <section>
      <h3>Runtime permissions</h3>
      <p className="muted">Review what this agent is asking you to do.</p>
      <button className="btn small" onClick={() => void load()}>
        Refresh
      </button>
      {list === null ? (
        <p className="muted">Loading…</p>
      ) : typeof list === "string" ? (
        <p className="alert" role="alert">
          {list}
        </p>
      ) : !pending.length ? (
        <p className="empty">No permission requests.</p>
      ) : (
        <ul role="list" className="list">
          {pending.map((r) => (
            <li key={r.request.id} className="list-row">
              <span className="row-main">
                <span className="row-title">{r.request.description || r.request.action}</span>
                {r.request.action && r.request.action !== r.request.description && (
                  <code className="permission-action">{r.request.action}</code>
                )}
                <span className="row-sub">
                  {r.request.session_id} · {titleOf(r.request.chat_id)} ·{" "}
                  {formatDateTime(r.request.created_at > 1e12 ? r.request.created_at : r.request.created_at * 1000)}
                </span>
                <details>
                  <summary>Raw request</summary>
                  <pre>{r.request.metadata_json}</pre>
                </details>
              </span>
              <DecisionButton
                subject={r.request.id}
                className="btn small"
                aria-label={`Allow once: ${askSubject(r.request)}`}
                onClick={() => void decide(r.request.id, "allow_once")}
              >
                Allow once
              </DecisionButton>
              <DecisionButton
                subject={r.request.id}
                className="btn small"
                aria-label={`Allow always: ${askSubject(r.request)}`}
                onClick={() => void decide(r.request.id, "allow_always")}
              >
                Allow always
              </DecisionButton>
              <DecisionButton
                subject={r.request.id}
                className="btn small"
                aria-label={`Deny once: ${askSubject(r.request)}`}
                onClick={() => void decide(r.request.id, "deny_once")}
              >
                Deny once
              </DecisionButton>
              <DecisionButton
                subject={r.request.id}
                className="btn small"
                aria-label={`Deny always: ${askSubject(r.request)}`}
                onClick={() => void decide(r.request.id, "deny_always")}
              >
                Deny always
              </DecisionButton>
            </li>
          ))}
        </ul>
      )}
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
    </section>
  );
}

export function ActivityTab({ s }: { s: PeerStatus }) {
  const [lines, setLines] = useState<string[]>([]);
  const [error, setError] = useState<string | null>(null);
  const [attempt, setAttempt] = useState(0);
  const box = useRef<HTMLPreElement>(null);
  const follow = useRef(true);
  useEffect(() => {
    let live = true;
    const stop = events.logLine.listen((line) => live && setLines((l) => appendLog(l, [String(line)])));
    api.startLogs(targetOf(keyOf(s))).catch(() => live && setError("Zel could not load this agent's logs. Try again."));
    return () => {
      live = false;
      void stop.then((f) => f());
      api.stopLogs().catch(() => {});
    };
  }, [keyOf(s), attempt]); // eslint-disable-line react-hooks/exhaustive-deps
  useEffect(() => {
    if (follow.current && box.current) box.current.scrollTop = box.current.scrollHeight;
  }, [lines]);
  return (
    <section>
      <div className="row">
        <span className="muted">
          live log · {s.peer.profile}/{s.peer.scope}
        </span>
        <span className="spacer" />
        <button className="btn btn-ghost small" onClick={() => setLines([])}>
          clear
        </button>
      </div>
      {error ? (
        <p className="alert" role="alert">
          {error}{" "}
          <button
            className="btn small"
            onClick={() => {
              setError(null);
              setAttempt(attempt + 1);
            }}
          >
            Retry
          </button>
        </p>
      ) : !lines.length ? (
        <p className="muted">Waiting for log activity…</p>
      ) : (
        <pre
          className="log"
          ref={box}
          onScroll={(e) => {
            const el = e.currentTarget;
            follow.current = el.scrollHeight - el.scrollTop - el.clientHeight <= 24;
          }}
        >
          {lines.join("\n")}
        </pre>
      )}
    </section>
  );
}

function InfoTab({ s }: { s: PeerStatus }) {
  const [confirm, setConfirm] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const handle = s.peer.handle || s.peer.scope;
  const session = s.peer.host_sessions.find((h) => h.agent_session_id);
  const archive = async () => {
    setConfirm(false);
    try {
      await api.archivePeer(targetOf(keyOf(s)), { reason: "manual", remote_presence: "", force: false });
      await hydratePeers().catch(() => {});
      agentsView.set({ view: { kind: "list" } });
    } catch (e) {
      setError(errorText(e));
    }
  };
  return (
    <section>
      <dl className="facts">
        <dt>Profile</dt>
        <dd>{s.peer.profile}</dd>
        <dt>Host</dt>
        <dd>{hostName(s.peer.host) || "—"}</dd>
        <dt>Working folder</dt>
        <dd>{s.peer.cwd || "—"}</dd>
        <dt>Agent id</dt>
        <dd>{s.peer.agent_id || "—"}</dd>
        <dt>Usage attribution</dt>
        <dd>
          {session
            ? `${session.agent_session_id} · ${session.provider}`
            : "No session ID recorded. Usage for this session may be unavailable."}
        </dd>
      </dl>
      <ApiKeyCard s={s} />
      <p className="muted">Archive retires this peer locally and keeps its Orvo agent.</p>
      <button className="btn" onClick={() => setConfirm(true)}>
        Archive
      </button>
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
      {confirm && (
        <Confirm
          title={`Archive ${handle} locally? The Orvo agent is kept.`}
          onClose={() => setConfirm(false)}
          actions={[{ label: "Archive", danger: true, run: () => void archive() }]}
        />
      )}
    </section>
  );
}

function AgentDetail({ s }: { s: PeerStatus }) {
  const [tab, setTab] = useState<Tab>("Overview");
  // The selected agent's permission asks, read while the daemon is online.
  const key = keyOf(s);
  const online = useStore(accountCache, (st) => st.connStatus.state === "Online");
  useEffect(() => {
    if (online) hydrateRuntimePermissions(key).catch(() => {});
  }, [key, online]);
  const rooms = useAgentRooms(s);
  const tabs = TABS.filter((t) => t !== "Contacts" || !!s.peer.agent_id);
  const offline = useDaemonOffline();
  return (
    <div className="screen">
      <header className="screen-head row">
        <button className="btn btn-ghost" onClick={() => agentsView.set({ view: { kind: "list" } })}>
          Back to agents
        </button>
        <h1>{nameOf(s)}</h1>
        <StatePill s={s} offline={offline} />
        <span className="spacer" />
        <AgentInOrvo s={s} />
      </header>
      <div className="tabs agent-tabs" role="tablist">
        {tabs.map((t) => (
          <button key={t} role="tab" aria-selected={tab === t} onClick={() => setTab(t)}>
            {t}
          </button>
        ))}
      </div>
      <SetupOutcomes s={s} />
      <div className="tab-body">
        {/* The open tab is the level between the agent's name and its panels' own headings. */}
        <h2 className="sr-only">{tab}</h2>
        {tab === "Overview" && <OverviewTab s={s} rooms={rooms.length} />}
        {tab === "Sessions" && <SessionsTab s={s} onLogs={() => setTab("Activity")} />}
        {tab === "Permissions" && <PermissionsTab s={s} />}
        {tab === "Runtime" && (
          <RuntimeSetupCard s={s} onEdit={() => agentsView.set({ view: { kind: "setup", key: keyOf(s) } })} />
        )}
        {tab === "Runtime" && <RuntimeSettingsCard s={s} />}
        {tab === "Rooms" && (
          <section>
            <h3>Rooms this agent can access</h3>
            {!rooms.length ? (
              <p className="empty">No rooms.</p>
            ) : (
              <ul role="list" className="list">
                {rooms.map((c) => (
                  <li key={String(c.id)} className="list-row compact">
                    <button
                      className="link"
                      aria-label={`Open room ${roomTitle(c)}`}
                      onClick={() => openAgentRoom(String(c.id))}
                    >
                      {roomTitle(c)}
                    </button>
                  </li>
                ))}
              </ul>
            )}
          </section>
        )}
        {tab === "Contacts" && s.peer.agent_id && <AgentContactsTab s={s} />}
        {tab === "Errors" && <ErrorsTab s={s} />}
        {tab === "Work" && <WorkTab s={s} />}
        {tab === "Activity" && <ActivityTab s={s} />}
        {tab === "Info" && <InfoTab s={s} />}
      </div>
    </div>
  );
}

export default function AgentsScreen() {
  const view = useStore(agentsView, (s) => s.view);
  // Opening an agent or going back: the new view's heading, or the card of the agent just left, takes the focus.
  const left = useRef<string | null>(null);
  useEffect(() => {
    const card =
      view.kind === "list"
        ? [...document.querySelectorAll<HTMLElement>("main .agent-card")].find((c) => c.dataset.agent === left.current)
        : null;
    keepFocusIn(card);
    if (view.kind !== "list" && view.kind !== "create") left.current = view.key;
  }, [view]);
  const peersByKey = useStore(peersCache, (s) => s.peers);
  const profile = useStore(accountCache, (s) => currentProfile(s.accountsByProfile));
  const peers = useLocalAgentPeers(profile);
  const back = () => agentsView.set({ view: { kind: "list" } });
  if (view.kind === "create") return <AgentForm profile={profile} onDone={back} onCancel={back} />;
  if (view.kind === "setup" || view.kind === "detail") {
    const s = peersByKey[view.key];
    if (!s)
      return (
        <div className="screen">
          <p className="empty">Agent not found.</p>
          <button className="btn" onClick={back}>
            Back to agents
          </button>
        </div>
      );
    return view.kind === "setup" ? (
      <AgentForm
        profile={profile}
        existing={s}
        onDone={() => agentsView.set({ view: { kind: "detail", key: view.key } })}
        onCancel={() => agentsView.set({ view: { kind: "detail", key: view.key } })}
      />
    ) : (
      <AgentDetail key={view.key} s={s} />
    );
  }
  return <AgentList peers={peers} profile={profile} />;
}
