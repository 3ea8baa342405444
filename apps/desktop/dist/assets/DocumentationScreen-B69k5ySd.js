import{r as u,j as t}from"./framework-CC2v-G3I.js";import{aB as x}from"./fullDesktopMain-CeMRFzN2.js";import"./index--y3_6oZJ.js";function b(r){const o=r.split(`
`);let s="";const l=[],n=[];let d=!1;for(const a of o){/^\s*(```|~~~)/.test(a)&&(d=!d);const c=!d&&/^#\s+(.*)$/.exec(a),i=!d&&/^##\s+(.*)$/.exec(a);c&&!s&&!n.length?s=c[1].trim():i?n.push({id:`doc-${n.length}-${w(i[1])}`,title:i[1].trim(),body:""}):n.length?n[n.length-1].body+=`${a}
`:l.push(a)}return{title:s,intro:l.join(`
`).trim(),sections:n}}function w(r){return r.toLowerCase().replace(/[^a-z0-9]+/g,"-").replace(/^-|-$/g,"")}const y=r=>r.replace(/[`*_#>[\]]|\(https?:[^)]*\)/g,"").replace(/\s+/g," ").trim();function j(r,o,s=60){const l=o.trim().toLowerCase();if(l.length<2)return null;const n=[],d=[];for(const a of r){const c=y(a.body),i=c.toLowerCase().indexOf(l),m=a.title.toLowerCase().includes(l);if(!m&&i<0)continue;const e=Math.max(0,i-s),h=i<0?c.slice(0,s*2):`${e>0?"…":""}${c.slice(e,i+l.length+s)}${i+l.length+s<c.length?"…":""}`;(m?n:d).push({id:a.id,title:a.title,excerpt:h})}return[...n,...d]}const v=`# Zel user guide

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
`;function N({guide:r=v}){const o=u.useMemo(()=>b(r),[r]),[s,l]=u.useState(""),[n,d]=u.useState(o.sections[0]?.id??""),a=u.useRef(null),c=u.useMemo(()=>j(o.sections,s),[o,s]);if(!r.trim())return t.jsx("div",{className:"screen",children:t.jsx("p",{className:"empty",children:"The user guide is not available in this build."})});const i=e=>{const h=document.getElementById(e);h?.scrollIntoView({block:"start"}),h?.focus({preventScroll:!0}),d(e)},m=()=>{const e=a.current;if(!e)return;const h=e.getBoundingClientRect().top+24;let g=o.sections[0]?.id??"";for(const p of o.sections){const f=document.getElementById(p.id);f&&f.getBoundingClientRect().top<=h&&(g=p.id)}d(g)};return t.jsxs("div",{className:"docs",children:[t.jsxs("aside",{className:"docs-side","data-arrows":".docs-outline button, .docs-results button",children:[t.jsx("input",{className:"input",type:"search",placeholder:"Search documentation…","aria-label":"Search documentation",value:s,onChange:e=>l(e.target.value)}),c?c.length?t.jsx("ul",{role:"list",className:"docs-results",children:c.map(e=>t.jsx("li",{children:t.jsxs("button",{onClick:()=>i(e.id),children:[t.jsx("strong",{children:e.title}),t.jsx("span",{className:"muted",children:e.excerpt})]})},e.id))}):t.jsxs("p",{className:"muted",children:["No matches for “",s.trim(),"”"]}):o.sections.length?t.jsx("nav",{"aria-label":"Guide sections",children:t.jsx("ul",{role:"list",className:"docs-outline",children:o.sections.map(e=>t.jsx("li",{children:t.jsx("button",{className:e.id===n?"active":"","aria-current":e.id===n?"location":void 0,onClick:()=>i(e.id),children:e.title})},e.id))})}):t.jsx("p",{className:"muted",children:"No sections."})]}),t.jsx("div",{className:"docs-body",ref:a,onScroll:m,tabIndex:0,role:"region","aria-label":o.title||"User guide",children:t.jsxs("article",{className:"screen",children:[t.jsx("h1",{children:o.title}),o.intro&&t.jsx(x,{text:o.intro}),o.sections.map(e=>t.jsxs("section",{id:e.id,tabIndex:-1,"aria-label":e.title,children:[t.jsx("h2",{children:e.title}),t.jsx(x,{text:e.body})]},e.id))]})})]})}export{N as default};
