// What live regions say, as a screen reader hears them: each paragraph one gains, once, in order.

export function listenTo(...regions: Element[]): { heard: string[]; stop: () => void } {
  const heard: string[] = [];
  const listening = new MutationObserver((changes) => {
    for (const change of changes)
      for (const node of change.addedNodes) {
        const said = node.textContent ?? "";
        if (said) heard.push(said);
      }
  });
  for (const region of regions) listening.observe(region, { childList: true });
  return { heard, stop: () => listening.disconnect() };
}
