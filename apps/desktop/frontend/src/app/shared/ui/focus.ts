// Keeping the keyboard's place when a view replaces the one that held the focus.

// When the focus fell back to the page's body (the element that had it is
// gone), hand it to `target`, else to the screen's heading, so Tab goes on
// from the new view rather than from the top of the window.
export function keepFocusIn(target?: HTMLElement | null): void {
  const now = document.activeElement;
  if (now && now !== document.body) return;
  const to = target ?? document.querySelector<HTMLElement>("main h1");
  if (!to) return;
  if (to.tagName === "H1" && !to.hasAttribute("tabindex")) to.tabIndex = -1;
  to.focus();
}
