// The pages of the settings dialog and the list that switches between them.

import { useState } from "react";
import { windowLabel } from "../../bridge";
import { managedSettings } from "../../policy";
import { useStore } from "../../store";
import { AccountPage } from "./AccountPage";
import { GeneralPage } from "./GeneralPage";
import { IntegrationsPage } from "./integrations";
import { NotificationsPage, useNotificationPreferences } from "./NotificationsPage";
import { ExperimentsPage, LearnPage, LogsPage } from "./OtherPages";
import { RuntimePage } from "./RuntimePage";
import { PAGE_LABELS, settingsPages, type SettingsPage } from "./settingsLogic";
import "./settings.css";

export default function SettingsBody({ initial }: { initial: string }) {
  const policy = useStore(managedSettings, (s) => s.status);
  const pages = settingsPages(policy);
  const [page, setPage] = useState<SettingsPage>(
    pages.includes(initial as SettingsPage) ? (initial as SettingsPage) : "account",
  );
  // A page the policy has just hidden gives way to Account.
  if (!pages.includes(page)) setPage("account");
  const inRoomWindow = windowLabel() !== "" && windowLabel() !== "main";
  const notificationPrefs = useNotificationPreferences(inRoomWindow);
  return (
    <div className="settings-body">
      <nav className="settings-nav" role="tablist" aria-orientation="vertical" aria-label="Settings pages">
        {pages.map((p) => (
          <button
            key={p}
            role="tab"
            aria-selected={p === page}
            tabIndex={p === page ? 0 : -1}
            className={p === page ? "active" : ""}
            onClick={() => setPage(p)}
          >
            {PAGE_LABELS[p]}
          </button>
        ))}
      </nav>
      <div className="settings-page" role="tabpanel" aria-label={PAGE_LABELS[page]}>
        {page === "account" && <AccountPage />}
        {page === "general" && <GeneralPage />}
        {page === "integrations" && <IntegrationsPage />}
        {page === "notifications" && <NotificationsPage inRoomWindow={inRoomWindow} prefs={notificationPrefs} />}
        {page === "runtime" && <RuntimePage />}
        {page === "logs" && <LogsPage />}
        {page === "learn" && <LearnPage />}
        {page === "experiments" && <ExperimentsPage />}
      </div>
    </div>
  );
}
