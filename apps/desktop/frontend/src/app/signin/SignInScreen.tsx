import { useEffect, useState, type FormEvent } from "react";
import { api, errorText } from "../../api";
import { managedSettings, shownServer } from "../../policy";
import { useStore } from "../../store";
import { Logo } from "./Logo";
import { ConflictActions } from "./ConflictActions";
import {
  addApiKey,
  BUSY,
  cancelSignIn,
  checkOrganizationUrl,
  retry,
  signInStore,
  startBrowserSignIn,
} from "../shared/session/signIn";
import { apiKeyError, detailsAddToHeadline, organizationError, statusLine } from "../shared/session/signInTexts";
import { startWindowDrag } from "../../shellWindow";
import { keepFocusIn } from "../shared/ui/focus";
import picture from "./signin-picture.svg";

type View = "main" | "organization" | "apiKey";
const TITLES: Record<View, string> = {
  main: "Sign in",
  organization: "Organization sign-in",
  apiKey: "Use an API key",
};

function PendingPanel({ url }: { url?: string }) {
  const [showLink, setShowLink] = useState(false);
  const [note, setNote] = useState<string | null>(null);
  const [manual, setManual] = useState(false);
  const phase = useStore(signInStore, (s) => s.phase.phase);
  const open = () =>
    url &&
    api
      .openInOrvo(url)
      .catch(() => setNote("Zel couldn’t open the sign-in page. Check your default browser and try again."));
  const copy = async () => {
    try {
      await navigator.clipboard.writeText(url ?? "");
      setNote("Sign-in link copied");
    } catch {
      setManual(true);
      setShowLink(true);
      setNote("Select the sign-in link below, then copy it with your keyboard.");
    }
  };
  return (
    <div className="pending">
      <div className="pending-head">
        <div className="spinner" aria-hidden />
        <p>Complete sign-in in your browser.</p>
      </div>
      {url && (
        <>
          <p className="muted">Browser didn’t open?</p>
          <div className="row">
            <button className="btn" onClick={open}>
              Open sign-in page
            </button>
            <button className="btn" onClick={copy}>
              Copy sign-in link
            </button>
          </div>
          <button className="btn-link" onClick={() => setShowLink(!showLink)}>
            {showLink ? "Hide sign-in link" : "Show sign-in link"}
          </button>
          {showLink && (
            <input
              className="link-box"
              readOnly
              value={url}
              autoFocus={manual}
              onFocus={(e) => e.currentTarget.select()}
            />
          )}
        </>
      )}
      {note && (
        <p className="muted" role="status">
          {note}
        </p>
      )}
      <button className="btn" onClick={() => void cancelSignIn()} disabled={phase === "cancelling"}>
        {phase === "cancelFailed" ? "Retry cancellation" : "Cancel sign-in"}
      </button>
    </div>
  );
}

