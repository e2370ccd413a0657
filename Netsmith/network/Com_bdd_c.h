#pragma once
// The BDD debug commands of the optimiser shell (_bdd_stats, _bdd_test,
// _bdd_create, _bdd_print, _bdd_size, _bdd_implies, _bdd_cofactor,
// _bdd_compose, _bdd_verify, _bdd_smooth) and the node daemons that keep
// node BDDs sound: a new node has no BDD, a freed node releases its own.

void bdd_commands_init();
void bdd_commands_end();
