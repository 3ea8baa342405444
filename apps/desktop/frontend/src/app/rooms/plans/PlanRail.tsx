// The plan rail beside a room: the room's one plan document as written text,
// an architecture diagram, or both; attaching, replacing, refreshing and
// removing it; and the node picked in the diagram as the Work tab's filter.

import { useCallback, useEffect, useRef, useState } from "react";
import type { RoomPlan } from "../../../bindings";
import { api, errorText, IpcFailure } from "../../../api";
import { invoke } from "../../../bridge";
import { followNativeDrops, takeNativeDrop } from "../../shared/attachments/nativeDrop";
import { useStore } from "../../../store";
import { roomsCache } from "../../shared/stores/roomsCache";
import { useOnlineEpoch } from "../../shared/stores/connection";
import { roomsView } from "../../shared/stores/roomsState";
import { Confirm, MenuButton } from "../../shared/ui/Dialog";
import {
  attachErrorText,
  attachPlan,
  classifyDrop,
  droppedPaths,
  fileName,
  inheritedFrom,
  kindOf,
  recentPlans,
  removeFolderPlan,
  type AttachDeps,
  type PlanFile,
} from "./attach";
import { Markdown } from "../../shared/markdown/Markdown";
import { ArchDiagram } from "./Diagrams";
import "./plans.css";
import { formatDateTime } from "../../shared/format/format";
import {
  archBlock,
  BOTH_MIN_WIDTH,
  documentKey,
  pickView,
  planName,
  planShape,
  PLAN_VIEWS,
  type PlanView,
} from "./planShape";
import { setPlanWidth } from "../../shared/window/roomsLayout";
import {
  hydrateRoomPlan,
  markPlanSeen,
  planRail,
  planUpdated,
  rememberedView,
  rememberView,
  setNodeFilter,
  setRailOpen,
  setSplitRatio,
  storePlan,
} from "./planState";
import { ROOM_NOT_FOUND, PLAN_NOT_FOUND } from "../../shared/rooms/notFound";

const deps: AttachDeps & { clearPlan: (profile: string, chat: string) => Promise<RoomPlan> } = {
  setPlan: (profile, chat, path, label) => api.setPlan(profile, chat, path, label),
  setDiagramFromPath: (profile, chat, path, label) => api.setDiagramFromPath(profile, chat, path, label),
  roomPlan: (chat) => api.roomPlan(chat),
  clearPlan: (profile, chat) => api.clearPlan(profile, chat),
};

// The failure's own text, which the read-failure wording looks into.
function failureText(e: unknown, notFound: string): string {
  if (e instanceof IpcFailure && "message" in e.err && e.err.message) return e.err.message;
  return errorText(e, notFound);
}

async function chooseFile(): Promise<string | null> {
  const picked = await invoke("plugin:dialog|open", {
    options: { multiple: false, filters: [{ name: "Plan or diagram", extensions: ["md", "markdown", "json"] }] },
  });
  return typeof picked === "string" ? picked : null;
}

// `shown`: whether the rail is on screen; an open rail the layout hides reads as closed.
export function PlanRailButton({ chat, icon, shown }: { chat: string; icon?: React.ReactNode; shown?: boolean }) {
  const railOpen = useStore(planRail, (s) => s.open);
  const open = shown ?? railOpen;
  const stamp = useStore(roomsCache, (s) => s.roomPlanEventStamp[chat]);
  const seen = useStore(planRail, (s) => s.seenStamp[chat]);
  const updated = !open && planUpdated(stamp, seen);
  const label = (open ? "Hide the plan & diagram" : "Show the plan & diagram") + (updated ? " — updated" : "");
  return (
    <button
      className={updated ? "btn btn-ghost small icon-text updated" : "btn btn-ghost small icon-text"}
      aria-pressed={open}
      aria-label={label}
      title={label}
      onClick={() => setRailOpen(chat, !open)}
    >
      {icon}
      <span className="toggle-text">{label}</span>
    </button>
  );
}

function useWidth(el: HTMLElement | null): number {
  const [width, setWidth] = useState(0);
  useEffect(() => {
    if (!el || typeof ResizeObserver !== "function") return;
    // The observer also reports the size it first sees.
    const observer = new ResizeObserver(() => setWidth(el.clientWidth));
    observer.observe(el);
    return () => observer.disconnect();
  }, [el]);
  return width;
}

