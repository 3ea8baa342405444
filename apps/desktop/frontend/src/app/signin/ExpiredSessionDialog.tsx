import { useEffect, useRef } from "react";
import { useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { BUSY, cancelSignIn, expiredAccount, retry, signInStore, startBrowserSignIn } from "../shared/session/signIn";
import { statusLine } from "../shared/session/signInTexts";
import { trapTab } from "../shared/ui/Dialog";
import { setOverlay } from "../shared/window/windowAttention";

// Over the application while the first signed-in account needs a new sign-in.
export function ExpiredSessionDialog() {
  const accounts = useStore(accountCache, (s) => s.accountsByProfile);
  const phase = useStore(signInStore, (s) => s.phase);
  const failure = useStore(signInStore, (s) => s.failure);
  const dismissed = useStore(signInStore, (s) => s.expiredDismissed);
  const expired = expiredAccount(accounts, dismissed);
  const box = useRef<HTMLDivElement>(null);
  const shown = !!expired;
  // Modal: the window behind it is not being read, and focus stays inside.
  useEffect(() => {
    if (!shown) return;
    setOverlay("expired-session", true);
    box.current?.querySelector<HTMLElement>("button:not([disabled])")?.focus();
    return () => setOverlay("expired-session", false);
  }, [shown]);
  if (!expired) return null;

  const label =
    phase.phase === "pending" ? "Waiting for sign-in"
      : phase.phase === "cancelling" ? "Cancelling"
      : phase.phase === "cancelFailed" ? "Retry cancellation"
      : phase.phase === "signedIn" ? "Finishing sign-in"
      : "Sign in again";
  const act = () => {
    if (phase.phase === "cancelFailed") void cancelSignIn();
    else if (!BUSY.has(phase.phase)) void startBrowserSignIn(expired.profile, "");
  };
  const notNow = () => {
    if (BUSY.has(phase.phase)) void cancelSignIn();
    else retry();
    signInStore.set({ expiredDismissed: expired.profile });
  };
  const line = statusLine(phase);
  return (
    <div className="dialog-backdrop">
      <div ref={box} className="dialog" role="dialog" aria-modal="true" aria-labelledby="expired-title" onKeyDown={(e) => trapTab(e, box.current)}>
        <h2 id="expired-title">Sign in to Orvo again</h2>
        <p>Your Orvo session expired. Messages and account updates are paused until you sign in again.</p>
        {line.text && (
          <p className="alert" role="alert">{line.text} {line.hint}{failure && <span className="failure-detail">{failure}</span>}</p>
        )}
        <div className="dialog-actions">
          <button className="btn" onClick={notNow}>Not now</button>
          <button className="btn btn-primary" onClick={act} disabled={phase.phase === "pending" || phase.phase === "cancelling" || phase.phase === "signedIn"}>
            {label}
          </button>
        </div>
      </div>
    </div>
  );
}
