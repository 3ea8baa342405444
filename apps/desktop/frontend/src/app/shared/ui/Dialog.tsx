// Dialogs and menus shared by the screens. Open dialogs and popups are
// layers: Escape closes the topmost one wherever the focus is (a click on a
// dialog's text included), Tab stays inside the topmost dialog, focus moves
// into a dialog when it opens and back when it closes, and an open dialog
// counts as an overlay for window attention.

import { useEffect, useId, useLayoutEffect, useRef, useState, type ReactNode, type RefObject } from "react";
import { setOverlay } from "../window/windowAttention";

const FOCUSABLE =
  'button:not([disabled]), [href], input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

type KeyLike = { key: string; code?: string; keyCode?: number; shiftKey: boolean };

// Whether a key press is Tab or Shift+Tab. WebKitGTK names Shift+Tab
// (the toolkit's ISO_Left_Tab) "Unidentified": its code and key code still
// say Tab.
export function isTabKey(e: KeyLike): boolean {
  return e.key === "Tab" || e.code === "Tab" || e.keyCode === 9;
}

// Keeps Tab and Shift+Tab among the focusable elements of root, and brings
// a focus that has left root (to the page's body, say) back into it.
export function trapTab(e: KeyLike & { preventDefault(): void }, root: HTMLElement | null): void {
  if (!isTabKey(e) || !root) return;
  // What Tab can reach: not a tab left out of the order (tabindex -1), nor
  // anything not drawn (where the page is laid out at all).
  const laidOut = root.getClientRects().length > 0;
  const items = [...root.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (el) => el.tabIndex >= 0 && (!laidOut || el.getClientRects().length > 0),
  );
  const active = document.activeElement;
  if (!items.length) {
    e.preventDefault();
    root.focus();
    return;
  }
  const first = items[0];
  const last = items[items.length - 1];
  if (!root.contains(active)) {
    e.preventDefault();
    (e.shiftKey ? last : first).focus();
  } else if (e.shiftKey && (active === first || active === root)) {
    e.preventDefault();
    last.focus();
  } else if (!e.shiftKey && active === last) {
    e.preventDefault();
    first.focus();
  }
}

interface Layer {
  box: RefObject<HTMLElement | null>;
  close: () => void;
  modal: boolean;
  opener: Element | null; // what had the focus when it opened: a popup's button
}

const layers: Layer[] = [];

// One listener for every layer, on the window: it hears keys wherever the
// focus is. A key that something inside already used (defaultPrevented) is left alone.
function onLayerKey(e: KeyboardEvent): void {
  const top = layers[layers.length - 1];
  if (!top || e.defaultPrevented) return;
  if (e.key === "Escape") {
    e.preventDefault();
    const box = top.box.current;
    const inside = !!box?.contains(document.activeElement);
    // A popup closed from inside gives the focus back to its button (the one
    // beside it that says it is expanded), else to what had the focus when it
    // opened. A dialog does so itself.
    const back =
      box?.parentElement?.querySelector(':scope > [aria-expanded="true"]') ??
      (top.opener && !box?.contains(top.opener) ? top.opener : null);
    top.close();
    if (inside && !top.modal && back instanceof HTMLElement && back.isConnected) back.focus();
  } else if (top.modal && isTabKey(e)) {
    trapTab(e, top.box.current);
  }
}

// Whether a dialog or popup is open in this window.
export function layerOpen(): boolean {
  return layers.length > 0;
}

// Registers an open popup (or, with modal, a dialog) whose box is `box`:
// Escape anywhere calls onClose while it is the topmost layer.
export function useLayer(
  box: RefObject<HTMLElement | null>,
  onClose: () => void,
  { modal = false, active = true } = {},
): void {
  const close = useRef(onClose);
  useLayoutEffect(() => {
    close.current = onClose;
  });
  useEffect(() => {
    if (!active) return;
    const layer: Layer = { box, close: () => close.current(), modal, opener: document.activeElement };
    layers.push(layer);
    if (layers.length === 1) addEventListener("keydown", onLayerKey);
    return () => {
      layers.splice(layers.indexOf(layer), 1);
      if (!layers.length) removeEventListener("keydown", onLayerKey);
    };
  }, [box, modal, active]);
}

