// The layer above game/ in the layer check's test tree.
#pragma once
