"""The one way a window test waits: on a state (of the window, a process, a bus, a file), asked again
until it holds, within a deadline that a machine busy with other work meets.

    listed = wait_until(lambda: listed_items(address), what="the watcher to list the icon")

A wait returns as soon as its state holds, so only a run that fails pays the whole deadline. One that
runs out prints what it waited for and what there was instead, so that the check failing after it
reads as what the window did, not as a bare timeout. A check that something does not happen asks
holds_for, over a while the caller names.
"""

import time

# How long a test waits for what should come. Beside other work (a load of several times the cores)
# a frame, a reply or a process start takes many times what it takes on an idle machine; the
# deadline is for that machine, not for an idle one.
PATIENCE_S = 90.0


def wait_until(condition, timeout=PATIENCE_S, step=0.1, what=None, showing=None):
    """The condition's first truthy answer within the timeout, asked every step seconds; else its last
    answer, once a line has said what was waited for (`what`) and what there was (`showing()`, else that
    answer). Without `what` a wait that runs out says nothing: the caller reports it."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            break
        time.sleep(step)
    if not value and what:
        try:
            seen = showing() if showing else value
        except Exception as failure:  # what the window showed is a report, never a second failure
            seen = f"(unreadable: {failure!r})"
        print(f"  waited {timeout:g} s for {what}; there was: {str(seen)[-1500:]}", flush=True)
    return value


def holds_for(condition, seconds, step=0.1):
    """True when the condition holds at every ask for the whole while (a thing that must not happen)."""
    deadline = time.monotonic() + seconds
    while True:
        if not condition():
            return False
        if time.monotonic() >= deadline:
            return True
        time.sleep(step)
