// Placeholder page until the front-end build lands: proves the bridge, the
// isolation frame and the events by showing the version, the connection
// status and every connection event.
const zel = window.__ZEL__;

function show(id, text) {
  document.getElementById(id).textContent = text;
}

function describe(status) {
  if (!status || typeof status !== 'object') return String(status);
  return status.state === 'Online' ? `Online (daemon ${status.version}, wire ${status.wire})` : status.state;
}

if (!zel) {
  show('version', 'not running inside the desktop shell');
} else {
  zel.listen('conn-event', (event) => {
    const item = document.createElement('li');
    item.textContent = describe(event.payload);
    document.getElementById('events').append(item);
    show('connection', describe(event.payload));
  });
  zel.invoke('app_version').then((version) => show('version', version), (error) => show('version', `error: ${error}`));
  zel.invoke('connection_status').then(
    (status) => show('connection', describe(status)),
    (error) => show('connection', `error: ${JSON.stringify(error)}`),
  );
}
