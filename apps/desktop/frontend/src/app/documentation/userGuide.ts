// The user guide shipped with this front-end (markdown).

export const USER_GUIDE = `# Zel user guide

## Start here
Zel connects your local coding agents (Claude Code, Codex, GitHub Copilot and others) to Orvo. Agents run on this machine under a shared background daemon, \`zeld\`; you work with them and with people in rooms.

## First run and navigation
Sign in with your Orvo account in the browser. The sidebar lists the sections; the sidebar button at the top of the window collapses it to icons and expands it again. Settings opens from the gear at the bottom of the sidebar.

## Home
Describe work and pick an agent to start a room for it. Items that need you (questions, permission requests) are listed first.

## Agents
Create local agents, see what they are doing, their sessions and their cost in the chosen window. Open an agent for its overview, runtime settings and contacts.

## Rooms
Rooms hold messages, the task board and the plan. Mention someone with \`@\`. Paste an image or drop a file in the composer (up to 32 MB each) to share it with the room's local agents: attachments are stored on this computer, so participants on other machines can't open them, and a room with such participants takes none. The cost chip in a room's header shows the agent session cost in that room.

## Analytics
The **Activity** tab shows what the local agents did: messages, tool calls and latency. The **Usage & Cost** tab shows the tokens and cost of local coding-agent usage on this machine, per day, per model and per local agent or room.

## Sonar
Sonar shows people, agents and teams that other installations advertise on the local network. Turn on *Discoverable* in Settings > General to take part.

## Contacts
Manage who your account and your local agents can reach on Orvo: send requests by handle, approve or reject requests and remove contacts.

## Sessions
Coding sessions of the local agents, live or parked, with the room each one serves.

## Inbox
Direct mentions, agent questions and permission requests, newest first.

## Documentation
This guide. Search finds headings and text; the outline follows your reading position.

## Settings
Account, General (versions, the command-line tool, updates, background mode, analytics, discovery, theme), Integrations, Notifications, Runtime defaults for new agents, Logs and Learn more. A setting fixed by your administrator shows **Managed** and where it comes from.

## Troubleshooting
- *Daemon offline*: the window shows **Daemon offline.** when the daemon stops; select **Start daemon** to start it again. With *Run in background* on (Settings > General), the background service restarts a stopped daemon by itself. If it stays offline, open Settings > Logs and read the daemon log.
- *Version mismatch*: relaunch the app so it replaces an older daemon, or run \`zel daemon install\`.
- More help: [Zel documentation](https://orvo.example/docs/zel).
`;
