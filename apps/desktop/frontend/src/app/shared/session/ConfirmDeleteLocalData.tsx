// The question before an account's local data is deleted, wherever it can be.

import { Confirm } from "../ui/Dialog";
import { deleteConfirmation } from "./signInTexts";

export function ConfirmDeleteLocalData({
  profile,
  onClose,
  onConfirm,
}: {
  profile: string;
  onClose: () => void;
  onConfirm: () => void;
}) {
  return (
    <Confirm
      title="Delete local data"
      body={deleteConfirmation(profile)}
      onClose={onClose}
      actions={[{ label: "Delete local data", danger: true, run: onConfirm }]}
    />
  );
}
