import { useEffect, type ReactNode } from "react";
import { useStore } from "../../store";
import { daemonCache, hydrateDeploymentStatus } from "../shared/stores/daemonCache";
import { ExpiredSessionDialog } from "./ExpiredSessionDialog";
import { gateStatus, readAccountsWithRetry, signInStore, stopAccountsRetry, cancelSignIn } from "../shared/session/signIn";
import { SignInScreen } from "./SignInScreen";
import { startWindowDrag } from "../../shellWindow";

export function Splash() {
  return (
    <div className="splash">
      <div className="drag-strip" onMouseDown={startWindowDrag} />
      <div className="splash-body" role="status">
        <div className="spinner" aria-hidden="true" />
        <span className="splash-label">Loading</span>
      </div>
    </div>
  );
}

// Accounts first: a splash until they are known, the sign-in screen while no
// account is signed in, else the window itself.
export function SignInGate({ children }: { children: ReactNode }) {
  const accountsHydrated = useStore(daemonCache, (s) => s.accountsHydrated);
  const accounts = useStore(daemonCache, (s) => s.accountsByProfile);
  const connState = useStore(daemonCache, (s) => s.connStatus.state);
  const deploymentVersion = useStore(daemonCache, (s) => s.deploymentVersion);

  useEffect(() => {
    readAccountsWithRetry();
    const cancel = () => {
      if (signInStore.get().lifecycle === "running") void cancelSignIn();
    };
    addEventListener("beforeunload", cancel);
    return () => {
      stopAccountsRetry();
      removeEventListener("beforeunload", cancel);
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
  if (status === "loading") return <Splash />;
  if (status === "signedOut") return <SignInScreen />;
  return (
    <>
      {children}
      <ExpiredSessionDialog />
    </>
  );
}
