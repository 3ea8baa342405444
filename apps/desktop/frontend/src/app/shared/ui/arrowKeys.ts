// Arrow keys in lists, for every screen at once: in a tablist the arrows (and
// Home and End) move to the next tab and choose it, as a click would, and so
// do they in a radio group (either axis); in a list marked with
// data-arrows="<selector of its items>" Up and Down (and Home and End) move
// the focus between its items, from an item or from a control in an item's
// row. Tab still goes through everything as before.

function shown(e: HTMLElement): boolean {
  return !(e as HTMLButtonElement).disabled && e.getClientRects().length > 0;
}

// Where a typed key edits text, the arrows are the field's.
function editsText(e: HTMLElement): boolean {
  if (e instanceof HTMLTextAreaElement || e instanceof HTMLSelectElement || e.isContentEditable) return true;
  return e instanceof HTMLInputElement && !["button", "checkbox", "radio", "submit", "reset"].includes(e.type);
}

export function onArrowKey(e: KeyboardEvent): void {
  if (e.defaultPrevented || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
  if (!["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Home", "End"].includes(e.key)) return;
  const target = e.target;
  if (!(target instanceof HTMLElement) || editsText(target)) return;

  // A choice among tabs or radios: the arrows choose. Else a plain list: they move.
  const choice = target.closest<HTMLElement>('[role="tab"], [role="radio"]');
  const group = choice?.closest<HTMLElement>(
    choice.getAttribute("role") === "tab" ? '[role="tablist"]' : '[role="radiogroup"]',
  );
  const chooser = choice && group ? group : null; // the tablist or radio group
  const list = chooser ?? target.closest<HTMLElement>("[data-arrows]");
  if (!list) return;
  const role = choice?.getAttribute("role");
  const items = chooser
    ? [...chooser.querySelectorAll<HTMLElement>(`[role="${role}"]`)].filter(
        (t) => t.closest(`[role="${chooser.getAttribute("role")}"]`) === chooser && shown(t),
      )
    : [...list.querySelectorAll<HTMLElement>(list.dataset.arrows || "button")].filter(shown);
  if (!items.length) return;
  const radios = role === "radio";
  const vertical = chooser ? chooser.getAttribute("aria-orientation") === "vertical" : true;
  const forward = vertical ? "ArrowDown" : "ArrowRight";
  const back = vertical ? "ArrowUp" : "ArrowLeft";
  const keys =
    radios && chooser
      ? ["ArrowDown", "ArrowRight", "ArrowUp", "ArrowLeft", "Home", "End"]
      : [forward, back, "Home", "End"];
  if (!keys.includes(e.key)) return;

  let next: HTMLElement | undefined;
  if (e.key === "Home") next = items[0];
  else if (e.key === "End") next = items[items.length - 1];
  else {
    const at = items.findIndex((i) => i === target || i.contains(target));
    if (at >= 0) {
      const step = e.key === forward || (radios && (e.key === "ArrowDown" || e.key === "ArrowRight")) ? 1 : -1;
      next = chooser ? items[(at + step + items.length) % items.length] : items[at + step];
    } else {
      // From a control beside the items (a row's menu button): the item after or before it.
      const after = (i: HTMLElement) => !!(target.compareDocumentPosition(i) & Node.DOCUMENT_POSITION_FOLLOWING);
      next = e.key === forward ? items.find(after) : [...items].reverse().find((i) => !after(i));
    }
  }
  if (!next) return;
  e.preventDefault();
  next.focus();
  if (chooser && next.getAttribute(radios ? "aria-checked" : "aria-selected") !== "true") next.click();
}
