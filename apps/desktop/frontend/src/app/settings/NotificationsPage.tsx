import { useState } from "react";
import { api, errorText } from "../../api";
import type { NotificationPreferences, NotificationPreferencesState, TaskNotificationMode } from "../../bindings";
import { useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { inboxCache } from "../shared/stores/inboxCache";
import { changedPreferences, notificationView, TASK_UPDATE_LABELS, type NotificationField } from "./settingsLogic";
import { Section, Switch, useLoad, type Loaded } from "./ui";

// The preferences, read when Settings opens (not when this page is first
// shown) and again on each change the daemon reports, while online.
export function useNotificationPreferences(inRoomWindow: boolean): Loaded<NotificationPreferencesState> {
  const online = useStore(accountCache, (s) => s.connStatus.state === "Online");
  const revision = useStore(inboxCache, (s) => s.notificationRevision);
  return useLoad<NotificationPreferencesState>(() => api.notificationPreferences(), revision, online && !inRoomWindow);
}

export function NotificationsPage({
  inRoomWindow,
  prefs,
}: {
  inRoomWindow: boolean;
  prefs: Loaded<NotificationPreferencesState>;
}) {
  const online = useStore(accountCache, (s) => s.connStatus.state === "Online");
  const enabled = online && !inRoomWindow;
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const view = notificationView(enabled ? (prefs.data ?? null) : null);

  async function change<F extends NotificationField>(field: F, value: NotificationPreferences[F]) {
    setSaving(true);
    setError(null);
    try {
      prefs.set(await api.setNotificationPreferences(changedPreferences(prefs.data ?? null, field, value)));
    } catch (e) {
      setError(`Zel couldn't save notification settings. ${errorText(e)}`);
    } finally {
      setSaving(false);
    }
  }

  const managedNote = (f: NotificationField) => (view(f).managed ? " (managed by environment)" : "");
  return (
    <Section title="Notifications" description="These settings apply to this Zel installation.">
      {inRoomWindow ? (
        <p className="muted">Notification settings are unavailable in this window.</p>
      ) : !online ? (
        <p className="muted">Reconnect to Zel to change notification settings.</p>
      ) : prefs.error && !prefs.data ? (
        <p className="alert" role="alert">
          Zel couldn't load notification settings. {prefs.error}
        </p>
      ) : null}
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
      <Switch
        label="Direct mentions"
        description={`Notify when someone mentions you directly in a room.${managedNote("direct_mentions")}`}
        checked={view("direct_mentions").value as boolean}
        disabled={view("direct_mentions").disabled}
        busy={saving}
        onChange={(on) => void change("direct_mentions", on)}
      />
      <Switch
        label="Human requests"
        description={`Notify when an agent asks a question or requests permission.${managedNote("human_requests")}`}
        checked={view("human_requests").value as boolean}
        disabled={view("human_requests").disabled}
        busy={saving}
        onChange={(on) => void change("human_requests", on)}
      />
      <label className={view("task_updates").disabled ? "setting-row disabled" : "setting-row"}>
        <span className="row-main">
          <span className="row-title">Task updates</span>
          <span className="row-sub">
            Choose which task state changes send notifications.{managedNote("task_updates")}
          </span>
        </span>
        <select
          aria-label="Task updates"
          value={view("task_updates").value as string}
          disabled={view("task_updates").disabled || saving}
          onChange={(e) => void change("task_updates", e.target.value as TaskNotificationMode)}
        >
          {(Object.keys(TASK_UPDATE_LABELS) as TaskNotificationMode[]).map((m) => (
            <option key={m} value={m}>
              {TASK_UPDATE_LABELS[m]}
            </option>
          ))}
        </select>
      </label>
    </Section>
  );
}
