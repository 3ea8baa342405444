// The Logs, Learn more and Experiments pages.

import { useEffect, useState } from "react";
import { api, errorText } from "../../api";
import type { LogConfig, LogSource, LogTail } from "../../bindings";
import { useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { navigation } from "../shared/stores/navigation";
import { experimentsCache, hydrateExperiments, setExperiment } from "../shared/stores/experimentsCache";
import { LinkFailureNote, useOpenLink } from "../shared/ui/OpenLink";
import { DOCS_URL } from "./settingsLogic";
import { Section, Switch, useLoad } from "./ui";
import { INSTALL_PAGE } from "../shared/links/productPages";

const LEVELS = ["error", "warn", "info", "debug", "trace"];
export const LOG_READ_LIMIT = 262_144;

export function LogsPage() {
  const config = useLoad<LogConfig>(() => api.logConfig());
  const [level, setLevel] = useState("");
  const [levelNote, setLevelNote] = useState<{ ok: boolean; text: string } | null>(null);
  const [source, setSource] = useState<LogSource>(() => navigation.get().settingsLog || "daemon");
  const [tick, setTick] = useState(0);
  const tail = useLoad<LogTail>(() => api.readLog(source, LOG_READ_LIMIT), `${source}:${tick}`);
  const [folderError, setFolderError] = useState<string | null>(null);
  // Each level read or saved replaces the one shown.
  const [levelOf, setLevelOf] = useState<LogConfig | undefined>(undefined);
  if (config.data !== levelOf) {
    setLevelOf(config.data);
    if (config.data) setLevel(config.data.level);
  }

  async function save() {
    try {
      config.set(await api.setLogLevel(level));
      setLevelNote({ ok: true, text: "Saved. Restart the daemon to apply the new level." });
    } catch (e) {
      setLevelNote({ ok: false, text: `Zel could not save the log level. Try again. ${errorText(e)}` });
    }
  }
  return (
    <>
      <Section title="Logging" description="Higher levels record more. Debug and trace are verbose.">
        {config.error && (
          <p className="alert" role="alert">
            Zel could not read the saved log level. Close and reopen Settings to retry. {config.error}
          </p>
        )}
        <div className="row">
          <label className="row">
            Daemon log level
            <select value={level} onChange={(e) => setLevel(e.target.value)} disabled={!config.data}>
              {[...new Set([...LEVELS, level].filter(Boolean))].map((l) => (
                <option key={l} value={l}>
                  {l}
                </option>
              ))}
            </select>
          </label>
          <button className="btn" onClick={() => void save()} disabled={!config.data || level === config.data.level}>
            Save
          </button>
        </div>
        {levelNote && (
          <p className={levelNote.ok ? "muted" : "alert"} role="status">
            {levelNote.text}
          </p>
        )}
      </Section>
      <Section title="View logs" description="The most recent lines of the selected log file.">
        <div className="row">
          <label className="row">
            Log file
            <select value={source} onChange={(e) => setSource(e.target.value as LogSource)}>
              <option value="daemon">Daemon (zeld)</option>
              <option value="desktop">Desktop</option>
            </select>
          </label>
          <button className="btn" onClick={() => setTick((t) => t + 1)}>
            Refresh
          </button>
          <button
            className="btn"
            onClick={() =>
              api.revealLogsDir().then(
                () => setFolderError(null),
                (e) => setFolderError(`Zel could not open the logs folder. Try again. ${errorText(e)}`),
              )
            }
          >
            Open logs folder
          </button>
        </div>
        {folderError && (
          <p className="alert" role="alert">
            {folderError}
          </p>
        )}
        {tail.error && (
          <p className="alert" role="alert">
            Zel could not read this log. Select Refresh to try again. {tail.error}
          </p>
        )}
        {tail.data &&
          (tail.data.text ? (
            // Focusable so the keys scroll it; named by its file, and a new view for each file.
            <pre
              key={source}
              className="log-view"
              tabIndex={0}
              role="region"
              aria-label={source === "daemon" ? "Daemon (zeld) log" : "Desktop log"}
            >
              {tail.data.text}
            </pre>
          ) : (
            <p className="empty">This log is empty.</p>
          ))}
      </Section>
    </>
  );
}

// Pages of the product's website, opened in the system browser.
export const LEARN_LINKS = [
  {
    title: "What is Zel?",
    description: "How Zel connects your coding agents to Orvo.",
    url: "https://orvo.example/zel",
  },
  {
    title: "Zel documentation",
    description: "Guides and reference for using Zel.",
    url: DOCS_URL,
  },
  {
    title: "Install Zel Desktop",
    description: "Set up the desktop app on your machine.",
    url: INSTALL_PAGE,
  },
];

export function LearnPage() {
  const link = useOpenLink();
  return (
    <Section title="Learn more">
      <LinkFailureNote failure={link.failure} />
      <ul role="list" className="list">
        {LEARN_LINKS.map((l) => (
          <li key={l.title}>
            <button className="list-row link-row" onClick={() => void link.open(l.url)}>
              <span className="row-main">
                <span className="row-title">{l.title}</span>
                <span className="row-sub">{l.description}</span>
              </span>
              <span aria-hidden>↗</span>
            </button>
          </li>
        ))}
      </ul>
    </Section>
  );
}

export function ExperimentsPage() {
  const experiments = useStore(experimentsCache, (s) => s.experiments);
  const error = useStore(experimentsCache, (s) => s.experimentsError);
  const ops = useStore(experimentsCache, (s) => s.experimentOperations);
  const revision = useStore(experimentsCache, (s) => s.experimentsRevision);
  const online = useStore(accountCache, (s) => s.connStatus.state === "Online");
  useEffect(() => {
    if (online && (!experiments || revision > experiments.revision)) void hydrateExperiments().catch(() => {});
  }, [online, revision, experiments]);
  return (
    <Section title="Experiments" description="Experimental features can change or be removed.">
      {error && !experiments && (
        <p className="alert" role="alert">
          Experiments could not load{" "}
          <button className="btn btn-ghost" onClick={() => void hydrateExperiments().catch(() => {})}>
            Retry
          </button>
        </p>
      )}
      {experiments && (
        <p className="muted">
          Experiments are features still being tried out: switch one on here to use it before it is finished.{" "}
          {!experiments.experiments.length
            ? "None are active: this version of Zel offers none right now."
            : !experiments.experiments.some((x) => x.state === "enabled") && "None are active."}
        </p>
      )}
      {experiments?.experiments.map((x) => {
        const op = ops[x.key];
        const on = op?.pending ? op.targetEnabled : x.state === "enabled";
        return (
          <div key={x.key}>
            <Switch
              label={`Enable ${x.title}`}
              description={op?.pending ? (op.targetEnabled ? "Enabling…" : "Disabling…") : x.description}
              checked={on}
              busy={op?.pending}
              onChange={(v) => void setExperiment(x.key, v).catch(() => {})}
            />
            {op?.error && <p className="alert small">{op.error}</p>}
          </div>
        );
      })}
    </Section>
  );
}
