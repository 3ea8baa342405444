import { lazy, Suspense, useEffect, useId, useMemo, useRef, type ComponentType, type LazyExoticComponent } from "react";
import { enabledScreens, managedSettings, POLICY_KEYS, type Screen } from "../../policy";
import { useStore } from "../../store";
import { ConnectionBanner, DaemonHealthBanner, ReloadedNotice } from "./Banners";
import { sonarDot } from "../contacts/sonarModel";
import { accountCache } from "../shared/stores/accountCache";
import { useDaemonOffline } from "../shared/stores/connection";
import { contactsCache, hydrateDiscovered } from "../shared/stores/contactsCache";
import { ErrorBoundary } from "../shared/ui/ErrorBoundary";
import { checkSandboxSupport } from "../shared/agents/sandboxSupport";
import { rememberPlace, resumeAfterCrash } from "./resumeAfterCrash";
import { HomeScreen } from "../home/HomeScreen";
import { useInbox } from "../shared/inbox/useInbox";
import type { InboxItem } from "../shared/inbox/inboxItems";
import { inboxCache } from "../shared/stores/inboxCache";
import { startLiveWiring } from "./liveWiring";
import { startShortcuts } from "./shortcuts";
import { TraceCommit } from "../shared/trace/loadTrace";
import { traceRoomOpenings } from "./roomTraces";
import {
  navigation,
  openSettings,
  SECTION_GROUPS,
  SECTION_LABELS,
  setSection,
  toggleSidebar,
} from "../shared/stores/navigation";
import { currentProfile } from "../shared/session/signIn";
import { requestOpenChat } from "../shared/stores/roomsState";
import { useVersionDrift } from "../shared/window/useVersionDrift";
import { SIDEBAR_COLLAPSED, SIDEBAR_EXPANDED } from "../shared/window/roomsLayout";
import { SettingsDialog } from "../settings/SettingsDialog";
import { lockedSwitch } from "../shared/policy/policyLock";
import { startWindowDrag } from "../../shellWindow";
import { SECTION_ICONS, SettingsIcon, SidebarIcon } from "../shared/ui/icons";
import { CONTENT_ID, SkipLink } from "../shared/ui/SkipLink";
import { RenamedButton } from "../shared/ui/RenamedButton";
import { badgeAnnouncement, type BadgeCounts } from "./badgeAnnouncement";
import { newItemsSaying, newlyHeard, nothingHeard, type Heard } from "./inboxAnnouncement";
import { useCaughtUp } from "./useCaughtUp";
import { Sayings, useGathered, useSaying } from "../shared/ui/Sayings";

function TitleStrip() {
  const collapsed = useStore(navigation, (s) => s.collapsed);
  return (
    <div className="drag-strip title-strip" onMouseDown={startWindowDrag}>
      <SkipLink />
      <button
        className="btn btn-ghost icon"
        aria-label="Toggle sidebar"
        title={collapsed ? "Expand sidebar (b)" : "Collapse sidebar (b)"}
        onClick={toggleSidebar}
      >
        <SidebarIcon />
      </button>
      <span className="title">Zel</span>
    </div>
  );
}

// The Sonar dot follows the discovery snapshot: read while online, and again
// whenever the daemon says discovery changed.
function useSonarDot() {
  const snapshot = useStore(contactsCache, (s) => s.discovered);
  const version = useStore(contactsCache, (s) => s.discoveryVersion);
  const online = useStore(accountCache, (s) => s.connStatus.state === "Online");
  const offline = useDaemonOffline();
  const policy = useStore(managedSettings, (s) => s.status);
  useEffect(() => {
    if (online) void hydrateDiscovered().catch(() => {});
  }, [online, version]);
  return sonarDot(snapshot, (current) => lockedSwitch(policy, POLICY_KEYS.discovery, current).on, offline);
}

function SonarDot({ id, dot }: { id: string; dot: NonNullable<ReturnType<typeof sonarDot>> }) {
  return <span id={id} className={`nav-status ${dot.tone}`} role="img" aria-label={dot.label} title={dot.label} />;
}

// The count shows; what it counts is said.
function Badge({ id, count, said }: { id: string; count: number; said: string }) {
  return (
    <span id={id} className="badge">
      <span aria-hidden>{count}</span>
      <span className="sr-only">{said}</span>
    </span>
  );
}

