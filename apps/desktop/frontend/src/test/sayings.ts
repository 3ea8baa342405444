// What a live region says, as a screen reader hears it: each new saying once, in order.

export function listenTo(region: Element): { heard: string[]; stop: () => void } {
  const heard: string[] = [];
  const listening = new MutationObserver(() => {
    const said = region.textContent ?? "";
    if (said && said !== heard[heard.length - 1]) heard.push(said);
  });
  listening.observe(region, { childList: true, subtree: true, characterData: true });
  return { heard, stop: () => listening.disconnect() };
}
