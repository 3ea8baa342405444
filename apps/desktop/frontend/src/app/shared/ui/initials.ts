// The letters an avatar shows for a name, the same on every screen: the first
// letters of the first two words, or the first two letters of a one-word
// name. A qualifier in brackets ("Claude (desktop)") and punctuation are not
// words, so agents of one runtime stay told apart by their names.

export function initials(name: string): string {
  const main = name.replace(/\([^)]*\)|\[[^\]]*\]/g, " ");
  const words = main.match(/[\p{L}\p{N}]+/gu) ?? name.match(/[\p{L}\p{N}]+/gu) ?? [];
  if (!words.length) return "?";
  const first = Array.from(words[0]!);
  const letters = words.length > 1 ? first[0] + Array.from(words[1]!)[0] : first.slice(0, 2).join("");
  return letters.toLocaleUpperCase();
}
