#pragma once
#include "network/bdd_h.h"

// A new array of the variable ids of the handles (each an uncomplemented variable), ascending.
dyn_array* bdd_get_varids(dyn_array* variables);
