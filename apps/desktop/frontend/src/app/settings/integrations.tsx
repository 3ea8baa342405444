// Integration setup: the state the core pushes with `integration-setup-event`,
// the first-run picker and later-provider notices of the main window, and the
// Integrations page.

import { useEffect, useState } from "react";
import { api, errorText } from "../../api";
import type {
  IntegrationDesiredState,
  IntegrationProvider,
  IntegrationSetupSnapshot,
  ProviderIntegrationStatus,
} from "../../bindings";
import { listen } from "../../bridge";
import { createStore, useStore } from "../../store";
import { openSettings } from "../shared/stores/navigation";
import { Dialog } from "../shared/ui/Dialog";
import { accountCache } from "../shared/stores/accountCache";
import { expiredAccount, signInStore } from "../shared/session/signIn";
import { LinkFailureNote, useOpenLink } from "../shared/ui/OpenLink";
import { dismissPicker, DOCS_URL, newerSnapshot, pickerClaim, PROVIDER_NAMES } from "./settingsLogic";
import { Section, Switch } from "./ui";

export const integrationSetup = createStore({
  snapshot: null as IntegrationSetupSnapshot | null,
  error: null as string | null,
  loaded: false,
});

export function acceptSnapshot(next: IntegrationSetupSnapshot): void {
  integrationSetup.set((s) => ({ snapshot: newerSnapshot(s.snapshot, next), error: null, loaded: true }));
}

let started = false;
export function startIntegrationSetup(): void {
  if (started) return;
  started = true;
  void listen<IntegrationSetupSnapshot>("integration-setup-event", (snap) => snap && acceptSnapshot(snap));
  void reloadIntegrationSetup();
}

export async function reloadIntegrationSetup(): Promise<void> {
  try {
    acceptSnapshot(await api.integrationSetupStatus());
  } catch (e) {
    integrationSetup.set({ error: errorText(e), loaded: true });
  }
}

const nameOf = (p: IntegrationProvider) => PROVIDER_NAMES[p] ?? p;

async function setProvider(provider: IntegrationProvider, desired: IntegrationDesiredState): Promise<void> {
  const snap = integrationSetup.get().snapshot;
  acceptSnapshot(await api.setProviderIntegration(snap?.install_record_revision ?? 0, provider, desired));
}

// The first-run choice of which detected coding agents connect to Zel.
export function IntegrationPicker() {
  const snap = useStore(integrationSetup, (s) => s.snapshot);
  const [choices, setChoices] = useState<Record<string, boolean>>({});
  const [failed, setFailed] = useState(false);
  const [busy, setBusy] = useState(false);
  const [hidden, setHidden] = useState(false);
  // One modal at a time: the expired-session dialog goes first.
  const expired = useStore(accountCache, (s) => s.accountsByProfile);
  const expiredDismissed = useStore(signInStore, (s) => s.expiredDismissed);
  useEffect(() => startIntegrationSetup(), []);
  const scan = pickerClaim(snap);
  if (!snap || !scan || hidden || expiredAccount(expired, expiredDismissed)) return null;
  const dismiss = () => {
    dismissPicker(scan.claim_id, scan.launch_nonce);
    setHidden(true);
  };
  async function send(all?: IntegrationDesiredState) {
    if (!snap || !scan) return;
    setBusy(true);
    try {
      const decisions = scan.providers.map((provider) => ({
        provider,
        desired: all ?? (((choices[provider] ?? true) ? "enabled" : "disabled") as IntegrationDesiredState),
      }));
      acceptSnapshot(
        await api.completeIntegrationPicker(snap.install_record_revision, scan.claim_id, scan.launch_nonce, decisions),
      );
      setFailed(false);
    } catch {
      setFailed(true);
    } finally {
      setBusy(false);
    }
  }
  return (
    <Dialog title="Detected coding agents" onClose={dismiss}>
      <p className="muted">Choose which detected coding agents should connect to Zel.</p>
      {scan.providers.map((p) => (
        <Switch
          key={p}
          label={`Enable ${nameOf(p)} integration`}
          checked={choices[p] ?? true}
          onChange={(on) => setChoices({ ...choices, [p]: on })}
        />
      ))}
      {failed && (
        <p className="alert" role="alert">
          Zel could not confirm your latest choices. Retry or dismiss this prompt.
        </p>
      )}
      <div className="dialog-actions">
        <button className="btn" disabled={busy} onClick={() => (failed ? dismiss() : void send("disabled"))}>
          {failed ? "Dismiss" : "Not now"}
        </button>
        <button className="btn btn-primary" disabled={busy} data-autofocus onClick={() => void send()}>
          {failed ? "Retry" : "Continue"}
        </button>
      </div>
    </Dialog>
  );
}

