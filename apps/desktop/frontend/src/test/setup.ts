import { configure } from "@testing-library/react";
import { setFormatLocale } from "../app/shared/format/format";
import { loadMarkdown } from "../app/shared/markdown/Markdown";
import { installLayoutObservers } from "./layoutObservers";

// Screens load parts of themselves lazily; on a loaded machine the first
// render can take many times the library's one-second default. A wait ends
// as soon as what it waits for shows, so only a failing one waits this long.
configure({ asyncUtilTimeout: 20_000 });

// What a browser reports of the layout, from what the tests say it is.
installLayoutObservers();

// Dates and numbers read the same whatever locale the machine has.
setFormatLocale("en-US");

// The markdown renderer loads on first use in the page; tests render it at once.
await loadMarkdown();
