#pragma once
#include "network/bdd_h.h"

// Frees everything the manager owns; handles still held become invalid.
void bdd_end(bdd_manager_record* m);
