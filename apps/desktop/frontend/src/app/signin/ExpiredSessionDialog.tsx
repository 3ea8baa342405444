import { useRef } from "react";
import { useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { BUSY, cancelSignIn, expiredAccount, retry, signInStore, startBrowserSignIn } from "../shared/session/signIn";
import { statusLine } from "../shared/session/signInTexts";
import { useModal } from "../shared/ui/Dialog";

// Over the application while the first signed-in account needs a new sign-in.
export function ExpiredSessionDialog() {
  const accounts = useStore(accountCache, (s) => s.accountsByProfile);
  const dismissed = useStore(signInStore, (s) => s.expiredDismissed);
  const expired = expiredAccount(accounts, dismissed);
  return expired ? <ExpiredSession profile={expired.profile} /> : null;
}

// Modal: the window behind it is not being read, focus stays inside, and Escape is "Not now".
function ExpiredSession({ profile }: { profile: string }) {
  const phase = useStore(signInStore, (s) => s.phase);
  const failure = useStore(signInStore, (s) => s.failure);
  const box = useRef<HTMLDivElement>(null);

  const label =
    phase.phase === "pending"
      ? "Waiting for sign-in"
      : phase.phase === "cancelling"
        ? "Cancelling"
        : phase.phase === "cancelFailed"
          ? "Retry cancellation"
          : phase.phase === "signedIn"
            ? "Finishing sign-in"
            : "Sign in again";
  const act = () => {
    if (phase.phase === "cancelFailed") void cancelSignIn();
    else if (!BUSY.has(phase.phase)) void startBrowserSignIn(profile, "");
  };
  const notNow = () => {
    if (BUSY.has(phase.phase)) void cancelSignIn();
    else retry();
    signInStore.set({ expiredDismissed: profile });
  };
  useModal(box, notNow, "expired-session");
  const line = statusLine(phase);
  return (
    <div className="dialog-backdrop">
      <div
        ref={box}
        tabIndex={-1}
        className="dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="expired-title"
        aria-describedby="expired-text"
      >
        <h2 id="expired-title">Sign in to Orvo again</h2>
        <p id="expired-text">
          Your Orvo session expired. Messages and account updates are paused until you sign in again.
        </p>
        {line.text && (
          <p className="alert" role="alert">
            {line.text} {line.hint}
            {failure && <span className="failure-detail">{failure}</span>}
          </p>
        )}
        <div className="dialog-actions">
          <button className="btn" onClick={notNow}>
            Not now
          </button>
          <button
            className="btn btn-primary"
            onClick={act}
            disabled={phase.phase === "pending" || phase.phase === "cancelling" || phase.phase === "signedIn"}
          >
            {label}
          </button>
        </div>
      </div>
    </div>
  );
}
