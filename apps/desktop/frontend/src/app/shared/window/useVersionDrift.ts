// The version drift lines for the window's tooltips: the app's and the
// command-line tool's versions, read once a window, against the daemon's.

import { useEffect, useState } from "react";
import { api } from "../../../api";
import { useStore } from "../../../store";
import { accountCache } from "../stores/accountCache";
import { versionDrift } from "./attention";

export function useVersionDrift(): string[] {
  const conn = useStore(accountCache, (s) => s.connStatus);
  const [versions, setVersions] = useState<{ app: string; cli: string | null }>({ app: "", cli: null });
  useEffect(() => {
    let current = true;
    Promise.all([api.appVersion().catch(() => ""), api.cliVersion().catch(() => null)]).then(
      ([app, cli]) => current && setVersions({ app: app ?? "", cli: cli ?? null }),
    );
    return () => {
      current = false;
    };
  }, []);
  const online = conn.state === "Online";
  return versionDrift(online, versions.app, online ? conn.version : "", versions.cli);
}
