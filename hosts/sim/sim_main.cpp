// zymolt-sim: runs the whole program headless.  (Filled in by the sim host.)
#include <ctime>

#include "hosts/sim/virtual_host.h"
#include "shell/shell.h"

int main() {
    VirtualHost host;
    return RunZymolt(host, 12 * 3600.0, "");
}
