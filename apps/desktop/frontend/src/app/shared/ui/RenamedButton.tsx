import { useLayoutEffect, useRef, useState, type ButtonHTMLAttributes, type RefObject } from "react";

// WebKit tells assistive technology nothing when a control's name or
// description changes, so a screen reader keeps saying the first one. A button
// whose name must change is replaced by a new one instead (keyed by `spoken`,
// what the reader is told of it), and the focus moves to the new one. While
// it is being pressed (a pointer or a key down on it) it stays the one
// pressed, and is replaced once the press is over: a new button in its place
// would lose the press.
type Props = ButtonHTMLAttributes<HTMLButtonElement> & { spoken: string };

export function RenamedButton({ spoken, onPointerDown, onKeyDown, ...button }: Props) {
  const refocusRef = useRef(false);
  const [pressed, setPressed] = useState(false);
  const [key, setKey] = useState(spoken);
  if (!pressed && key !== spoken) setKey(spoken);
  // Over once the press's end (wherever it lands) and its click are dealt with.
  const press = (...ends: string[]) => {
    setPressed(true);
    const over = () => setTimeout(() => setPressed(false), 0);
    for (const end of ends) addEventListener(end, over, { once: true, capture: true });
  };
  return (
    <KeptFocusButton
      key={key}
      refocusRef={refocusRef}
      {...button}
      onPointerDown={(e) => {
        press("pointerup", "pointercancel");
        onPointerDown?.(e);
      }}
      onKeyDown={(e) => {
        if (e.key === "Enter" || e.key === " ") press("keyup");
        onKeyDown?.(e);
      }}
    />
  );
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