// Said once, politely, when a badge changes; the window's first counts are
// not news. New Inbox items are said by what they are, gathered for a moment
// so that a burst is said once, with the count after.
function BadgeAnnouncer({ profile, items, counts }: { profile: string; items: InboxItem[]; counts: BadgeCounts }) {
  const snapshotted = useStore(inboxCache, (s) => !!s.inboxByProfile[profile]?.accountInstance);
  const { inbox, contacts } = counts;
  const caughtUp = useCaughtUp(`${inbox} ${contacts}`);
  // The counts last told (the first ones read, at start).
  const told = useRef<BadgeCounts | null>(null);
  const latest = useRef({ counts, caughtUp });
  const heard = useRef<{ profile: string; heard: Heard } | null>(null);
  const [said, say] = useSaying();
  const gathered = useGathered<InboxItem>((fresh) => {
    const items = newItemsSaying(fresh);
    // Not yet caught up, the count is told when the window is.
    say(latest.current.caughtUp ? `${items}. Inbox: ${latest.current.counts.inbox} unread` : items);
  });
  useEffect(() => {
    const now = { inbox, contacts };
    latest.current = { counts: now, caughtUp };
    if (heard.current?.profile !== profile) heard.current = { profile, heard: nothingHeard() };
    gathered.add(newlyHeard(heard.current.heard, items, snapshotted));
    if (!caughtUp) return;
    // While items gather, the Inbox count is said with them.
    const counted = gathered.gathering() && told.current ? { ...told.current, inbox } : told.current;
    told.current = now;
    say(badgeAnnouncement(counted, now));
  }, [profile, items, snapshotted, inbox, contacts, caughtUp, gathered, say]);
  return <Sayings said={said} />;
}

function Sidebar({ enabled }: { enabled: Screen[] }) {
  const { section, collapsed } = useStore(navigation, (s) => s);
  const policy = useStore(managedSettings, (s) => s.status);
  const contactsPending = useStore(contactsCache, (s) => s.contactsPending);
  const profile = useStore(accountCache, (s) => currentProfile(s.accountsByProfile));
  const {
    items: inboxItems,
    counts: { unread: inboxUnread },
  } = useInbox(profile);
  // Where the versions disagree, the Settings item's tooltip says so, and how to mend it.
  const drift = useVersionDrift();
  const badged = (s: Screen) =>
    s === "nearby" || (s === "contacts" && contactsPending > 0) || (s === "inbox" && inboxUnread > 0);
  // What describes each button, as said: a button is replaced when it changes (see RenamedButton).
  const sonar = useSonarDot();
  const described = (s: Screen) =>
    !badged(s)
      ? ""
      : s === "nearby"
        ? (sonar?.label ?? "")
        : s === "contacts"
          ? `${contactsPending} pending`
          : `${inboxUnread} unread`;
  // The ids of the counts and the dot that describe the section buttons.
  const badgeId = useId();
  return (
    <nav
      className={collapsed ? "sidebar collapsed" : "sidebar"}
      // The Rooms layout counts with these widths: the drawn one must be the same.
      style={{ width: collapsed ? SIDEBAR_COLLAPSED : SIDEBAR_EXPANDED }}
      aria-label="Sections"
      data-arrows=".nav-item"
    >
      {SECTION_GROUPS.map((group, i) => {
        const items = group.sections.filter((s) => enabled.includes(s));
        if (!items.length) return null;
        return (
          <div className="nav-group" key={i}>
            {group.title && !collapsed && <div className="nav-group-title">{group.title}</div>}
            {items.map((s) => {
              const SectionIcon = SECTION_ICONS[s];
              // A count sits beside its button, not in it: the button's name is its label
              // alone, and the count describes it.
              return (
                <div className="nav-entry" key={s}>
                  <RenamedButton
                    spoken={described(s)}
                    className={s === section ? "nav-item active" : "nav-item"}
                    aria-current={s === section ? "page" : undefined}
                    aria-label={SECTION_LABELS[s]}
                    aria-describedby={described(s) ? `${badgeId}-${s}` : undefined}
                    title={SECTION_LABELS[s]}
                    onClick={() => setSection(s, policy)}
                  >
                    <span className="nav-icon" aria-hidden>
                      <SectionIcon />
                    </span>
                    {!collapsed && <span className="nav-label">{SECTION_LABELS[s]}</span>}
                    {s === "nearby" && sonar && <SonarDot id={`${badgeId}-${s}`} dot={sonar} />}
                  </RenamedButton>
                  {s === "contacts" && contactsPending > 0 && (
                    <Badge id={`${badgeId}-${s}`} count={contactsPending} said={`${contactsPending} pending`} />
                  )}
                  {s === "inbox" && inboxUnread > 0 && (
                    <Badge id={`${badgeId}-${s}`} count={inboxUnread} said={`${inboxUnread} unread`} />
                  )}
                </div>
              );
            })}
          </div>
        );
      })}
      <div className="nav-foot">
        <button
          className="nav-item"
          aria-label="Settings"
          title={["Settings", ...drift].join("\n")}
          onClick={() => openSettings(true)}
        >
          <span className="nav-icon" aria-hidden>
            <SettingsIcon />
          </span>
          {!collapsed && <span className="nav-label">Settings</span>}
        </button>
      </div>
      <BadgeAnnouncer profile={profile} items={inboxItems} counts={{ inbox: inboxUnread, contacts: contactsPending }} />
    </nav>
  );
}

