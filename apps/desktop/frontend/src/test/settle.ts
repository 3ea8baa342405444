import { act } from "@testing-library/react";
import { SETTLE_MS } from "../app/shared/ui/settledControl";

// Waits until the decision controls on screen have settled and take a press.
export const settleControls = () => act(() => new Promise<void>((r) => setTimeout(r, SETTLE_MS + 20)));