export function SignInScreen() {
  const [view, setView] = useState<View>("main");
  // Back from a form: the button that had the focus is gone, the heading takes it.
  useEffect(() => keepFocusIn(), [view]);
  const [orgUrl, setOrgUrl] = useState("");
  const [apiKey, setApiKey] = useState("");
  const [fieldError, setFieldError] = useState<string | null>(null);
  const phase = useStore(signInStore, (s) => s.phase);
  const failure = useStore(signInStore, (s) => s.failure);
  const conflict = useStore(signInStore, (s) => s.conflict);
  const policy = useStore(managedSettings, (s) => s.status);
  const busy = BUSY.has(phase.phase);
  const server = shownServer(policy);

  const switchTo = (v: View) => {
    setFieldError(null);
    retry();
    if (v === "organization" && server && !server.editable) {
      void startBrowserSignIn("default", "");
      return;
    }
    setView(v);
  };

  const submitOrganization = (e: FormEvent) => {
    e.preventDefault();
    const checked = checkOrganizationUrl(orgUrl);
    setFieldError(checked.error ?? null);
    if (checked.url) void startBrowserSignIn("default", checked.url);
  };

  const submitKey = (e: FormEvent) => {
    e.preventDefault();
    if (!apiKey.trim()) {
      setFieldError("Enter an API key.");
      return;
    }
    setFieldError(null);
    void addApiKey("default", "", apiKey.trim()).catch((err) => setFieldError(errorText(err)));
  };

  const line = statusLine(phase);
  // A refusal that names what to do is the headline itself, with no advice over it.
  const headline = conflict ?? line.text;
  const viewError =
    conflict ?? (view === "organization" ? organizationError(phase) : view === "apiKey" ? apiKeyError(phase) : null);
  const retryCancel = phase.phase === "cancelFailed";
  const details = (shown: string | null | undefined) =>
    !conflict &&
    detailsAddToHeadline(failure, shown) && (
      <details className="failure-details">
        <summary>Details</summary>
        <code>{failure}</code>
      </details>
    );

  return (
    <div className="signin">
      {/* The picture twice: a blurred copy fills the window behind the sharp one, under a scrim. */}
      <div className="signin-backdrop" aria-hidden>
        <img className="signin-picture blurred" src={picture} alt="" />
        <img className="signin-picture sharp" src={picture} alt="" />
        <div className="signin-scrim" />
      </div>
      <div className="drag-strip" onMouseDown={startWindowDrag} />
      <main className="signin-card" aria-labelledby="signin-title">
        <Logo />
        <h1 id="signin-title">{TITLES[view]}</h1>
        {phase.phase === "pending" || phase.phase === "cancelling" ? (
          <PendingPanel url={phase.phase === "pending" ? phase.url : undefined} />
        ) : view === "main" ? (
          <>
            <p className="muted">Connect Zel to your Orvo account to work with your agents and rooms.</p>
            {headline && (
              <div className={phase.phase === "cancelled" ? "status-line" : "status-line error"} role="status">
                <strong>{headline}</strong>
                {!conflict && line.hint && <span>{line.hint}</span>}
                {details(headline)}
              </div>
            )}
            {conflict && <ConflictActions />}
            <button
              className="btn btn-primary wide"
              disabled={busy && !retryCancel}
              onClick={() => void (retryCancel ? cancelSignIn() : startBrowserSignIn("default", ""))}
            >
              {line.action}
            </button>
            <div className="alt-links">
              <button className="btn-link" onClick={() => switchTo("organization")}>
                Organization sign-in
              </button>
              <button className="btn-link" onClick={() => switchTo("apiKey")}>
                Use an API key
              </button>
            </div>
          </>
        ) : view === "organization" ? (
          <form onSubmit={submitOrganization} noValidate>
            <label className="field">
              <span>Organization URL</span>
              <input
                value={orgUrl}
                onChange={(e) => setOrgUrl(e.target.value)}
                placeholder="orvo.example.com"
                autoFocus
              />
            </label>
            {(fieldError || viewError) && (
              <p className="field-error" role="alert">
                {fieldError ?? viewError}
              </p>
            )}
            {!fieldError && viewError && details(viewError)}
            {!fieldError && conflict && <ConflictActions />}
            {retryCancel ? (
              <button type="button" className="btn btn-primary wide" onClick={() => void cancelSignIn()}>
                Retry cancellation
              </button>
            ) : (
              <button className="btn btn-primary wide" type="submit" disabled={busy}>
                Continue
              </button>
            )}
            <button type="button" className="btn-link" onClick={() => switchTo("main")}>
              Back
            </button>
          </form>
        ) : (
          <form onSubmit={submitKey} noValidate>
            <label className="field">
              <span>API key</span>
              <input
                type="password"
                value={apiKey}
                onChange={(e) => setApiKey(e.target.value)}
                autoFocus
                autoComplete="off"
              />
            </label>
            {(fieldError || viewError) && (
              <p className="field-error" role="alert">
                {fieldError ?? viewError}
              </p>
            )}
            {!fieldError && viewError && details(viewError)}
            {!fieldError && conflict && <ConflictActions />}
            <button className="btn btn-primary wide" type="submit" disabled={busy}>
              Save account
            </button>
            <button type="button" className="btn-link" onClick={() => switchTo("main")}>
              Back
            </button>
          </form>
        )}
      </main>
    </div>
  );
}
