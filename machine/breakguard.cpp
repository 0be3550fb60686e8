// The break-key guard.  Here the break key is the interrupt signal (Ctrl-C in
// a terminal): while the guard is installed it is ignored, and removal gives
// back exactly the handling found at installation.  Window hosts ask
// BreakGuardInstalled before they act on Ctrl-C or Ctrl-Break themselves.
#include <atomic>
#include <csignal>

#include "machine/internal.h"
#include "machine/lowlevel.h"
#include "machine/services_state.h"

namespace {

// Read by a window host's thread as well, hence atomic.
std::atomic<bool> installed{false};
struct sigaction savedInterrupt {};

}  // namespace

void InstallBreakGuard() {
    NoteMachineUse();
    if (installed) return;
    installed = true;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &savedInterrupt);
}

void RemoveBreakGuard() {
    NoteMachineUse();
    if (!installed) return;
    sigaction(SIGINT, &savedInterrupt, nullptr);
    installed = false;
}

bool BreakGuardInstalled() {
    return installed;
}

void ResetBreakGuard() {
    RemoveBreakGuard();
}
