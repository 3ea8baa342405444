import { useEffect, useState, type ReactNode } from "react";
import { errorText, failureKind, IpcFailure } from "../../api";
import { useStore } from "../../store";
import { listen } from "../../bridge";
import { accountCache, hydrateDeploymentStatus } from "../shared/stores/accountCache";
import { ExpiredSessionDialog } from "./ExpiredSessionDialog";
import {
  accountsRead,
  gateStatus,
  readAccountsWithRetry,
  signInStore,
  stopAccountsRetry,
  cancelSignIn,
} from "../shared/session/signIn";
import { SignInScreen } from "./SignInScreen";
import { startWindowDrag } from "../../shellWindow";
import { FailureNote } from "../shared/ui/FailureNote";
import { StartDaemonButton } from "../shared/ui/StartDaemon";
import { UpdateOrLogs } from "../shared/ui/UpdateOrLogs";

// How long the splash spins before it says what the start-up read is stuck on.
export const STARTUP_BOUND_MS = 10_000;

// A "not found" from the accounts read is no missing peer: the daemon does
// not serve the route at all.
function startupCause(failure: unknown): string {
  return failure instanceof IpcFailure && failure.err.kind === "NotFound"
    ? "The daemon doesn't answer this request; it may be another version of zeld."
    : errorText(failure);
}

// What the start-up read of the accounts is stuck on, with a way on: reading
// again at once (the reads also go on by themselves), starting the daemon, or,
// when the daemon answered with something this version cannot read, updating
// Zel and reading the log.
function StartupFailure({ failure, failed }: { failure: unknown; failed: number }) {
  const [retriedAt, setRetriedAt] = useState<number | null>(null);
  const retrying = retriedAt === failed;
  const kind = failureKind(failure);
  const retry = () => {
    setRetriedAt(failed);
    readAccountsWithRetry();
  };
  const retryButton = (primary: boolean) => (
    <button className={primary ? "btn btn-primary" : "btn"} onClick={retry} disabled={retrying}>
      {retrying ? "Retrying…" : "Retry"}
    </button>
  );
  if (kind === "unreadable")
    return (
      <div className="splash-body startup-failure" role="alert">
        <h1>Zel can't read the daemon's answer.</h1>
        <FailureNote
          error={failure}
          className="startup-cause"
          alert={false}
          actions={false}
          text="The daemon is running and answered, but in a form this version of Zel doesn't know; most likely the daemon is newer. Update Zel, then try again. Logs has the details."
        />
        <div className="row">
          <UpdateOrLogs primary />
          {retryButton(false)}
        </div>
      </div>
    );
  const offline = kind === "offline";
  return (
    <div className="splash-body startup-failure" role="alert">
      <h1>{offline ? "Daemon offline." : "Zel couldn't read your accounts."}</h1>
      {offline ? (
        <p>
          Zel reads your accounts from its daemon, which isn't answering. Start it; Zel carries on by itself once it
          answers.
        </p>
      ) : (
        <FailureNote
          error={failure}
          className="startup-cause"
          alert={false}
          text={`${startupCause(failure)} Zel keeps trying; Retry tries again now.`}
        />
      )}
      <div className="row">
        {offline && <StartDaemonButton className="btn btn-primary" />}
        {retryButton(!offline)}
      </div>
    </div>
  );
}

export function Splash() {
  const { failure, failed } = useStore(accountsRead, (s) => s);
  const [late, setLate] = useState(false);
  useEffect(() => {
    const t = setTimeout(() => setLate(true), STARTUP_BOUND_MS);
    return () => clearTimeout(t);
  }, []);
  // The window's whole content while the accounts are read: its main landmark.
  return (
    <main className="splash">
      <div className="drag-strip" onMouseDown={startWindowDrag} />
      {late && failure ? (
        <StartupFailure failure={failure} failed={failed} />
      ) : (
        <div className="splash-body" role="status">
          <div className="spinner" aria-hidden="true" />
          <span className="splash-label">Loading</span>
          {late && <span className="splash-label">Still waiting for the daemon to answer…</span>}
        </div>
      )}
    </main>
  );
}

// Accounts first: a splash until they are known, the sign-in screen while no
// account is signed in, else the window itself. `overlay` (dialogs the window
// would otherwise hold, such as Settings) shows over the splash and the
// sign-in screen.
// The shell's word that this window is being closed.
export const CLOSE_REQUESTED_EVENT = "zel://close-requested";

export function SignInGate({ children, overlay }: { children: ReactNode; overlay?: ReactNode }) {
  const accountsHydrated = useStore(accountCache, (s) => s.accountsHydrated);
  const accounts = useStore(accountCache, (s) => s.accountsByProfile);
  const connState = useStore(accountCache, (s) => s.connStatus.state);
  const deploymentVersion = useStore(accountCache, (s) => s.deploymentVersion);

  useEffect(() => {
    readAccountsWithRetry();
    // Closing hides the window (or ends the process): no unload handler runs,
    // so the shell says so itself.
    let live = true;
    let stop: () => void = () => {};
    void listen(CLOSE_REQUESTED_EVENT, () => {
      if (signInStore.get().lifecycle === "running") void cancelSignIn();
    }).then((unlisten) => (live ? (stop = unlisten) : unlisten()));
    return () => {
      live = false;
      stopAccountsRetry();
      stop();
    };
  }, []);

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | null = null;
    let alive = true;
    const read = () =>
      hydrateDeploymentStatus().catch(() => {
        if (alive) timer = setTimeout(read, 400);
      });
    read();
    return () => {
      alive = false;
      if (timer) clearTimeout(timer);
    };
  }, [connState, deploymentVersion]);

  const status = gateStatus(accountsHydrated, accounts);
  if (status === "loading")
    return (
      <>
        <Splash />
        {overlay}
      </>
    );
  if (status === "signedOut")
    return (
      <>
        <SignInScreen />
        {overlay}
      </>
    );
  return (
    <>
      {children}
      <ExpiredSessionDialog />
    </>
  );
}
