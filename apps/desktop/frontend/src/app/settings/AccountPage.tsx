import { useState } from "react";
import type { AccountInfo } from "../../bindings";
import { identityColourClass } from "../../identityColors";
import { managedSettings } from "../../policy";
import { useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { agentsView } from "../shared/stores/agentsView";
import { navigation } from "../shared/stores/navigation";
import { roomsView } from "../shared/stores/roomsState";
import {
  BUSY,
  cancelSignIn,
  deleteLocalData,
  retry,
  signInStore,
  signOut,
  startBrowserSignIn,
} from "../shared/session/signIn";
import { statusLine } from "../shared/session/signInTexts";
import { initials } from "../shared/ui/initials";
import { ConfirmDeleteLocalData } from "../shared/session/ConfirmDeleteLocalData";
import {
  accountActions,
  accountBadge,
  accountDeployment,
  accountKind,
  accountName,
  DELETE_FAILED,
  deploymentLines,
  onOtherServer,
  SIGN_OUT_FAILED,
} from "./accountModel";
import { Section } from "./ui";

// Leaving an account drops what the window selected for it (Settings stays
// open, so a failure can be read).
const resetSelections = () => {
  navigation.set({ section: "overview" });
  roomsView.set({ selected: null, beside: null, scrollTo: null });
  agentsView.set({ view: { kind: "list" } });
};

function Action({
  title,
  text,
  button,
  name,
  run,
  disabled,
  danger,
}: {
  title: string;
  text: string;
  button: string;
  // What assistive technology calls the button, where its text alone repeats on each account.
  name?: string;
  run: () => void;
  disabled?: boolean;
  danger?: boolean;
}) {
  return (
    <div className="account-action">
      <span className="row-main">
        <span className="row-title">{title}</span>
        <span className="row-sub">{text}</span>
      </span>
      <button className={danger ? "btn btn-quiet-danger" : "btn"} onClick={run} disabled={disabled} aria-label={name}>
        {button}
      </button>
    </div>
  );
}

function AccountCard({ a, otherServer }: { a: AccountInfo; otherServer: boolean }) {
  const busy = useStore(signInStore, (s) => BUSY.has(s.phase.phase) || s.lifecycle !== null);
  const [confirming, setConfirming] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const name = accountName(a);
  const sub = a.identity?.email || a.identity?.handle;
  const leave = async (how: typeof signOut, text: string) => {
    setFailure(null);
    if (await how(a.profile, resetSelections)) setFailure(text);
  };
  return (
    <li className="account-card" aria-label={`Account ${name}`}>
      <div className="account-head">
        <span className={`avatar ${identityColourClass(a.identity?.user_id || a.profile)}`} aria-hidden>
          {initials(name)}
        </span>
        <span className="row-main">
          <span className="row-title">
            {name} <span className={otherServer ? "pill warn" : "pill"}>{accountBadge(a, otherServer)}</span>
          </span>
          <span className="row-sub">
            {[sub, accountKind(a), a.profile !== "default" ? `Profile ${a.profile}` : null].filter(Boolean).join(" · ")}
          </span>
        </span>
      </div>
      {accountActions(a, otherServer).map((action) => {
        switch (action) {
          case "unavailable":
            return (
              <div key={action} className="account-action">
                <span className="row-main">
                  <span className="row-title">Account unavailable</span>
                  <span className="row-sub">
                    This account belongs to {accountDeployment(a)}. Restore that deployment or remove the account before
                    signing in here.
                  </span>
                </span>
              </div>
            );
          case "reconnect":
            return (
              <Action
                key={action}
                title="Reconnect Orvo ID"
                text="Reconnect this account with Orvo ID and resume automatic session renewal."
                button="Reconnect Orvo ID"
                disabled={busy}
                run={() => void startBrowserSignIn(a.profile, a.base_url)}
              />
            );
          case "signInAgain":
            return (
              <Action
                key={action}
                title="Sign in again"
                text="Start a new Orvo sign-in if automatic session renewal is not recovering."
                button="Sign in again"
                disabled={busy}
                run={() => void startBrowserSignIn(a.profile, "")}
              />
            );
          case "signOut":
            return (
              <Action
                key={action}
                title="Sign out"
                text="End your Orvo session on this device. Your local data is kept."
                button="End session"
                run={() => void leave(signOut, SIGN_OUT_FAILED)}
              />
            );
          case "deleteLocalData":
            return (
              <Action
                key={action}
                title="Delete local data"
                text="Remove this account's rooms, peers, and cached data from this device."
                button="Remove data"
                name={`Remove data for ${name}`}
                danger
                run={() => setConfirming(true)}
              />
            );
        }
      })}
      {failure && (
        <p className="alert" role="alert">
          {failure}
        </p>
      )}
      {confirming && (
        <ConfirmDeleteLocalData
          profile={a.profile}
          onClose={() => setConfirming(false)}
          onConfirm={() => {
            setConfirming(false);
            void leave(deleteLocalData, DELETE_FAILED);
          }}
        />
      )}
    </li>
  );
}

// The sign-in started here (Reconnect Orvo ID, Sign in again), while it runs or after it failed.
function SignInProgress() {
  const phase = useStore(signInStore, (s) => s.phase);
  const failure = useStore(signInStore, (s) => s.failure);
  if (phase.phase === "idle" || phase.phase === "signedIn") return null;
  const line = statusLine(phase);
  const busy = BUSY.has(phase.phase);
  return (
    <div className="account-action" role="status">
      <span className="row-main">
        <span className="row-title">
          {phase.phase === "pending"
            ? "Complete sign-in in your browser."
            : phase.phase === "cancelling"
              ? "Cancelling"
              : line.text}
        </span>
        {line.hint && <span className="row-sub">{line.hint}</span>}
        {failure && <span className="row-sub failure-detail">{failure}</span>}
      </span>
      {busy ? (
        <button className="btn" onClick={() => void cancelSignIn()} disabled={phase.phase === "cancelling"}>
          {phase.phase === "cancelFailed" ? "Retry cancellation" : "Cancel sign-in"}
        </button>
      ) : (
        <button className="btn" onClick={retry}>
          Dismiss
        </button>
      )}
    </div>
  );
}

export function AccountPage() {
  const accounts = useStore(accountCache, (s) => s.accountsByProfile);
  const deployment = useStore(accountCache, (s) => s.deploymentStatus);
  const policy = useStore(managedSettings, (s) => s.status);
  const lines = deploymentLines(policy);
  return (
    <>
      <Section title="Orvo deployment">
        <div className="setting-row">
          <span className="row-main">
            <span className="row-title">Server {lines.managed && <span className="pill managed">Managed</span>}</span>
            <span className="row-sub">{[lines.source, lines.host].filter(Boolean).join(" · ")}</span>
          </span>
        </div>
        {lines.diagnostics && (
          <div className="setting-row">
            <span className="row-main">
              <span className="row-title">Configuration diagnostics</span>
              <span className="row-sub">{lines.diagnostics}</span>
            </span>
          </div>
        )}
      </Section>
      <Section title="Accounts">
        <SignInProgress />
        <ul role="list" className="list account-list">
          {Object.values(accounts).map((a) => (
            <AccountCard key={a.profile} a={a} otherServer={onOtherServer(a, deployment)} />
          ))}
        </ul>
      </Section>
    </>
  );
}
