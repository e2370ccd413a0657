#include "optimise/Com_factor_c.h"

// The algebraic optimiser registers no commands yet.
void fx_commands_init() {}
void fx_commands_end() {}
void factor_commands_init() {}
void factor_commands_end() {}
void decomp_commands_init() {}
void decomp_commands_end() {}
void resub_commands_init() {}
void resub_commands_end() {}
