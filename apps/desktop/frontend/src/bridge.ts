// The page's one way to the core: the shell injects its page interface into
// every application window as `window.__ZEL_IPC__`. Outside the shell (a plain
// browser, unit tests) every call rejects with an Error, which the facade turns
// into a DaemonOffline failure.

export type EventCallback<T> = (payload: T) => void;
export type UnlistenFn = () => void;

export interface ShellInterface {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): UnlistenFn | Promise<UnlistenFn>;
  emit?(event: string, payload: unknown): void | Promise<void>;
}

declare global {
  interface Window {
    __ZEL_IPC__?: ShellInterface;
  }
}

let override: ShellInterface | null = null;

// Tests and the development server install a stand-in shell here.
export function setShellInterface(shell: ShellInterface | null): void {
  override = shell;
}

function shell(): ShellInterface | null {
  if (override) return override;
  return typeof window !== "undefined" && window.__ZEL_IPC__ ? window.__ZEL_IPC__ : null;
}

export function insideShell(): boolean {
  return shell() !== null;
}

export function invoke(command: string, args?: Record<string, unknown>): Promise<unknown> {
  const s = shell();
  if (!s) return Promise.reject(new Error("the desktop shell is not available"));
  return args === undefined ? s.invoke(command) : s.invoke(command, args);
}

export async function listen<T>(event: string, handler: EventCallback<T>): Promise<UnlistenFn> {
  const s = shell();
  if (!s) return () => {};
  return await s.listen(event, (payload) => handler(payload as T));
}

export async function once<T>(event: string, handler: EventCallback<T>): Promise<UnlistenFn> {
  let done = false;
  let stop: UnlistenFn = () => {};
  stop = await listen<T>(event, (payload) => {
    if (done) return;
    done = true;
    stop();
    handler(payload);
  });
  return () => {
    done = true;
    stop();
  };
}

export async function emit(event: string, payload: unknown): Promise<void> {
  const s = shell();
  if (s?.emit) await s.emit(event, payload);
}
