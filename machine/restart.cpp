// The warm restart.  This program cannot restart the machine it runs on (that
// would end everything else running there), so it ends instead, at once and
// with status 3, and nothing of it runs afterwards.
#include "machine/console.h"
#include "machine/lowlevel.h"

void WarmRestart() {
    EndProgram(3);
}
