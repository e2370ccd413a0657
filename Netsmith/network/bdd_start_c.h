#pragma once
#include "network/bdd_h.h"

bdd_manager_record* bdd_start(int number_of_variables);
void bdd_copy_stats(const bdd_manager_record* m, bdd_stats* buffer);
// Reports a failed allocation and ends the run; never returns.
[[noreturn]] void bdd_memfail(bdd_manager_record* m, const char* operation);
