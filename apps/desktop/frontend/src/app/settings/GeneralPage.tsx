import { useEffect, useState } from "react";
import { api, errorText } from "../../api";
import type { AnalyticsStatus, CliResolution, StatuslineInstall } from "../../bindings";
import { managedSettings, POLICY_KEYS } from "../../policy";
import { selectAnalyticsExportFile } from "../../shellWindow";
import { useStore } from "../../store";
import { setThemePreference, themeStore, type ThemePreference } from "../../theme";
import { versionDrift } from "../shared/window/attention";
import { accountCache } from "../shared/stores/accountCache";
import { contactsCache, hydrateDiscovered } from "../shared/stores/contactsCache";
import { CliDialog } from "./CliDialog";
import { analyticsStoreNotice, cliButton, formatBytes } from "./settingsLogic";
import { lockedSwitch, policyLock } from "../shared/policy/policyLock";
import { Managed, Section, Switch, useLoad } from "./ui";
import { RenamedButton } from "../shared/ui/RenamedButton";
import { UpdatesPanel } from "./Updates";

export function GeneralPage() {
  return (
    <>
      <VersionSection />
      <ClaudeSection />
      <UpdatesSection />
      <BackgroundSection />
      <AnalyticsSection />
      <DiscoverySection />
      <AppearanceSection />
    </>
  );
}

function VersionSection() {
  const conn = useStore(accountCache, (s) => s.connStatus);
  const app = useLoad<string>(() => api.appVersion());
  const cli = useLoad<string | null>(() => api.cliVersion());
  const resolution = useLoad<CliResolution>(() => api.cliResolution());
  const [dialog, setDialog] = useState<"install" | "repair" | "uninstall" | null>(null);
  const daemon = conn.state === "Online" ? conn.version : "";
  const drift = versionDrift(conn.state === "Online", app.data ?? "", daemon, cli.data ?? null);
  const mismatch = drift.length ? " · ⚠ version mismatch" : "";
  const terminal = resolution.data?.terminal;
  const button = cliButton(terminal);
  const removable = terminal?.kind === "ours" || terminal?.kind === "danglingOurs";
  const refresh = async () => {
    await Promise.all([cli.reload(), resolution.reload()]);
  };
  return (
    <Section title="Version & CLI">
      <dl className="facts">
        <dt>App</dt>
        <dd title={drift.join("\n") || undefined}>
          {app.data ? (
            `v${app.data}${app.data !== daemon && daemon ? mismatch : ""}`
          ) : app.error ? (
            <span className="alert">{app.error}</span>
          ) : (
            "…"
          )}
        </dd>
        <dt>Daemon</dt>
        <dd title={drift.join("\n") || undefined}>
          {daemon ? `v${daemon}${mismatch}` : conn.state === "Connecting" ? "Connecting…" : "Offline"}
        </dd>
        <dt title="The Zel command shared with this app's agent integrations.">Command-line tool</dt>
        <dd>
          {cli.data ? (
            `v${cli.data}${cli.data !== daemon && daemon ? mismatch : ""}`
          ) : cli.error ? (
            <span className="alert">{cli.error}</span>
          ) : cli.loading ? (
            "…"
          ) : (
            "not installed"
          )}
        </dd>
      </dl>
      <p className="muted small">The Zel command shared with this app's agent integrations.</p>
      {drift.map((l) => (
        <p key={l} className="warning-text">
          {l}
        </p>
      ))}
      {resolution.error && (
        <p className="alert" role="alert">
          {resolution.error}
        </p>
      )}
      <div className="row">
        <RenamedButton
          spoken={button}
          className="btn"
          onClick={() => setDialog(button === "repair CLI" ? "repair" : "install")}
        >
          {button}
        </RenamedButton>
        {removable && (
          <button className="btn btn-ghost" onClick={() => setDialog("uninstall")}>
            uninstall CLI
          </button>
        )}
      </div>
      {dialog && (
        <CliDialog
          mode={dialog}
          resolution={resolution.data ?? null}
          onClose={() => setDialog(null)}
          onChanged={refresh}
        />
      )}
    </Section>
  );
}

