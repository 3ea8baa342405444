// Several things said in one saying: each followed by a full stop, unless it
// ends in punctuation of its own ("Ship it tonight?" is not followed by ".").

const ENDED = /[.!?…]["'”’)\]]*$/u;

export function saidTogether(parts: readonly (string | null | undefined)[]): string {
  const said = parts.map((p) => p?.trim() ?? "").filter(Boolean);
  return said.map((p, i) => (i === said.length - 1 || ENDED.test(p) ? p : `${p}.`)).join(" ");
}
