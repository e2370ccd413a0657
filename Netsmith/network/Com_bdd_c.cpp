#include "network/Com_bdd_c.h"

void bdd_commands_init() {}

void bdd_commands_end() {}