function needsAttention(p: ProviderIntegrationStatus): boolean {
  return (
    p.desired === "enabled" && (!!p.failure || p.observed.kind === "needsUpdate" || p.observed.kind === "conflict")
  );
}

// Notices for a provider detected after the first scan, and for one that needs attention.
export function IntegrationNotices() {
  const snap = useStore(integrationSetup, (s) => s.snapshot);
  const [dismissed, setDismissed] = useState<string[]>([]);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => startIntegrationSetup(), []);
  if (!snap || pickerClaim(snap)) return null;
  const later = snap.pending_later_provider;
  const attention = snap.providers.find(needsAttention);
  return (
    <>
      {later && !dismissed.includes(later) && (
        <div className="banner" role="status">
          <strong>{nameOf(later)} detected</strong>
          {error && <span className="alert">{error}</span>}
          <button
            className="btn btn-primary small"
            disabled={busy}
            onClick={async () => {
              setBusy(true);
              await setProvider(later, "enabled").then(
                () => setError(null),
                (e) => setError(errorText(e)),
              );
              setBusy(false);
            }}
          >
            {busy ? (later === "codex" ? "Enabling Codex" : "Installing Zel support") : "Install"}
          </button>
          <button
            className="btn btn-ghost small"
            onClick={() => {
              setDismissed([...dismissed, later]);
              void setProvider(later, "disabled").catch(() => {});
            }}
          >{`Dismiss ${nameOf(later)} setup`}</button>
        </div>
      )}
      {attention && !dismissed.includes(`attention:${attention.provider}`) && (
        <div className="banner" role="status">
          <strong>Integration needs attention</strong>
          <span className="banner-detail">{nameOf(attention.provider)}</span>
          <button className="btn btn-ghost small" onClick={() => openSettings(true, "integrations")}>
            Open Settings
          </button>
          <button
            className="btn btn-ghost small"
            aria-label="Dismiss"
            onClick={() => setDismissed([...dismissed, `attention:${attention.provider}`])}
          >
            ×
          </button>
        </div>
      )}
    </>
  );
}

function observedText(p: ProviderIntegrationStatus): string {
  const o = p.observed;
  switch (o.kind) {
    case "ready":
      return o.version ? `Ready (v${o.version})` : "Ready";
    case "needsUpdate":
      return "Needs an update";
    case "hostMissing":
      return "Not installed on this machine";
    case "missing":
      return "Not connected";
    case "inactiveCache":
      return "Installed but not active";
    case "conflict":
      return o.reason;
    case "unknown":
      return o.reason;
  }
}

// No coding agent on this machine: which ones Zel works with, where to learn
// how to install them, and a fresh look once one is installed.
function NoCodingAgent({ busy, recheck }: { busy: boolean; recheck: () => Promise<unknown> }) {
  const [checking, setChecking] = useState(false);
  const link = useOpenLink();
  const check = async () => {
    setChecking(true);
    await recheck();
    setChecking(false);
  };
  return (
    <div className="empty no-coding-agent" role="status">
      <p>
        <strong>No coding agent found</strong>
      </p>
      <p>
        Zel works with Claude Code, Codex and GitHub Copilot. Install one of them on this computer, then select
        Re-check.
      </p>
      <div className="row">
        <button className="btn" onClick={() => void link.open(DOCS_URL)}>
          How to install coding agents
        </button>
        <button className="btn btn-primary" disabled={checking || busy} onClick={() => void check()}>
          {checking ? "Checking…" : "Re-check"}
        </button>
      </div>
      <LinkFailureNote failure={link.failure} />
    </div>
  );
}

