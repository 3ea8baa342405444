import { useEffect, type ReactNode } from "react";
import { useStore } from "../../store";
import { accountCache, hydrateDeploymentStatus } from "../shared/stores/accountCache";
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
  const accountsHydrated = useStore(accountCache, (s) => s.accountsHydrated);
  const accounts = useStore(accountCache, (s) => s.accountsByProfile);
  const connState = useStore(accountCache, (s) => s.connStatus.state);
  const deploymentVersion = useStore(accountCache, (s) => s.deploymentVersion);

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
