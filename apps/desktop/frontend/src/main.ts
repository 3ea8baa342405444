// The entry chunk: theme, identity colours and screen policy first, then the
// application chunk, mounted into #root.

import "./styles.css";
import { loadIdentityColours } from "./identityColors";
import { hydrateManagedSettings } from "./policy";
import { startTheme } from "./theme";

async function boot(): Promise<void> {
  const root = document.getElementById("root");
  if (!root) throw new Error("missing #root");
  startTheme();
  loadIdentityColours();
  await hydrateManagedSettings();
  const { mountFullDesktopApp } = await import("./app/shell/fullDesktopMain");
  mountFullDesktopApp(root);
}

void boot();
