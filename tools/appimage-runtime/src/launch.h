// Runs the AppDir's AppRun as a child with the arguments, as the AppImage
// format describes: APPIMAGE, APPDIR, ARGV0 and OWD set in its environment.
#pragma once

#include <signal.h>

// Termination signals sent to this process with kill(2) go on to the running
// child; until it runs, the first one is kept here for the caller to act on.
extern volatile sig_atomic_t launch_pending_signal;
void launch_catch_signals(void);

// Runs `appdir`/AppRun with argv[1..] and returns its wait status, or -1
// after printing why it could not start. `image` is the AppImage's absolute
// path, `argv0` the name this program was started by.
int launch_apprun(const char* appdir, const char* image, const char* argv0, char* const* args, int count);

// The exit this program makes for a child's wait status: the same code, or
// the same signal (raised on itself once nothing is left to clean up).
int launch_finish(int status);

// Ends this program by `sig`, its default action restored, as if the signal
// had never been caught; returns (128 + sig) only if it survives that.
int launch_end_by_signal(int sig);
