// What a live region says, as a screen reader hears it: each paragraph it gains, once, in order.

export function listenTo(region: Element): { heard: string[]; stop: () => void } {
  const heard: string[] = [];
  const listening = new MutationObserver((changes) => {
    for (const change of changes)
      for (const node of change.addedNodes) {
        const said = node.textContent ?? "";
        if (said) heard.push(said);
      }
  });
  listening.observe(region, { childList: true });
  return { heard, stop: () => listening.disconnect() };
}
