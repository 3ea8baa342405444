// What a sign-in refused for the accounts already on this device lets the user
// do from the sign-in screen: remove those accounts' local data, then sign in.

import { useState } from "react";
import { useStore } from "../../store";
import { accountCache } from "../shared/stores/accountCache";
import { deleteLocalData, retry } from "../shared/session/signIn";
import { DELETE_FAILED } from "../shared/session/signInTexts";
import { ConfirmDeleteLocalData } from "../shared/session/ConfirmDeleteLocalData";

export function ConflictActions() {
  const profiles = useStore(accountCache, (s) => Object.keys(s.accountsByProfile).sort().join("\n"));
  const [confirming, setConfirming] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  if (!profiles) return null;
  const remove = async (profile: string) => {
    setConfirming(null);
    const failed = await deleteLocalData(profile, () => {});
    setFailure(failed ? DELETE_FAILED : null);
    if (!failed) retry();
  };
  return (
    <div className="conflict-actions">
      {profiles.split("\n").map((profile) => (
        <div key={profile} className="row">
          <span className="muted">Profile {profile}</span>
          <span className="spacer" />
          <button className="btn btn-danger small" onClick={() => setConfirming(profile)}>
            Delete local data
          </button>
        </div>
      ))}
      {failure && (
        <p className="alert" role="alert">
          {failure}
        </p>
      )}
      {confirming && (
        <ConfirmDeleteLocalData
          profile={confirming}
          onClose={() => setConfirming(null)}
          onConfirm={() => void remove(confirming)}
        />
      )}
    </div>
  );
}
