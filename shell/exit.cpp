// The way out: the closing text, a pause to read it, the break keys given back.
#include "machine/console.h"
#include "machine/lowlevel.h"
#include "shell/shell.h"

void ExitSequence() {
    ClearScreen();
    // Lists the closing text, or says why it cannot be listed.
    RunCommandLine("TYPE ZYMOLT.DA6");
    // Keys typed now are left in the queue, unread.
    WaitTicks(75);
    RemoveBreakGuard();
}
