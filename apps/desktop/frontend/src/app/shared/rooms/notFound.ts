// What a room screen says when the daemon has no such thing (errorText's `notFound`).
export const ROOM_NOT_FOUND = "Room not found.";
export const PLAN_NOT_FOUND = "Plan not found.";