function ClaudeSection() {
  const resolution = useLoad<CliResolution>(() => api.cliResolution());
  const [statusline, setStatusline] = useState<{ text: string; ok: boolean } | null>(null);
  const hook = resolution.data?.hook;
  const hookNote =
    hook?.kind === "outdated"
      ? `The installed Claude Code integration (v${hook.installed}) is older than this app's version.`
      : hook?.kind === "stale" || hook?.kind === "unknown"
        ? "The installed Claude Code integration differs from this app's bundled version."
        : null;
  async function wire() {
    try {
      const r: StatuslineInstall = await api.installStatusline(false);
      setStatusline(
        r.kind === "installed"
          ? {
              ok: true,
              text: r.chained
                ? "wired — your custom statusline is chained; restart Claude Code sessions"
                : "wired — restart Claude Code sessions to load it",
            }
          : { ok: false, text: r.reason },
      );
    } catch (e) {
      setStatusline({ ok: false, text: errorText(e) });
    }
  }
  return (
    <Section title="Claude Code integration" description="Connect Claude Code to Orvo through Zel.">
      {hookNote && <p className="warning-text">{hookNote}</p>}
      <div className="setting-row">
        <span className="row-main">
          <span className="row-title">Plan-limit statusline</span>
        </span>
        <button className="btn" onClick={() => void wire()}>
          Wire statusline
        </button>
      </div>
      {statusline && (
        <p className={statusline.ok ? "muted" : "alert"} role="status">
          {statusline.text}
        </p>
      )}
    </Section>
  );
}

function UpdatesSection() {
  const policy = useStore(managedSettings, (s) => s.status);
  const lock = policyLock(policy, POLICY_KEYS.updates);
  return (
    <Section title="Updates">
      {lock && lock.value === false ? (
        <p className="muted">
          Desktop update checks and installs are disabled by administrator policy. <Managed lock={lock} />
        </p>
      ) : (
        <UpdatesPanel />
      )}
    </Section>
  );
}

interface AutostartStatus {
  enabled?: boolean;
  supported?: boolean;
  reason?: string | null;
}

function BackgroundSection() {
  const status = useLoad<AutostartStatus>(() => api.daemonAutostartStatus() as Promise<AutostartStatus>);
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);
  const s = status.data;
  async function change(on: boolean) {
    setBusy(true);
    setFailed(false);
    try {
      await api.setDaemonAutostart(on);
    } catch {
      setFailed(true);
    }
    await status.reload();
    setBusy(false);
  }
  return (
    <Section title="Run in background">
      {status.error && !s && (
        <p className="alert" role="alert">
          Zel couldn't read background mode. {status.error}
        </p>
      )}
      {s && s.supported === false ? (
        <p className="muted">Background mode isn't available on this device.</p>
      ) : (
        <Switch
          label="Run in background"
          description="Keep Zel running across logout and reboot. Enabling briefly restarts it."
          checked={!!s?.enabled}
          disabled={!s}
          busy={busy}
          onChange={(on) => void change(on)}
        />
      )}
      {failed && (
        <p className="alert" role="alert">
          Zel couldn't update background mode. Try again.
        </p>
      )}
    </Section>
  );
}

