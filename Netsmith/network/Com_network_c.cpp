#include "network/Com_network_c.h"

#include "network/Names_c.h"
#include "network/Nodeutil_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Minimize_c.h"

void node_commands_init() {
  cube_size_for_inputs(20);
  minimiser_options_default();
  node_set_short_name_mode(false);
}

void node_commands_end() {
  node_free_daemons();
  cube_size_release();
}

void network_commands_init() {}

void network_commands_end() {}
