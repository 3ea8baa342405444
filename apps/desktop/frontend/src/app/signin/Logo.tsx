// The Orvo word mark, drawn in the theme's foreground so it suits both themes.
export function Logo() {
  return (
    <svg className="logo" viewBox="0 0 120 34" role="img" aria-label="Orvo">
      <circle cx="17" cy="17" r="13" fill="none" stroke="var(--accent)" strokeWidth="5" />
      <circle cx="17" cy="17" r="4" fill="var(--accent)" />
      <text x="38" y="25" fontSize="22" fontWeight="700" fill="var(--fg)" fontFamily="var(--font-sans)">
        Orvo
      </text>
    </svg>
  );
}