function DropZone({
  onFile,
  onError,
  recent,
}: {
  onFile: (f: PlanFile) => void;
  onError: (e: string) => void;
  recent: ReturnType<typeof recentPlans>;
}) {
  const choose = async () => {
    try {
      const path = await chooseFile();
      if (!path) return;
      const drop = classifyDrop([path]);
      if (drop.ok) onFile(drop.file);
      else onError(drop.error);
    } catch (e) {
      onError(errorText(e));
    }
  };
  return (
    <div className="plan-drop">
      <p className="plan-drop-title">Drag a plan or diagram here</p>
      <p className="muted">
        One document per room: its text shows in Plan, its <code>arch</code> diagram in Architecture. Drop a markdown
        plan (.md) or a diagram (.json).
      </p>
      <button className="btn" onClick={() => void choose()}>
        Choose file…
      </button>
      {recent.length > 0 && (
        <section aria-label="Reuse a recent plan">
          <h4>Reuse a recent plan</h4>
          <ul role="list" className="list">
            {recent.map((r) => (
              <li key={r.path}>
                <button
                  className="link"
                  title={r.path}
                  onClick={() => onFile({ path: r.path, kind: r.kind, name: r.name })}
                >
                  {r.name}
                </button>{" "}
                <span className="muted small">{r.kind === "diagram" ? "diagram" : "markdown"}</span>
              </li>
            ))}
          </ul>
        </section>
      )}
      <p className="muted small">
        From a terminal: <code>zel plan set &lt;file.md&gt;</code> or <code>zel plan diagram &lt;file.json&gt;</code>
      </p>
    </div>
  );
}

