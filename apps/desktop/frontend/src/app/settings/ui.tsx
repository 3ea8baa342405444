// Small pieces shared by the settings pages.

import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { errorText } from "../../api";
import type { Lock } from "../shared/policy/policyLock";

export function Section({
  title,
  description,
  children,
}: {
  title: string;
  description?: string;
  children: ReactNode;
}) {
  return (
    <section className="settings-section">
      <h3>{title}</h3>
      {description && <p className="muted">{description}</p>}
      {children}
    </section>
  );
}

// "Managed", with where the value comes from.
export function Managed({ lock }: { lock: Lock | null | undefined }) {
  if (!lock) return null;
  return (
    <span className="pill managed" title={`Set by ${lock.source}`}>
      Managed · {lock.source}
    </span>
  );
}

export function Switch({
  label,
  description,
  checked,
  disabled,
  onChange,
  lock,
  busy,
}: {
  label: string;
  description?: string;
  checked: boolean;
  disabled?: boolean;
  onChange: (on: boolean) => void;
  lock?: Lock | null;
  busy?: boolean;
}) {
  return (
    <label className={disabled || lock ? "setting-row disabled" : "setting-row"}>
      <span className="row-main">
        <span className="row-title">
          {label} <Managed lock={lock} />
        </span>
        {description && <span className="row-sub">{description}</span>}
      </span>
      <input
        type="checkbox"
        role="switch"
        aria-label={label}
        checked={checked}
        disabled={disabled || !!lock || busy}
        onChange={(e) => !lock && onChange(e.target.checked)}
      />
    </label>
  );
}

export interface Loaded<T> {
  data: T | undefined;
  error: string | null;
  loading: boolean;
  reload: () => Promise<void>;
  set: (data: T) => void;
}

// Reads a value when mounted (and when `key` changes); a failure keeps the last value.
export function useLoad<T>(read: () => Promise<T>, key: unknown = null, enabled = true): Loaded<T> {
  const [state, setState] = useState<{ data: T | undefined; error: string | null; loading: boolean }>({
    data: undefined,
    error: null,
    loading: enabled,
  });
  const latest = useRef(0);
  const readRef = useRef(read);
  readRef.current = read;
  const reload = useCallback(async () => {
    const id = ++latest.current;
    setState((s) => ({ ...s, loading: true }));
    try {
      const data = await readRef.current();
      if (id === latest.current) setState({ data, error: null, loading: false });
    } catch (e) {
      if (id === latest.current) setState((s) => ({ ...s, error: errorText(e), loading: false }));
    }
  }, []);
  useEffect(() => {
    if (enabled) void reload();
  }, [key, enabled, reload]);
  const set = useCallback((data: T) => setState({ data, error: null, loading: false }), []);
  return { ...state, reload, set };
}
