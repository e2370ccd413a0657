#pragma once
// The BDD debug commands of the optimiser shell and the node daemons that
// keep node BDDs sound.

void bdd_commands_init();
void bdd_commands_end();