// Each screen but Home loads when first opened.
const SCREENS: Partial<Record<Screen, LazyExoticComponent<ComponentType>>> = {
  chat: lazy(() => import("../rooms/RoomsScreen")),
  inbox: lazy(() => import("../inbox/InboxScreen")),
  agents: lazy(() => import("../agents/AgentsScreen")),
  sessions: lazy(() => import("../agents/SessionsScreen")),
  dashboard: lazy(() => import("../analytics/AnalyticsScreen")),
  documentation: lazy(() => import("../documentation/DocumentationScreen")),
  contacts: lazy(() => import("../contacts/ContactsScreen")),
  nearby: lazy(() => import("../contacts/SonarScreen")),
};
const WindowNotices = lazy(() => import("../settings/WindowNotices"));

// The section's trace commits once the screen itself rendered, after its chunk loaded.
function SectionScreen({ section }: { section: Screen }) {
  const commit = <TraceCommit slot="section" key={section} />;
  if (section === "overview")
    return (
      <>
        <HomeScreen />
        {commit}
      </>
    );
  const Lazy = SCREENS[section];
  if (!Lazy)
    return (
      <>
        <SectionPlaceholder section={section} />
        {commit}
      </>
    );
  return (
    <Suspense fallback={<div className="screen" aria-busy="true" />}>
      <Lazy />
      {commit}
    </Suspense>
  );
}

function SectionPlaceholder({ section }: { section: Screen }) {
  return (
    <div className="screen">
      <header className="screen-head">
        <h1>{SECTION_LABELS[section]}</h1>
      </header>
      <p className="empty">This section is not available in this build yet.</p>
    </div>
  );
}

export function MainWindow() {
  const policy = useStore(managedSettings, (s) => s.status);
  const section = useStore(navigation, (s) => s.section);
  const settingsOpen = useStore(navigation, (s) => s.settingsOpen);
  const enabled = useMemo(() => enabledScreens(policy), [policy]);

  useEffect(
    () =>
      startLiveWiring({
        main: true,
        profile: () => currentProfile(accountCache.get().accountsByProfile),
        contactsEnabled: () => enabledScreens(managedSettings.get().status).includes("contacts"),
        onOpenChat: requestOpenChat,
      }),
    [],
  );
  useEffect(() => traceRoomOpenings(), []);
  useEffect(() => {
    resumeAfterCrash();
    return rememberPlace();
  }, []);
  // Known before the agent form asks: the check can take seconds.
  useEffect(() => void checkSandboxSupport(), []);
  useEffect(() => startShortcuts({ sidebar: true }), []);
  useEffect(() => {
    if (!enabled.includes(section)) setSection(section, policy);
  }, [enabled, section, policy]);

  return (
    <div className="frame">
      <header className="frame-head">
        <TitleStrip />
        <ReloadedNotice />
        <ConnectionBanner />
        <DaemonHealthBanner />
        <Suspense fallback={null}>
          <WindowNotices />
        </Suspense>
      </header>
      <div className="frame-body">
        <Sidebar enabled={enabled} />
        <main
          id={CONTENT_ID}
          className={
            section === "chat" || section === "inbox" || section === "documentation" ? "content flush" : "content"
          }
        >
          <ErrorBoundary area={SECTION_LABELS[section]} key={section}>
            <SectionScreen section={section} />
          </ErrorBoundary>
        </main>
      </div>
      {settingsOpen && (
        <ErrorBoundary area="Settings">
          <SettingsDialog onClose={() => openSettings(false)} />
        </ErrorBoundary>
      )}
    </div>
  );
}
