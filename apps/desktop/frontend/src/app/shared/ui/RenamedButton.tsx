import { useLayoutEffect, useRef, type ButtonHTMLAttributes, type RefObject } from "react";

// WebKit tells assistive technology nothing when a control's name or
// description changes, so a screen reader keeps saying the first one. A button
// whose name must change is replaced by a new one instead (keyed by `spoken`,
// what the reader is told of it), and the focus moves to the new one.
type Props = ButtonHTMLAttributes<HTMLButtonElement> & { spoken: string };

export function RenamedButton({ spoken, ...button }: Props) {
  const refocusRef = useRef(false);
  return <KeptFocusButton key={spoken} refocusRef={refocusRef} {...button} />;
}

function KeptFocusButton({
  refocusRef,
  ...button
}: ButtonHTMLAttributes<HTMLButtonElement> & { refocusRef: RefObject<boolean> }) {
  const el = useRef<HTMLButtonElement>(null);
  useLayoutEffect(() => {
    const self = el.current;
    if (refocusRef.current) self?.focus();
    refocusRef.current = false;
    // Runs while the replaced button is still in the page.
    return () => {
      refocusRef.current = !!self && document.activeElement === self;
    };
  }, []); // eslint-disable-line react-hooks/exhaustive-deps -- once per button: the key makes a new one
  return <button ref={el} {...button} />;
}
