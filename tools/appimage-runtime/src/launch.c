#include "launch.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

volatile sig_atomic_t launch_pending_signal = 0;
static volatile sig_atomic_t running_child = 0; // a pid_t

static const int kForwarded[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2};
enum { kForwardedCount = sizeof kForwarded / sizeof kForwarded[0] };

static void on_signal(int sig, siginfo_t* info, void* context) {
  (void)context;
  pid_t child = running_child;
  if (child <= 0) {
    if (!launch_pending_signal) launch_pending_signal = sig;
    return;
  }
  // A terminal's signal reaches the whole process group, the child included.
  if (info->si_code != SI_KERNEL) kill(child, sig);
}

void launch_catch_signals(void) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_sigaction = on_signal;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kForwardedCount; ++i)
    sigaction(kForwarded[i], &action, NULL);
}

static void set_environment(const char* appdir, const char* image, const char* argv0) {
  setenv("APPIMAGE", image, 1);
  setenv("APPDIR", appdir, 1);
  setenv("ARGV0", argv0, 1);
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd)) setenv("OWD", cwd, 1);
}

int launch_apprun(const char* appdir, const char* image, const char* argv0, char* const* args, int count) {
  char apprun[PATH_MAX];
  if (snprintf(apprun, sizeof apprun, "%s/AppRun", appdir) >= (int)sizeof apprun) {
    fputs("appimage: the AppDir path is too long\n", stderr);
    return -1;
  }
  char** child_argv = calloc((size_t)count + 2, sizeof *child_argv);
  if (!child_argv) {
    fputs("appimage: out of memory\n", stderr);
    return -1;
  }
  child_argv[0] = apprun;
  for (int i = 0; i < count; ++i)
    child_argv[i + 1] = args[i];
  set_environment(appdir, image, argv0);

  // Signals wait until the child's id is known, so none is lost in between.
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  pid_t child = fork();
  if (child == 0) {
    struct sigaction plain;
    memset(&plain, 0, sizeof plain);
    plain.sa_handler = SIG_DFL;
    for (int i = 0; i < kForwardedCount; ++i)
      sigaction(kForwarded[i], &plain, NULL);
    sigprocmask(SIG_SETMASK, &previous, NULL);
    execv(apprun, child_argv);
    fprintf(stderr, "appimage: could not run %s: %s\n", apprun, strerror(errno));
    _exit(127);
  }
  if (child < 0) {
    sigprocmask(SIG_SETMASK, &previous, NULL);
    fprintf(stderr, "appimage: could not start AppRun: %s\n", strerror(errno));
    free(child_argv);
    return -1;
  }
  running_child = child;
  sigprocmask(SIG_SETMASK, &previous, NULL);
  // One that came before the child existed goes to it now.
  if (launch_pending_signal) kill(child, launch_pending_signal);
  free(child_argv);

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      fprintf(stderr, "appimage: could not wait for AppRun: %s\n", strerror(errno));
      status = 127 << 8;
      break;
    }
  }
  running_child = 0;
  return status;
}

int launch_finish(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return launch_end_by_signal(WTERMSIG(status));
  return 127;
}

int launch_end_by_signal(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, NULL);
  raise(sig);
  return 128 + sig;
}
