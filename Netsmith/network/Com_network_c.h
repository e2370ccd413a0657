#pragma once
// The node and network commands of the optimiser shell.

void node_commands_init();
void node_commands_end();
void network_commands_init();
void network_commands_end();
