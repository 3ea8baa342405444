import {
  lazy,
  Suspense,
  useCallback,
  useContext,
  useEffect,
  useId,
  useMemo,
  useRef,
  type ComponentType,
  type LazyExoticComponent,
} from "react";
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
import { badgeAnnouncement, NOTHING_TOLD, toldCounts, type BadgeCounts } from "./badgeAnnouncement";
import { heardBefore, newItemsSaying, newlyHeard, nothingHeard, type Heard } from "./inboxAnnouncement";
import { keepTold, toldBefore } from "../shared/window/toldBefore";
import { saidTogether } from "../shared/ui/saidTogether";
import { peersCache } from "../shared/stores/peersCache";
import { useCaughtUp } from "./useCaughtUp";
import { Sayings, useSaying } from "../shared/ui/Sayings";
import { usePacedVoice, VoiceContext, WindowVoice } from "../shared/ui/Voice";
import type { Wording } from "../shared/ui/speechBudget";
import { MentionsToldApart } from "../rooms/arrivalSpeech";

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

// What one profile's badges and Inbox items were told, as a page starts: after
// a reload that followed its page's crash, what the page before it told; else
// nothing (its first counts and first inbox are what it starts with).
function toldAtStart(profile: string): { counts: BadgeCounts; heard: Heard } {
  const before = toldBefore();
  if (before.profile !== profile) return { counts: NOTHING_TOLD, heard: nothingHeard() };
  return {
    counts: { inbox: before.inbox ?? null, contacts: before.contacts ?? null },
    heard: before.items ? heardBefore(before.items) : nothingHeard(),
  };
}

// Said once, politely, when a badge changes; what the window starts with is
// no news. New Inbox items are told in the window's voice, within its budget
// of speech, once the agents that ask are known (else each would be "agent"),
// with the count after; while they wait to be told, so does the count.
function BadgeAnnouncer({
  profile,
  items,
  counts,
}: {
  profile: string;
  items: InboxItem[];
  counts: { inbox: number; contacts: number };
}) {
  const snapshotted = useStore(inboxCache, (s) => !!s.inboxSnapshottedByProfile[profile]);
  const contactsKnown = useStore(contactsCache, (s) => s.contactsOverview !== null || s.contactsVersion > 0);
  const agentsKnown = useStore(peersCache, (s) => s.peerInventory !== "loading");
  const inbox = snapshotted ? counts.inbox : null;
  const contacts = contactsKnown ? counts.contacts : null;
  const caughtUp = useCaughtUp(`${counts.inbox} ${counts.contacts}`);
  const told = useRef<{ profile: string; counts: BadgeCounts; heard: Heard } | null>(null);
  const latest = useRef({ inbox, caughtUp, items });
  // Items heard, to be told once the agents are known.
  const waiting = useRef<string[]>([]);
  const [said, say] = useSaying();
  const windowVoice = useContext(VoiceContext);
  const [ownSaid, ownVoice] = usePacedVoice();
  const voice = windowVoice ?? ownVoice;
  // The new items still in the Inbox when their saying comes.
  const newItems = useCallback<Wording<string>>((ids, opening) => {
    const byId = new Map(latest.current.items.map((it) => [it.id, it]));
    const text = newItemsSaying(
      ids.flatMap((id) => byId.get(id) ?? []),
      opening,
    );
    const now = latest.current;
    // Not yet caught up, the count is told when the window is.
    return now.caughtUp && now.inbox !== null ? saidTogether([text, `Inbox: ${now.inbox} unread`]) : text;
  }, []);
  useEffect(() => {
    latest.current = { inbox, caughtUp, items };
    if (told.current?.profile !== profile) told.current = { profile, ...toldAtStart(profile) };
    const t = told.current;
    const fresh = newlyHeard(t.heard, items, snapshotted);
    if (fresh.length) keepTold({ profile, items: [...t.heard.seen] });
    waiting.current.push(...fresh.map((it) => it.id));
    if (agentsKnown) voice.hear(newItems, waiting.current.splice(0));
    const known = { inbox, contacts };
    // A count first known is what the window starts with (at launch its first reading, after a crash what
    // the page before told); it changes from there once the window has caught up.
    const start = { inbox: t.counts.inbox ?? inbox, contacts: t.counts.contacts ?? contacts };
    if (start.inbox !== t.counts.inbox || start.contacts !== t.counts.contacts) {
      t.counts = start;
      keepTold({ profile, ...start });
    }
    if (!caughtUp) return;
    // While items wait to be told, the Inbox count is said with them.
    const withItems = waiting.current.length > 0 || voice.waiting(newItems);
    say(badgeAnnouncement(withItems ? { ...t.counts, inbox } : t.counts, known));
    const now = toldCounts(t.counts, known);
    if (now.inbox !== t.counts.inbox || now.contacts !== t.counts.contacts) keepTold({ profile, ...now });
    t.counts = now;
  }, [profile, items, snapshotted, inbox, contacts, caughtUp, agentsKnown, voice, newItems, say]);
  return (
    <>
      <Sayings said={said} />
      {!windowVoice && <Sayings said={ownSaid} />}
    </>
  );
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
    // The rooms' arrivals and the Inbox's new items share the window's voice; the Inbox's announcements
    // tell the mentions of the user, the rooms' arrivals leave them out.
    <WindowVoice>
      <MentionsToldApart>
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
      </MentionsToldApart>
    </WindowVoice>
  );
}
