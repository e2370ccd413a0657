#pragma once
// Joining and splitting connections through primary outputs and inputs.
#include "network/Network_util_c.h"

void network_connect(node_record* output, node_record* input);
void network_disconnect(node_record* node1, node_record* node2, node_record** new_output, node_record** new_input);
