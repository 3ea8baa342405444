// A stand-in for the shell's page interface: commands answered by a table,
// events delivered by hand, every call recorded.

import { setShellInterface, type ShellInterface } from "../bridge";

type Handler = (args: Record<string, unknown> | undefined) => unknown;

export interface FakeShell extends ShellInterface {
  calls: { command: string; args?: Record<string, unknown> }[];
  answer(command: string, handler: Handler | unknown): void;
  reject(command: string, value: unknown): void;
  fire(event: string, payload: unknown): void;
  count(command: string): number;
}

export function installFakeShell(): FakeShell {
  const answers = new Map<string, Handler>();
  const listeners = new Map<string, Set<(p: unknown) => void>>();
  const shell: FakeShell = {
    calls: [],
    async invoke(command, args) {
      shell.calls.push(args === undefined ? { command } : { command, args });
      const h = answers.get(command);
      if (!h) throw { kind: "Internal", message: `no answer scripted for ${command}` };
      return h(args);
    },
    listen(event, handler) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event)!.add(handler);
      return () => listeners.get(event)!.delete(handler);
    },
    answer(command, handler) {
      answers.set(command, typeof handler === "function" ? (handler as Handler) : () => handler);
    },
    reject(command, value) {
      answers.set(command, () => {
        throw value;
      });
    },
    fire(event, payload) {
      for (const l of [...(listeners.get(event) ?? [])]) l(payload);
    },
    count(command) {
      return shell.calls.filter((c) => c.command === command).length;
    },
  };
  setShellInterface(shell);
  return shell;
}

export const tick = () => new Promise((r) => setTimeout(r, 0));
