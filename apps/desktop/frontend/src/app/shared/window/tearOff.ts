// Tearing a room off the room list: released far enough (in screen pixels,
// any direction) from where the drag began, it opens in a window of its own.

export const TEAR_OFF_DISTANCE = 80;

export interface ScreenPoint {
  x: number;
  y: number;
}

// Where a drag was released, when the release landed on no drop target of the
// page. A release with no coordinates (0, 0) is one the system did not report.
export function tearOffPoint(start: ScreenPoint | null, end: ScreenPoint, dropAccepted: boolean): ScreenPoint | null {
  if (!start || dropAccepted || (end.x === 0 && end.y === 0)) return null;
  return Math.hypot(end.x - start.x, end.y - start.y) >= TEAR_OFF_DISTANCE ? end : null;
}