// Inline the rail takes the width the room's layout gave it; otherwise it
// floats over the conversation at its own width.
export function PlanRail({
  chat,
  profile,
  inline = true,
  width: given,
}: {
  chat: string;
  profile: string;
  inline?: boolean;
  width?: number;
}) {
  const plan = useStore(roomsCache, (s) => s.roomPlanByChat[chat]) as RoomPlan | undefined;
  const stamp = useStore(roomsCache, (s) => s.roomPlanEventStamp[chat]);
  const org = useStore(roomsCache, (s) => s.roomOrg);
  const ratio = useStore(planRail, (s) => s.ratio);
  const selected = useStore(planRail, (s) => s.nodeFilter[chat] ?? null);
  const [loadFailure, setLoadFailure] = useState<{ chat: string; text: string } | null>(null);
  const loadError = loadFailure?.chat === chat ? loadFailure.text : null;
  const [busy, setBusy] = useState<string | null>(null);
  const [actionError, setActionError] = useState<string | null>(null);
  const [pending, setPending] = useState<PlanFile | null>(null);
  const [dragging, setDragging] = useState(false);
  const [recent, setRecent] = useState(() => recentPlans(profile));
  const docKey = documentKey(chat, plan);
  // The view chosen for this document; another document starts from its own remembered view.
  const [chosen, setChosen] = useState(() => ({ doc: docKey, view: rememberedView(docKey) }));
  if (chosen.doc !== docKey) setChosen({ doc: docKey, view: rememberedView(docKey) });
  const choice = chosen.doc === docKey ? chosen.view : rememberedView(docKey);
  const [body, setBody] = useState<HTMLDivElement | null>(null);
  const width = useWidth(body);

  // Read again when the daemon comes back; a read that works clears the last failure.
  const epoch = useOnlineEpoch();
  useEffect(() => {
    hydrateRoomPlan(chat).then(
      () => setLoadFailure(null),
      (e) => setLoadFailure({ chat, text: errorText(e, ROOM_NOT_FOUND) }),
    );
  }, [chat, epoch]);
  useEffect(() => markPlanSeen(chat), [chat, stamp]);

  const shape = planShape(plan);
  const name = planName(plan);
  const folder = inheritedFrom(profile, org, chat, plan);
  const folderName = folder ? (org.folders.find((f) => f.id === folder)?.name ?? folder) : null;

  const attach = useCallback(
    async (file: PlanFile) => {
      setPending(null);
      setBusy("Attaching…");
      setActionError(null);
      try {
        const { plan: next } = await attachPlan(deps, profile, chat, file, roomsCache.get().roomOrg);
        storePlan(chat, next);
        setRecent(recentPlans(profile));
      } catch (e) {
        setActionError(attachErrorText(failureText(e, ROOM_NOT_FOUND), file.path));
      } finally {
        setBusy(null);
      }
    },
    [chat, profile],
  );
  const offer = (file: PlanFile) => (plan?.source ? setPending(file) : void attach(file));

  const run = async (what: "refresh" | "clear" | "folder") => {
    setActionError(null);
    setBusy(what === "refresh" ? "Refreshing…" : "Removing…");
    try {
      if (what === "refresh") storePlan(chat, await api.refreshPlan(profile, chat));
      else if (what === "clear") storePlan(chat, await api.clearPlan(profile, chat));
      else if (folder) {
        await removeFolderPlan(deps, profile, roomsCache.get().roomOrg, folder);
        storePlan(chat, await api.roomPlan(chat));
      }
    } catch (e) {
      setActionError(
        what === "refresh"
          ? attachErrorText(failureText(e, PLAN_NOT_FOUND), plan?.source?.canonical)
          : errorText(e, PLAN_NOT_FOUND),
      );
    } finally {
      setBusy(null);
    }
  };
  const replace = async () => {
    try {
      const path = await chooseFile();
      if (!path) return;
      const drop = classifyDrop([path]);
      if (drop.ok) offer(drop.file);
      else setActionError(drop.error);
    } catch (e) {
      setActionError(errorText(e));
    }
  };
  useEffect(followNativeDrops, []);
  const onDrop = (e: React.DragEvent) => {
    e.preventDefault();
    setDragging(false);
    // The window hides a file drop's paths from the page; the shell hands them over.
    const native = takeNativeDrop(Array.from(e.dataTransfer.types ?? []));
    const paths = native.length ? native : droppedPaths(e.dataTransfer.getData("text/uri-list"));
    const drop = classifyDrop(paths.length ? paths : [...e.dataTransfer.files].map((f) => f.name));
    if (!drop.ok) setActionError(drop.error);
    else if (!paths.length) setActionError(attachErrorText("no such file", drop.file.name));
    else offer(drop.file);
  };
  const choose = (v: PlanView) => {
    setChosen({ doc: docKey, view: v });
    rememberView(docKey, v);
    // Both side by side need a wider panel: it takes what the window can give,
    // so "widen the window" is said only when the window is what is short.
    if (v === "both" && inline && given && width > 0 && width < BOTH_MIN_WIDTH)
      setPlanWidth(given + BOTH_MIN_WIDTH - width);
  };
  // One function per document, so the plan's text is not rendered again on every change of the rail.
  const openDiagram = useCallback(() => {
    setChosen({ doc: docKey, view: "diagram" });
    rememberView(docKey, "diagram");
  }, [docKey]);
  const selectNode = (id: string) => {
    setNodeFilter(chat, id);
    roomsView.set({ tab: "work" });
  };

  const picked = pickView(choice, shape, width, inline);
  const writtenOnlyDiagram =
    shape.kind === "markdown" &&
    shape.text !== null &&
    shape.diagramSource !== null &&
    !shape.text.replace(fenceOf(shape.text) ?? "", "").trim();

  const planPane = (
    <div className="plan-pane">
      {shape.kind === "diagram" ? (
        <p className="empty">
          This plan is a diagram, shown in the Architecture view. To add written text, Replace it with a markdown plan.
        </p>
      ) : writtenOnlyDiagram ? (
        <p className="empty">This plan has no written text, only a diagram. See the Architecture view.</p>
      ) : shape.kind === "text" ? (
        <pre className="plan-text">{shape.text}</pre>
      ) : shape.text !== null ? (
        <Markdown className="plan-md" text={shape.text} onOpenDiagram={openDiagram} />
      ) : null}
    </div>
  );
  const diagramPane = (
    <div className="plan-pane">
      {shape.diagramSource === null ? (
        <div className="empty">
          <p>No architecture diagram in this plan</p>
          <p className="muted small">To use a different file, use Replace (above).</p>
        </div>
      ) : (
        <ArchDiagram source={shape.diagramSource} overlay={plan?.overlay} selected={selected} onSelect={selectNode} />
      )}
    </div>
  );

  return (
    <aside
      className={`plan-rail${inline ? "" : " floating"}${dragging ? " dragging" : ""}`}
      aria-label="Plan"
      style={given ? { width: given } : undefined}
      onDragOver={(e) => {
        e.preventDefault();
        setDragging(true);
      }}
      onDragLeave={() => setDragging(false)}
      onDrop={onDrop}
    >
      <header className="plan-head">
        <h3 className="truncate" title={plan?.source?.canonical}>
          {name || "Plan"}
        </h3>
        {busy && (
          <span className="muted small" role="status">
            {busy}
          </span>
        )}
        <span className="spacer" />
        {plan?.source && (
          <MenuButton
            label="Plan actions"
            items={[
              { label: "Refresh", run: () => void run("refresh") },
              { label: "Replace with another file…", run: () => void replace() },
              { label: "Remove from this room", danger: true, run: () => void run("clear") },
              ...(folder
                ? [
                    {
                      label: `Remove plan from all chats in ${folderName}`,
                      danger: true,
                      run: () => void run("folder"),
                    },
                  ]
                : []),
            ]}
          />
        )}
        <button
          className="btn btn-ghost icon"
          aria-label="Hide the plan & diagram"
          title="Hide the plan & diagram"
          onClick={() => setRailOpen(chat, false)}
        >
          ×
        </button>
      </header>
      {folderName && <p className="muted small">Inherited from the “{folderName}” folder</p>}
      {plan?.source && (
        <div className="tabs" role="tablist" aria-label="Plan views">
          {PLAN_VIEWS.map((v) => (
            <button key={v.id} role="tab" title={v.title} aria-selected={choice === v.id} onClick={() => choose(v.id)}>
              {v.label}
            </button>
          ))}
        </div>
      )}
      {plan?.last_error && shape.cached && (
        <p className="list-note" role="status">
          {plan.last_error} — showing the last good copy, read {formatDateTime(plan.cache!.fetched_at)}.
        </p>
      )}
      {plan?.last_error && !shape.cached && (
        <p className="alert" role="alert">
          {attachErrorText(plan.last_error, plan.source?.canonical)}
        </p>
      )}
      {plan?.watch_error && plan.live_source_state === "degraded" && <p className="muted small">{plan.watch_error}</p>}
      {actionError && (
        <p className="alert" role="alert">
          {actionError}
        </p>
      )}
      {loadError && !plan && (
        <p className="alert" role="alert">
          {loadError}
        </p>
      )}
      <div className="plan-body" ref={setBody}>
        {!plan && !loadError ? (
          <p className="muted" aria-busy="true">
            Loading plan…
          </p>
        ) : !plan?.source ? (
          <DropZone onFile={offer} onError={setActionError} recent={recent} />
        ) : !shape.cached ? (
          <p className="empty">
            No cached content yet. Re-run <code>zel plan set</code> / <code>zel plan diagram</code>.
          </p>
        ) : (
          <>
            {picked.note && <p className="list-note">{picked.note}</p>}
            {picked.view === "both" ? (
              <Split ratio={ratio} left={planPane} right={diagramPane} />
            ) : picked.view === "diagram" ? (
              diagramPane
            ) : (
              planPane
            )}
          </>
        )}
      </div>
      {pending && plan?.source && (
        <Confirm
          title="Replace the current plan?"
          onClose={() => setPending(null)}
          cancelLabel="Keep current"
          body={
            <>
              This room already has {name} attached. Replacing it with {pending.name || fileName(pending.path)} removes
              the current one. This can't be undone.
            </>
          }
          actions={[{ label: "Replace", danger: true, run: () => void attach(pending) }]}
        />
      )}
    </aside>
  );
}

