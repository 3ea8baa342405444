#include "bridge_script.hpp"

namespace zel::desktop::shell {
namespace {

// window.__ZEL__: invoke(cmd, args) -> Promise; listen(event, handler) ->
// Promise<unlisten>; once; emit; emitTo; windowLabel. Calls go to the hidden
// isolation frame, which seals them; sealed messages come back here and go
// on to the core. The core answers through window.__ZEL_IPC__: small replies
// in the script itself, large ones as an id to fetch them by; events come in
// batches, also fetched by id, through deliverFetched.
constexpr std::string_view kBridge = R"JS(
(function () {
  'use strict';
  if (window.__ZEL__) return;
  const WINDOW_LABEL = __ZEL_WINDOW_LABEL__;
  const FRAME_ORIGIN = __ZEL_FRAME_ORIGIN__;
  const READY = '__ZEL_ISOLATION_READY__';
  const REPLY_PATH = __ZEL_REPLY_PATH__;
  const FRAME_ALLOWED = __ZEL_FRAME_ALLOWED__;
  const REFUSAL_NOTICE = __ZEL_REFUSAL_NOTICE__;
  const RELOADED_AFTER_CRASH = __ZEL_RELOADED_AFTER_CRASH__;
  const RESUMES_PLACE = __ZEL_RESUMES_PLACE__;
  const post = window.webkit.messageHandlers.zel.postMessage.bind(window.webkit.messageHandlers.zel);
  const fetchReply = window.fetch.bind(window);
  const later = window.setTimeout.bind(window);
  const pending = new Map();
  const listeners = new Map();
  const queue = [];
  let frame = null;
  let ready = false;

  function newId() {
    const id = new Uint32Array(1);
    do crypto.getRandomValues(id); while (id[0] === 0 || pending.has(id[0]) || listeners.has(id[0]));
    return id[0];
  }

  // A frame the page removed or pointed elsewhere gets no calls.
  function frameIntact() {
    if (frame && frame.isConnected && frame.contentWindow && frame.src === FRAME_ORIGIN + '/index.html') return true;
    console.error('zel bridge: the isolation frame is missing or has a foreign source; the call is not sent');
    return false;
  }

  function send(message) {
    if (!ready) queue.push(message);
    else if (frameIntact()) frame.contentWindow.postMessage(message, '*');
  }

  // The frame drops a call it refuses without a word; the page hears of it
  // here instead, as an error of its own kind, rather than waiting forever.
  // The frame still gets the call (without its arguments), so that its console
  // has the refusal, and the shell is told, so that the desktop's log has it.
  function refusal(cmd) {
    if (!FRAME_ALLOWED || typeof cmd !== 'string' || cmd.startsWith('plugin:') || FRAME_ALLOWED.has(cmd)) return null;
    const failure = new Error('isolation: command not allow-listed: ' + cmd);
    failure.name = 'IsolationRefusal';
    return failure;
  }

  function invoke(cmd, args, options) {
    const refused = refusal(cmd);
    if (refused) {
      send({ cmd, callback: 0, error: 0, payload: {} });
      post(REFUSAL_NOTICE + cmd.slice(0, 256));
      return Promise.reject(refused);
    }
    return new Promise((resolve, reject) => {
      const callback = newId();
      const error = newId();
      const settle = { resolve, reject, pair: [callback, error] };
      pending.set(callback, settle);
      pending.set(error, settle);
      send({ cmd, callback, error, payload: args === undefined ? {} : args, options });
    });
  }

  function settleNow(id, value) {
    const entry = pending.get(id);
    if (!entry) return;
    entry.pair.forEach((key) => pending.delete(key));
    if (id === entry.pair[0]) entry.resolve(value);
    else entry.reject(value);
  }

  // Everything the shell sends (batches of events, replies small or fetched)
  // is handed on in the order it was sent: one chain of steps. A step that
  // fails is logged and the chain goes on; it never holds up what follows.
  let inbound = null; // the last step not yet done, or null
  function inOrder(step) {
    const next = (inbound || Promise.resolve()).then(step).catch((failure) => {
      console.error('zel bridge: a step of the inbound chain failed', failure);
    });
    inbound = next;
    next.then(() => {
      if (inbound === next) inbound = null;
    });
    return next;
  }

  // The shell counts a reply as taken once what settle returns has settled:
  // a task after the reply is handed on, when every promise reaction to it
  // has run, however long its chain (WebDriver's answer to an async script
  // included), and what those reactions sent has left the page.
  function afterReactions() {
    return new Promise((resolve) => later(resolve, 0));
  }

  function settle(id, value) {
    if (inbound) return inOrder(() => settleNow(id, value)).then(afterReactions);
    settleNow(id, value);
    return afterReactions();
  }

  // Fetched at once (read as `read` names), handed on in turn.
  function fetchHeld(heldId, read) {
    return fetchReply(REPLY_PATH + heldId, { cache: 'no-store' }).then((response) => {
      if (!response.ok) throw new Error('the shell answered ' + response.status);
      return response[read]();
    });
  }

  // A large reply waits in the shell; its bytes come over the app's scheme,
  // once, by the id the shell gave, and are read as JSON here. It joins the
  // chain: batches sent after it wait for it.
  function settleFetched(id, replyId) {
    const reply = fetchHeld(replyId, 'json');
    return inOrder(() =>
      reply.then(
        (value) => settleNow(id, value),
        (failure) => {
          const entry = pending.get(id);
          if (entry) settleNow(entry.pair[1], 'the reply could not be read: ' + (failure && failure.message ? failure.message : String(failure)));
        })).then(afterReactions);
  }

  function deliver(name, payload) {
    for (const [id, entry] of listeners) {
      if (entry.event !== name) continue;
      try {
        entry.handler({ event: name, id, payload });
      } catch (failure) {
        console.error(failure);
      }
    }
  }

  // Events come in batches of [name, payload] pairs, held by the shell as
  // JSON text and fetched by id: as data, not as a script, which the engine
  // would compile and keep. The promise settles once the batch is handed on.
  // A batch that cannot be read (a page held up past the shell's minute) is
  // a gap in the events: the page reads its state again, as after any gap.
  function deliverFetched(batchId) {
    const text = fetchHeld(batchId, 'text');
    return inOrder(() =>
      text
        .then((body) => {
          const batch = JSON.parse(body);
          if (!Array.isArray(batch)) throw new Error('the batch is not a list of [name, payload] pairs');
          return batch;
        })
        .then(
          (batch) => {
            for (const pair of batch)
              if (Array.isArray(pair) && typeof pair[0] === 'string') deliver(pair[0], pair[1]);
              else console.error('zel bridge: an entry of a batch is not a [name, payload] pair');
          },
          (failure) => {
            console.error('zel bridge: a batch of events could not be read', failure);
            deliver('resync-event', null);
          }));
  }

  async function listen(event, handler) {
    const id = newId();
    listeners.set(id, { event, handler });
    try {
      await invoke('plugin:event|listen', { event, handler: id });
    } catch (failure) {
      listeners.delete(id);
      throw failure;
    }
    return () => {
      if (!listeners.delete(id)) return Promise.resolve();
      return invoke('plugin:event|unlisten', { event, eventId: id });
    };
  }

  async function once(event, handler) {
    let unlisten = null;
    unlisten = await listen(event, (message) => {
      if (unlisten) unlisten();
      handler(message);
    });
    return unlisten;
  }

  window.addEventListener('message', (event) => {
    if (!frame || event.source !== frame.contentWindow) return;
    const data = event.data;
    if (data === READY) {
      ready = true;
      const waiting = queue.splice(0);
      if (frameIntact()) waiting.forEach((message) => frame.contentWindow.postMessage(message, '*'));
      return;
    }
    if (data && typeof data === 'object' && data.payload && Array.isArray(data.payload.nonce)) post(JSON.stringify(data));
  });

  // Links with target "_blank" (or Ctrl / Shift held) to the web, mail or
  // phone open in the system's handler, unless page code handled the click.
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!anchor) return;
    if (anchor.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(anchor.href);
    } catch (failure) {
      return;
    }
    if (!['http:', 'https:', 'mailto:', 'tel:'].includes(url.protocol)) return;
    event.preventDefault();
    invoke('plugin:opener|open_url', { url: url.href }).catch((failure) => console.error(failure));
  });