function AnalyticsSection() {
  const policy = useStore(managedSettings, (s) => s.status);
  const status = useLoad<AnalyticsStatus>(() => api.analyticsStatus());
  const [note, setNote] = useState<{ ok: boolean; text: string } | null>(null);
  const [busy, setBusy] = useState(false);
  const lock = policyLock(policy, POLICY_KEYS.analytics);
  const s = status.data;
  const disabledByPolicy = (lock && lock.value === false) || !!s?.managedDisabled;
  const unavailable = s?.mode === "off";
  const line = !s
    ? status.error
      ? null
      : "Loading the analytics policy…"
    : disabledByPolicy
      ? "Disabled by administrator policy."
      : unavailable
        ? "Product analytics is unavailable for this deployment."
        : s.enabled
          ? "Capture enabled for the desktop and background daemon."
          : "Capture disabled. Existing local history was preserved.";
  async function run(action: () => Promise<string>) {
    setBusy(true);
    try {
      setNote({ ok: true, text: await action() });
    } catch (e) {
      setNote({ ok: false, text: errorText(e) });
    }
    await status.reload();
    setBusy(false);
  }
  const store = s?.local;
  // A status read that fails names why the local store cannot be read; a
  // command the core lacks is only a failure to read.
  const storeText =
    status.error && !s && !/^Command \S+ not found/.test(status.error) ? analyticsStoreNotice(status.error) : null;
  return (
    <Section title="Product analytics">
      {status.error && !s && !storeText && (
        <p className="alert" role="alert">
          Zel couldn't read the analytics settings. {status.error}
        </p>
      )}
      <Switch
        label="Share product usage"
        description={line ?? undefined}
        checked={!!s?.enabled && !disabledByPolicy}
        lock={disabledByPolicy ? (lock ?? { value: false, source: "Administrator policy" }) : null}
        disabled={!s || unavailable}
        busy={busy}
        onChange={(on) =>
          void run(
            async () => (
              await api.setAnalyticsEnabled(on),
              on
                ? "Capture enabled for the desktop and background daemon."
                : "Capture disabled. Existing local history was preserved."
            ),
          )
        }
      />
      {store && (
        <p className="muted small">
          {store.eventCount} events · {formatBytes(store.logicalBytes)} logical · {formatBytes(store.physicalBytes)} on
          disk · kept {store.retentionDays} days{" "}
          <button
            className="btn btn-ghost small"
            disabled={busy}
            onClick={() =>
              void run(async () => {
                const path = await selectAnalyticsExportFile();
                if (!path) throw new Error("Export cancelled.");
                const count = await api.exportLocalAnalytics(path);
                return `Exported ${count} events to ${path}`;
              })
            }
          >
            export JSONL
          </button>
        </p>
      )}
      {storeText && (
        <div className="alert-box">
          <strong>Local analytics data unavailable</strong>
          <p className="muted">{storeText.text}</p>
          {storeText.repair && (
            <button
              className="btn"
              disabled={busy}
              onClick={() =>
                void run(
                  async () =>
                    `Started an empty analytics database. The old file is kept as ${await api.repairLocalAnalytics()}.`,
                )
              }
            >
              repair
            </button>
          )}
        </div>
      )}
      {note && (
        <p className={note.ok ? "muted" : "alert"} role="status">
          {note.text}
        </p>
      )}
    </Section>
  );
}

function DiscoverySection() {
  const policy = useStore(managedSettings, (s) => s.status);
  const snapshot = useStore(contactsCache, (s) => s.discovered);
  const [error, setError] = useState<string | null>(null);
  // Read when the page opens: the store's snapshot is only a placeholder until then.
  useEffect(() => {
    void hydrateDiscovered().catch(() => {});
  }, []);
  const discoverable = lockedSwitch(policy, POLICY_KEYS.discovery, snapshot?.discoverable ?? false);
  const titles = lockedSwitch(policy, POLICY_KEYS.roomTitles, snapshot?.share_room_titles ?? false);
  const cost = lockedSwitch(policy, POLICY_KEYS.cost, snapshot?.share_cost ?? false);
  async function change(run: () => Promise<unknown>) {
    setError(null);
    try {
      await run();
    } catch (e) {
      setError(errorText(e));
    }
    await hydrateDiscovered().catch(() => {});
  }
  return (
    <Section title="LAN discovery">
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
      <Switch
        label="Discoverable"
        description="Discoverable on your local network"
        checked={discoverable.on}
        lock={discoverable.lock}
        disabled={!snapshot}
        onChange={(on) => void change(() => api.setDiscoverable(on))}
      />
      <Switch
        label="Share room names"
        description="Applies only while discoverable."
        checked={titles.on}
        lock={titles.lock}
        disabled={!snapshot || !discoverable.on}
        onChange={(on) => void change(() => api.setShareRoomTitles(on))}
      />
      <Switch
        label="Share cost"
        description="Applies only while discoverable."
        checked={cost.on}
        lock={cost.lock}
        disabled={!snapshot || !discoverable.on}
        onChange={(on) => void change(() => api.setShareCost(on))}
      />
    </Section>
  );
}

function AppearanceSection() {
  const theme = useStore(themeStore, (s) => s.preference);
  return (
    <Section title="Appearance" description="Follow your system appearance or always use light or dark mode.">
      <div className="segmented" role="radiogroup" aria-label="Theme">
        {(
          [
            ["auto", "Auto"],
            ["light", "Light"],
            ["dark", "Dark"],
          ] as [ThemePreference, string][]
        ).map(([t, label]) => (
          <button
            key={t}
            role="radio"
            aria-checked={theme === t}
            className={theme === t ? "active" : ""}
            onClick={() => setThemePreference(t)}
          >
            {label}
          </button>
        ))}
      </div>
    </Section>
  );
}