// A dialog's behaviour: a modal layer, an overlay for window attention, the
// focus moved in on open (to [data-autofocus], else the first control) and
// given back on close to what had it before, unless that is gone or the
// focus is in another dialog or popup by then.
export function useModal(box: RefObject<HTMLElement | null>, onClose: () => void, overlay: string): void {
  useLayer(box, onClose, { modal: true });
  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    const root = box.current;
    (
      root?.querySelector<HTMLElement>("[data-autofocus]") ??
      root?.querySelector<HTMLElement>(FOCUSABLE) ??
      root
    )?.focus();
    setOverlay(overlay, true);
    return () => {
      setOverlay(overlay, false);
      const now = document.activeElement;
      const inLayer = !!now && layers.some((l) => l.box.current?.contains(now));
      if (before?.isConnected && !inLayer) before.focus?.();
    };
  }, [box, overlay]);
}

export function Dialog({
  title,
  onClose,
  children,
  wide,
  className,
  description,
}: {
  title: string;
  onClose: () => void;
  children: ReactNode;
  wide?: boolean;
  className?: string;
  // What the dialog asks, said with its title when it opens.
  description?: ReactNode;
}) {
  const box = useRef<HTMLDivElement>(null);
  const id = useId();
  useModal(box, onClose, id);
  return (
    <div className="dialog-backdrop" onMouseDown={onClose}>
      {/* tabIndex -1: a click on the dialog's text keeps the focus in the dialog */}
      <div
        ref={box}
        tabIndex={-1}
        className={["dialog", wide ? "wide" : "", className ?? ""].filter(Boolean).join(" ")}
        role="dialog"
        aria-modal="true"
        aria-labelledby={`${id}-t`}
        aria-describedby={description ? `${id}-d` : undefined}
        onMouseDown={(e) => e.stopPropagation()}
      >
        <h2 id={`${id}-t`}>{title}</h2>
        {description && <div id={`${id}-d`}>{description}</div>}
        {children}
      </div>
    </div>
  );
}

// A confirmation with its buttons. The first action has the focus, unless one
// of them destroys something: then Cancel has it, so Enter never destroys.
export function Confirm({
  title,
  body,
  actions,
  onClose,
  error,
  cancelLabel = "Cancel",
}: {
  title: string;
  body?: ReactNode;
  error?: string | null;
  onClose: () => void;
  // The button that leaves things as they are.
  cancelLabel?: string;
  actions: { label: string; danger?: boolean; run: () => void }[];
}) {
  const destructive = actions.some((a) => a.danger);
  return (
    <Dialog title={title} onClose={onClose} description={body && <div className="muted">{body}</div>}>
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
      <div className="dialog-actions">
        <button className="btn" onClick={onClose} data-autofocus={destructive || undefined}>
          {cancelLabel}
        </button>
        {actions.map((a, i) => (
          <button
            key={a.label}
            className={a.danger ? "btn btn-danger" : "btn btn-primary"}
            onClick={a.run}
            data-autofocus={!destructive && i === 0 ? true : undefined}
          >
            {a.label}
          </button>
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
export function MenuButton({
  label,
  items,
  className,
  text,
}: {
  label: string;
  items: MenuItem[];
  className?: string;
  text?: ReactNode;
}) {
  const [open, setOpen] = useState(false);
  const list = useRef<HTMLDivElement>(null);
  const trigger = useRef<HTMLButtonElement>(null);
  useLayer(
    list,
    () => {
      setOpen(false);
      trigger.current?.focus();
    },
    { active: open },
  );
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
    else if (e.key === "Home") buttons[0]?.focus();
    else if (e.key === "End") buttons[buttons.length - 1]?.focus();
    else if (isTabKey(e)) {
      setOpen(false);
      return;
    } else return;
    e.preventDefault();
    e.stopPropagation();
  };
  return (
    <span className="menu-anchor">
      <button
        ref={trigger}
        className={className ?? "btn btn-ghost icon"}
        aria-label={label}
        title={label}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={(e) => {
          e.stopPropagation();
          setOpen(!open);
        }}
      >
        {text ?? "⋯"}
      </button>
      {open && (
        <div className="menu" role="menu" ref={list} onKeyDown={move}>
          {items.map((it) => (
            <button
              key={it.label}
              role="menuitem"
              className={it.danger ? "menu-item danger" : "menu-item"}
              onClick={(e) => {
                e.stopPropagation();
                setOpen(false);
                // A dialog the item opens gives the focus back to the menu's button.
                trigger.current?.focus();
                it.run();
              }}
            >
              {it.label}
            </button>
          ))}
        </div>
      )}
    </span>
  );
}
