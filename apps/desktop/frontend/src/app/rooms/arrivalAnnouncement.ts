// What a screen reader is told of messages that arrive live in the room on
// screen: who wrote each and its first words; a burst in one saying, how many
// and the first few.

export interface Arrival {
  sender: string;
  gist: string;
}

export const ARRIVALS_SAID = 3;

const saying = (a: Arrival) => (a.gist ? `${a.sender}: ${a.gist}` : a.sender);

export function arrivalsSaying(arrivals: Arrival[]): string | null {
  if (!arrivals.length) return null;
  if (arrivals.length === 1) return `New message from ${saying(arrivals[0])}`;
  const said = arrivals.slice(0, ARRIVALS_SAID).map(saying).join(". ");
  const more = arrivals.length - ARRIVALS_SAID;
  return `${arrivals.length} new messages: ${said}${more > 0 ? `. And ${more} more` : ""}`;
}
