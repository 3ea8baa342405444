import { Component, type ErrorInfo, type ReactNode } from "react";
import { renderCrash, reportError } from "../../../analyticsEvents";
import type { ErrorArea, FrontendErrorClass } from "../../../bindings";
import { logToDesktop } from "../../../shellWindow";

export function errorClass(e: unknown): FrontendErrorClass {
  if (e instanceof TypeError) return "typeError";
  if (e instanceof RangeError) return "rangeError";
  if (e instanceof ReferenceError) return "referenceError";
  if (e instanceof SyntaxError) return "syntaxError";
  if (e instanceof Error) return "error";
  return "unknown";
}

const AREA_KEYS: Record<string, ErrorArea> = { Settings: "settings", Agents: "agents", Accounts: "accounts" };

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
    reportError(renderCrash(AREA_KEYS[this.props.area ?? ""] ?? "app", errorClass(error)));
  }

  render() {
    if (!this.state.failed) return this.props.children;
    const named = this.props.area;
    return (
      <div className="crash" role="alert">
        <h2>{named ? `Something went wrong in ${named}` : "Zel stopped rendering"}</h2>
        <p>{named ? "This area stopped rendering. Try again, or reload the app." : "Reload the app to continue."}</p>
        <div className="crash-actions">
          <button className="btn" onClick={() => this.setState({ failed: false })}>
            Try again
          </button>
          <button className="btn btn-primary" onClick={() => location.reload()}>
            Reload app
          </button>
        </div>
      </div>
    );
  }
}
