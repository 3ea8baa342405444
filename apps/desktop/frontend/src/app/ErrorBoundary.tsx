import { Component, type ErrorInfo, type ReactNode } from "react";
import { api } from "../api";
import { insideShell } from "../bridge";
import { logToDesktop } from "../shellWindow";

export function errorClass(e: unknown): string {
  if (e instanceof TypeError) return "typeError";
  if (e instanceof RangeError) return "rangeError";
  if (e instanceof ReferenceError) return "referenceError";
  if (e instanceof SyntaxError) return "syntaxError";
  if (e instanceof Error) return "error";
  return "unknown";
}

const AREA_KEYS: Record<string, string> = { Settings: "settings", Agents: "agents", Accounts: "accounts" };

export function report(report: Record<string, string>): void {
  if (insideShell()) api.reportError(report as never).catch(() => {});
}

interface Props {
  area?: string;
  children: ReactNode;
}

export class ErrorBoundary extends Component<Props, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    const area = this.props.area ?? "app";
    console.error("[ErrorBoundary] uncaught render error", error);
    const message = error instanceof Error ? `${error.message}\n${error.stack ?? ""}` : String(error);
    logToDesktop("error", `[ErrorBoundary:${area}] ${message}\n${info.componentStack ?? ""}`);
    report({ kind: "reactRenderCrash", area: AREA_KEYS[this.props.area ?? ""] ?? "app", class: errorClass(error) });
  }

  render() {
    if (!this.state.failed) return this.props.children;
    const named = this.props.area;
    return (
      <div className="crash" role="alert">
        <h2>{named ? `Something went wrong in ${named}` : "Zel stopped rendering"}</h2>
        <p>{named ? "This area stopped rendering. Try again, or reload the app." : "Reload the app to continue."}</p>
        <div className="crash-actions">
          <button className="btn" onClick={() => this.setState({ failed: false })}>Try again</button>
          <button className="btn btn-primary" onClick={() => location.reload()}>Reload app</button>
        </div>
      </div>
    );
  }
}
