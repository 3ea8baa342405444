// The first stop of the Tab order: straight past the window's chrome to the
// screen. A button, not a "#" link: the page's hash names the window's room.
export const CONTENT_ID = "content";

export function SkipLink() {
  return (
    <button
      className="skip-link"
      onClick={() => {
        const main = document.getElementById(CONTENT_ID);
        const heading = main?.querySelector<HTMLElement>("h1");
        const to = heading ?? main;
        if (!to) return;
        if (!to.hasAttribute("tabindex")) to.tabIndex = -1;
        to.focus();
      }}
    >
      Skip to content
    </button>
  );
}
