#pragma once
// Command packages of the algebraic optimiser: fast extraction, factoring
// and elimination, decomposition, resubstitution.

void fx_commands_init();
void fx_commands_end();
void factor_commands_init();
void factor_commands_end();
void decomp_commands_init();
void decomp_commands_end();
void resub_commands_init();
void resub_commands_end();
