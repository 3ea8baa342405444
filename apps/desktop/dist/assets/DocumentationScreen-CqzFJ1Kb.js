import{r as u,j as t}from"./framework-CC2v-G3I.js";import{a as w}from"./index-CYIdyv_E.js";import{$ as b}from"./fullDesktopMain-DSWjTP3k.js";function y(r){const n=r.split(`
`);let o="";const l=[],s=[];let d=!1;for(const i of n){/^\s*(```|~~~)/.test(i)&&(d=!d);const c=!d&&/^#\s+(.*)$/.exec(i),a=!d&&/^##\s+(.*)$/.exec(i);c&&!o&&!s.length?o=c[1].trim():a?s.push({id:`doc-${s.length}-${v(a[1])}`,title:a[1].trim(),body:""}):s.length?s[s.length-1].body+=`${i}
`:l.push(i)}return{title:o,intro:l.join(`
`).trim(),sections:s}}function v(r){return r.toLowerCase().replace(/[^a-z0-9]+/g,"-").replace(/^-|-$/g,"")}const j=r=>r.replace(/[`*_#>[\]]|\(https?:[^)]*\)/g,"").replace(/\s+/g," ").trim();function S(r,n,o=60){const l=n.trim().toLowerCase();if(l.length<2)return null;const s=[],d=[];for(const i of r){const c=j(i.body),a=c.toLowerCase().indexOf(l),m=i.title.toLowerCase().includes(l);if(!m&&a<0)continue;const g=Math.max(0,a-o),e=a<0?c.slice(0,o*2):`${g>0?"…":""}${c.slice(g,a+l.length+o)}${a+l.length+o<c.length?"…":""}`;(m?s:d).push({id:i.id,title:i.title,excerpt:e})}return[...s,...d]}const C=`# Zel user guide

## Start here
Zel connects your local coding agents (Claude Code, Codex, GitHub Copilot and others) to Orvo. Agents run on this machine under a shared background daemon, \`zeld\`; you work with them and with people in rooms.

## First run and navigation
Sign in with your Orvo account in the browser. The sidebar lists the sections; the sidebar button at the top of the window collapses it to icons and expands it again. Settings opens from the gear at the bottom of the sidebar.

## Home
Describe work and pick an agent to start a room for it. Items that need you (questions, permission requests) are listed first.

## Agents
Create local agents, see what they are doing, their sessions and their cost in the chosen window. Open an agent for its overview, runtime settings and contacts.

## Rooms
Rooms hold messages, the task board and the plan. Mention someone with \`@\`. The cost chip in a room's header shows the agent session cost in that room.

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
`;function $({guide:r=C}){const n=u.useMemo(()=>y(r),[r]),[o,l]=u.useState(""),[s,d]=u.useState(n.sections[0]?.id??""),i=u.useRef(null),c=u.useMemo(()=>S(n.sections,o),[n,o]);if(!r.trim())return t.jsx("div",{className:"screen",children:t.jsx("p",{className:"empty",children:"The user guide is not available in this build."})});const a=e=>{document.getElementById(e)?.scrollIntoView({block:"start"}),d(e)},m=()=>{const e=i.current;if(!e)return;const p=e.getBoundingClientRect().top+24;let h=n.sections[0]?.id??"";for(const f of n.sections){const x=document.getElementById(f.id);x&&x.getBoundingClientRect().top<=p&&(h=f.id)}d(h)},g=e=>{const p=e.target.closest("a");if(!p)return;e.preventDefault();const h=p.getAttribute("href");h&&w.openInOrvo(h).catch(()=>{})};return t.jsxs("div",{className:"docs",children:[t.jsxs("aside",{className:"docs-side",children:[t.jsx("input",{type:"search",placeholder:"Search documentation…","aria-label":"Search documentation",value:o,onChange:e=>l(e.target.value)}),c?c.length?t.jsx("ul",{className:"docs-results",children:c.map(e=>t.jsx("li",{children:t.jsxs("button",{onClick:()=>a(e.id),children:[t.jsx("strong",{children:e.title}),t.jsx("span",{className:"muted",children:e.excerpt})]})},e.id))}):t.jsxs("p",{className:"muted",children:["No matches for “",o.trim(),"”"]}):n.sections.length?t.jsx("nav",{"aria-label":"Sections",children:t.jsx("ul",{className:"docs-outline",children:n.sections.map(e=>t.jsx("li",{children:t.jsx("button",{className:e.id===s?"active":"","aria-current":e.id===s?"location":void 0,onClick:()=>a(e.id),children:e.title})},e.id))})}):t.jsx("p",{className:"muted",children:"No sections."})]}),t.jsx("div",{className:"docs-body",ref:i,onScroll:m,onClick:g,children:t.jsxs("article",{className:"screen",children:[t.jsx("h1",{children:n.title}),n.intro&&t.jsx(b,{text:n.intro}),n.sections.map(e=>t.jsxs("section",{id:e.id,children:[t.jsx("h2",{children:e.title}),t.jsx(b,{text:e.body})]},e.id))]})})]})}export{$ as default};
