#pragma once
// Joining and splitting connections through primary outputs and inputs.
#include "network/Network_util_c.h"

void network_connect(node_record* output, node_record* input);
void network_disconnect(node_record* node1, node_record* node2, node_record** new_output, node_record** new_input);

struct latch_record;

// Creates a latch between a and b (see the unit); *latch stays nil when none
// is made.
void network_create_latch(network_record* network, latch_record** latch, node_record* a, node_record* b);
int network_remove_latch(network_record* network, latch_record* latch);
bool network_is_true_pi(const network_record* network, const node_record* node);
bool network_is_true_po(const network_record* network, const node_record* node);
bool network_is_control_output(const network_record* network, const node_record* node);
node_record* network_find_control_output(const network_record* network, node_record* node);