// Codex sessions that ran before Zel's reply tools were there keep their thread
// until it is upgraded; whether the daemon can do that is its connection's flag.
export function codexThreadNote(daemonCanUpgrade: boolean): string {
  return daemonCanUpgrade
    ? "Existing Codex sessions keep their current thread until it is upgraded to Zel's reply tools; this page doesn't upgrade threads."
    : "Existing Codex sessions keep their current thread. This version of the zel daemon can't upgrade Codex threads to Zel's reply tools; update zel first.";
}

export function IntegrationsPage() {
  const { snapshot, error, loaded } = {
    snapshot: useStore(integrationSetup, (s) => s.snapshot),
    error: useStore(integrationSetup, (s) => s.error),
    loaded: useStore(integrationSetup, (s) => s.loaded),
  };
  const [opError, setOpError] = useState<string | null>(null);
  useEffect(() => {
    startIntegrationSetup();
    void reloadIntegrationSetup();
  }, []);
  const run = (f: () => Promise<IntegrationSetupSnapshot>) =>
    f().then(
      (s) => (acceptSnapshot(s), setOpError(null)),
      (e) => setOpError(errorText(e)),
    );
  const shown = snapshot?.providers ?? [];
  const disposition = useStore(
    accountCache,
    (s) => s.connStatus.state === "Online" && s.connStatus.codex_disposition_tools,
  );
  const noneFound = !!snapshot && !snapshot.providers.some((p) => p.detected);
  return (
    <Section title="Integrations">
      {noneFound && (
        <NoCodingAgent
          busy={snapshot.busy}
          recheck={() => run(() => api.retryIntegrationSetup(snapshot.install_record_revision, null))}
        />
      )}
      {error && !snapshot && (
        <p className="alert" role="alert">
          Zel could not load integration status.
        </p>
      )}
      {!loaded && (
        <p className="muted" aria-busy="true">
          Loading…
        </p>
      )}
      {opError && (
        <p className="alert" role="alert">
          {opError}
        </p>
      )}
      {snapshot &&
        shown.map((p) => (
          <div className="provider" key={p.provider}>
            <Switch
              label={nameOf(p.provider)}
              description={observedText(p)}
              checked={p.desired === "enabled"}
              busy={p.operation !== "idle" || snapshot.busy}
              lock={p.managed ? { value: p.desired, source: "Administrator policy" } : null}
              onChange={(on) =>
                void run(() =>
                  api.setProviderIntegration(snapshot.install_record_revision, p.provider, on ? "enabled" : "disabled"),
                )
              }
            />
            {p.failure && (
              <p className="alert small">
                {p.failure.reason} {p.failure.consequence}
              </p>
            )}
            <button
              className="btn btn-ghost small"
              aria-label={`Retry setup for ${nameOf(p.provider)}`}
              onClick={() => void run(() => api.retryIntegrationSetup(snapshot.install_record_revision, p.provider))}
            >
              Retry setup
            </button>
            {/* Neither the integration snapshot nor the connection status says whether
              Codex's experimental API is on, so its state is reported unknown. */}
            {p.provider === "codex" && (
              <>
                <p className="muted small" role="note">
                  Codex experimental API status is unavailable
                </p>
                <p className="muted small">{codexThreadNote(disposition)}</p>
              </>
            )}
            {p.provider === "claude" && p.reload_required && (
              <p className="muted small">
                Run <code>/reload-plugins</code> in open Claude Code sessions. Restart Claude Code if Zel still looks
                outdated.
              </p>
            )}
          </div>
        ))}
    </Section>
  );
}
