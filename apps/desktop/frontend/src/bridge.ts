// The page's one way to the core: the shell injects its page interface into
// every application window as `window.__ZEL__`. Outside the shell (a plain
// browser, unit tests) every call rejects with an Error, which the facade turns
// into a DaemonOffline failure.

export type EventCallback<T> = (payload: T) => void;
export type UnlistenFn = () => void;

export interface ShellInterface {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): UnlistenFn | Promise<UnlistenFn>;
  emit?(event: string, payload: unknown): void | Promise<void>;
}

// What the shell injects: listeners receive the event as {event, id, payload}.
interface PageInterface {
  windowLabel: string;
  // Set by the shell for the one load that follows the death of the window's page process.
  reloadedAfterCrash?: boolean;
  // Set for that load and for the one the Reload of the window's error page starts: the page opens where it was.
  resumesPlace?: boolean;
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (message: { payload: unknown }) => void): Promise<() => unknown>;
  emit(event: string, payload: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    __ZEL__?: PageInterface;
  }
}

function adapt(page: PageInterface): ShellInterface {
  return {
    invoke: (command, args) => (args === undefined ? page.invoke(command) : page.invoke(command, args)),
    listen: async (event, handler) => {
      const stop = await page.listen(event, (message) => handler(message?.payload));
      return () => void Promise.resolve(stop()).catch(() => {});
    },
    emit: async (event, payload) => void (await page.emit(event, payload)),
  };
}

let override: ShellInterface | null = null;

// Tests and the development server install a stand-in shell here.
export function setShellInterface(shell: ShellInterface | null): void {
  override = shell;
}

function shell(): ShellInterface | null {
  if (override) return override;
  return typeof window !== "undefined" && window.__ZEL__ ? adapt(window.__ZEL__) : null;
}

// The calling window's label ("main", "room-..."); empty outside the shell.
export function windowLabel(): string {
  return typeof window !== "undefined" && window.__ZEL__ ? window.__ZEL__.windowLabel : "";
}

// Whether this page is the shell's reload of a window whose page process died.
export function reloadedAfterCrash(): boolean {
  return typeof window !== "undefined" && window.__ZEL__?.reloadedAfterCrash === true;
}

// Whether this page is a reload the shell made after the window's page process died, itself or at the user's
// asking from the window's error page: either way the user was somewhere, and the page opens there again.
export function resumesPlace(): boolean {
  return typeof window !== "undefined" && window.__ZEL__?.resumesPlace === true;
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