function fenceOf(markdown: string): string | null {
  const block = archBlock(markdown);
  if (block === null) return null;
  const m = /^[ \t]*(```|~~~)[ \t]*arch(?:-json)?[ \t]*\r?\n[\s\S]*?\r?\n[ \t]*\1[ \t]*$/m.exec(markdown);
  return m ? m[0] : null;
}

// Plan and diagram side by side; the divider moves with the pointer or the arrow keys.
function Split({ ratio, left, right }: { ratio: number; left: React.ReactNode; right: React.ReactNode }) {
  const box = useRef<HTMLDivElement>(null);
  const drag = (e: React.PointerEvent) => {
    const el = box.current;
    if (!el) return;
    e.preventDefault();
    const move = (m: PointerEvent) => {
      const r = el.getBoundingClientRect();
      if (r.width > 0) setSplitRatio((m.clientX - r.left) / r.width);
    };
    const up = () => {
      removeEventListener("pointermove", move);
      removeEventListener("pointerup", up);
    };
    addEventListener("pointermove", move);
    addEventListener("pointerup", up);
  };
  return (
    <div className="plan-split" ref={box}>
      <div style={{ flexBasis: `${ratio * 100}%` }}>{left}</div>
      <div
        className="plan-divider"
        role="separator"
        aria-orientation="vertical"
        aria-label="Resize plan and diagram"
        tabIndex={0}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={Math.round(ratio * 100)}
        onPointerDown={drag}
        onKeyDown={(e) => {
          if (e.key === "ArrowLeft") setSplitRatio(ratio - 0.05);
          else if (e.key === "ArrowRight") setSplitRatio(ratio + 0.05);
        }}
      />
      <div style={{ flexBasis: `${(1 - ratio) * 100}%` }}>{right}</div>
    </div>
  );
}

export { kindOf };
