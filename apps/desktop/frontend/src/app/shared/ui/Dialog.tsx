// Dialogs and menus shared by the screens: focus stays inside while open,
// Escape closes, and an open dialog counts as an overlay for window attention.

import { useEffect, useId, useRef, useState, type ReactNode } from "react";
import { setOverlay } from "../window/windowAttention";

const FOCUSABLE = 'button:not([disabled]), [href], input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

export function trapTab(e: { key: string; shiftKey: boolean; preventDefault(): void }, root: HTMLElement | null): void {
  if (e.key !== "Tab" || !root) return;
  const items = [...root.querySelectorAll<HTMLElement>(FOCUSABLE)];
  if (!items.length) return;
  const first = items[0];
  const last = items[items.length - 1];
  if (e.shiftKey && document.activeElement === first) {
    e.preventDefault();
    last.focus();
  } else if (!e.shiftKey && document.activeElement === last) {
    e.preventDefault();
    first.focus();
  }
}

export function Dialog({ title, onClose, children, wide, className }: {
  title: string; onClose: () => void; children: ReactNode; wide?: boolean; className?: string;
}) {
  const box = useRef<HTMLDivElement>(null);
  const id = useId();
  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    const first = box.current?.querySelector<HTMLElement>("[data-autofocus]") ?? box.current?.querySelector<HTMLElement>(FOCUSABLE);
    first?.focus();
    setOverlay(id, true);
    return () => {
      setOverlay(id, false);
      before?.focus?.();
    };
  }, [id]);
  return (
    <div className="dialog-backdrop" onMouseDown={onClose}>
      <div ref={box} className={["dialog", wide ? "wide" : "", className ?? ""].filter(Boolean).join(" ")} role="dialog" aria-modal="true" aria-labelledby={`${id}-t`}
        onMouseDown={(e) => e.stopPropagation()}
        onKeyDown={(e) => {
          if (e.key === "Escape") {
            e.stopPropagation();
            onClose();
          } else trapTab(e, box.current);
        }}>
        <h2 id={`${id}-t`}>{title}</h2>
        {children}
      </div>
    </div>
  );
}

// A confirmation with its buttons; the first is the default.
export function Confirm({ title, body, actions, onClose, error }: {
  title: string; body?: ReactNode; error?: string | null; onClose: () => void;
  actions: { label: string; danger?: boolean; run: () => void }[];
}) {
  return (
    <Dialog title={title} onClose={onClose}>
      {body && <div className="muted">{body}</div>}
      {error && <p className="alert" role="alert">{error}</p>}
      <div className="dialog-actions">
        <button className="btn" onClick={onClose}>Cancel</button>
        {actions.map((a, i) => (
          <button key={a.label} className={a.danger ? "btn btn-danger" : "btn btn-primary"} onClick={a.run} data-autofocus={i === 0 ? true : undefined}>{a.label}</button>
        ))}
      </div>
    </Dialog>
  );
}

export interface MenuItem {
  label: string;
  run: () => void;
  danger?: boolean;
}

// A button that opens a list of actions; arrows move, Enter runs, Escape closes.
export function MenuButton({ label, items, className, text }: { label: string; items: MenuItem[]; className?: string; text?: ReactNode }) {
  const [open, setOpen] = useState(false);
  const list = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    list.current?.querySelector<HTMLElement>("button")?.focus();
    const close = (e: MouseEvent) => {
      if (!list.current?.contains(e.target as Node)) setOpen(false);
    };
    addEventListener("mousedown", close);
    return () => removeEventListener("mousedown", close);
  }, [open]);
  const move = (e: React.KeyboardEvent) => {
    const buttons = [...(list.current?.querySelectorAll<HTMLElement>("button") ?? [])];
    const i = buttons.indexOf(document.activeElement as HTMLElement);
    if (e.key === "ArrowDown") buttons[(i + 1) % buttons.length]?.focus();
    else if (e.key === "ArrowUp") buttons[(i - 1 + buttons.length) % buttons.length]?.focus();
    else if (e.key === "Escape") setOpen(false);
    else return;
    e.preventDefault();
    e.stopPropagation();
  };
  return (
    <span className="menu-anchor">
      <button className={className ?? "btn btn-ghost icon"} aria-label={label} title={label} aria-haspopup="menu" aria-expanded={open}
        onClick={(e) => {
          e.stopPropagation();
          setOpen(!open);
        }}>{text ?? "⋯"}</button>
      {open && (
        <div className="menu" role="menu" ref={list} onKeyDown={move}>
          {items.map((it) => (
            <button key={it.label} role="menuitem" className={it.danger ? "menu-item danger" : "menu-item"}
              onClick={(e) => {
                e.stopPropagation();
                setOpen(false);
                it.run();
              }}>{it.label}</button>
          ))}
        </div>
      )}
    </span>
  );
}