  function addFrame() {
    frame = document.createElement('iframe');
    frame.setAttribute('sandbox', 'allow-scripts');
    frame.setAttribute('aria-hidden', 'true');
    frame.style.display = 'none';
    frame.src = FRAME_ORIGIN + '/index.html';
    document.documentElement.appendChild(frame);
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', addFrame, { once: true });
  else addFrame();

  Object.defineProperty(window, '__ZEL_IPC__', { value: Object.freeze({ settle, settleFetched, deliver, deliverFetched }) });
  Object.defineProperty(window, '__ZEL__', {
    value: Object.freeze({
      windowLabel: WINDOW_LABEL,
      reloadedAfterCrash: RELOADED_AFTER_CRASH,
      resumesPlace: RESUMES_PLACE,
      invoke,
      listen,
      once,
      emit: (event, payload) => invoke('plugin:event|emit', { event, payload }),
      emitTo: (target, event, payload) => invoke('plugin:event|emit_to', { target, event, payload }),
    }),
  });
})();
)JS";

std::string js_string(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "'";
}

void replace_all(std::string& text, std::string_view from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

} // namespace

std::string bridge_script(std::string_view window_label, std::string_view frame_origin,
                          std::span<const std::string> frame_allowed, PageStart start) {
  std::string allowed = "null";
  if (!frame_allowed.empty()) {
    allowed = "new Set([";
    for (const auto& name : frame_allowed)
      allowed += js_string(name) + ",";
    allowed.back() = ']';
    allowed += ")";
  }
  std::string script(kBridge);
  replace_all(script, "__ZEL_WINDOW_LABEL__", js_string(window_label));
  replace_all(script, "__ZEL_FRAME_ORIGIN__", js_string(frame_origin));
  replace_all(script, "__ZEL_REPLY_PATH__", js_string(kHeldReplyPath));
  replace_all(script, "__ZEL_FRAME_ALLOWED__", allowed);
  replace_all(script, "__ZEL_REFUSAL_NOTICE__", js_string(kRefusalNotice));
  const auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
  replace_all(script, "__ZEL_RELOADED_AFTER_CRASH__", flag(start == PageStart::CrashReload));
  replace_all(script, "__ZEL_RESUMES_PLACE__", flag(start != PageStart::Launch));
  return script;
}

std::vector<std::string> frame_allow_list(std::string_view hook_script) {
  std::vector<std::string> names;
  auto begin = hook_script.find("new Set([");
  if (begin == std::string_view::npos) return names;
  auto end = hook_script.find("]", begin);
  if (end == std::string_view::npos) return names;
  auto list = hook_script.substr(begin, end - begin);
  for (auto open = list.find('\''); open != std::string_view::npos; open = list.find('\'', open + 1)) {
    auto close = list.find('\'', open + 1);
    if (close == std::string_view::npos) break;
    names.emplace_back(list.substr(open + 1, close - open - 1));
    open = close;
  }
  return names;
}

} // namespace zel::desktop::shell
