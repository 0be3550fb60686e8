// zymolt-sim: runs the whole program headless, on a virtual clock, with its
// input from a script (see hosts/sim/runner.h and docs/zymolt-sim.md).
#include "hosts/sim/runner.h"

int main(int argc, char** argv) {
    return SimMain(argc, argv);
}
