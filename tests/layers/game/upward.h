// The layer check's test tree: game/ reaches up into shell/, which it must not.
#pragma once

#include "shell/shell.h"
