// The analytics dashboard over whatever screen is open: the Analytics screen
// itself (its usage queries share the page's usage cache), loaded on demand.

import { lazy, Suspense } from "react";
import { createPortal } from "react-dom";
import { Dialog } from "../shared/ui/Dialog";
import type { Tab } from "./AnalyticsScreen";

const AnalyticsScreen = lazy(() => import("./AnalyticsScreen"));

export function DashboardDialog({ onClose, initialTab = "activity" }: { onClose: () => void; initialTab?: Tab }) {
  // On the page's body: the screen that opens it may sit inside a clipped header.
  return createPortal(
    <Dialog title="Analytics" onClose={onClose} wide className="dashboard">
      <button className="btn btn-ghost dashboard-close" data-autofocus onClick={onClose}>
        Close dashboard
      </button>
      <div className="dashboard-body">
        <Suspense
          fallback={
            <p className="muted" aria-busy="true">
              Loading the dashboard…
            </p>
          }
        >
          <AnalyticsScreen initialTab={initialTab} heading={false} />
        </Suspense>
      </div>
    </Dialog>,
    document.body,
  );
}
