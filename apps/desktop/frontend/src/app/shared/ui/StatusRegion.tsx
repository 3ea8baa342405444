import { useEffect, useState, type ReactNode } from "react";

// Screen readers announce text put into a live region they already know of, not
// the text a region is born with: the region mounts empty and takes its content
// a moment later, even when that content was there from the start.
export const REGION_SETTLE_MS = 150;

export function StatusRegion({
  className,
  children,
  role = "status",
}: {
  className?: string;
  children?: ReactNode;
  // "alert" for what must be said at once.
  role?: "status" | "alert";
}) {
  const [listening, setListening] = useState(false);
  useEffect(() => {
    const t = setTimeout(() => setListening(true), REGION_SETTLE_MS);
    return () => clearTimeout(t);
  }, []);
  return (
    <div role={role} className={className}>
      {listening ? children : null}
    </div>
  );
}
