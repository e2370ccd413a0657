#pragma once
// Orders of nodes for the optimisation loops.

struct dyn_array;
struct network_record;

// Every node but the primary outputs, shallowest first (depth 0 for primary
// inputs, else 1 + the deepest fanin), equal depths the later in the
// depth-first order from the inputs first. Computing it factors the fanouts
// (their forms are what the elimination estimates read). A new array of
// node_record* the caller frees.
dyn_array* order_nodes_for_elimination(network_record* network);
