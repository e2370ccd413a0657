#pragma once
// Full simplification: every internal node is minimised against the input
// combinations its fanins never show, or that no output observes, given the
// rest of the network. Global functions are BDDs over the primary inputs;
// each node's care set is mapped into its fanin space by an image.
#include <cstdint>

#include "network/bdd_h.h"

struct hash_table;
struct network_record;
struct node_record;
struct var_set;

// Manager size above which the command gives up, leaving the network as it
// is; tests lower it.
extern int32_t full_simplify_bdd_budget;  // 480000
// The most BDD nodes the manager held during the last command.
extern int32_t full_simplify_peak_bdd_nodes;

// Don't-care selectors.
enum : int {
  FULL_SIMP_DC_SUPPORT = 1,  // dc_support_subset
  FULL_SIMP_DC_LEVEL = 6,    // dc_ordered_subset with the level table
  FULL_SIMP_DC_ALL = 7,      // treated like FULL_SIMP_DC_SUPPORT
};

// Observability of one fanin at the node that reads it, over that node's
// fanins.
struct fanin_edge {
  node_record* odc;        // the node does not depend on the fanin: (P == Q) + R
  node_record* condition;  // the fanin shows at the node: (P ^ Q) R'
};

// What the command keeps per node that is not a primary input.
struct full_simplify_slot {
  node_record* exdc;  // external don't care (primary outputs only)
  fanin_edge* edges;  // per fanin position, once the node is simplified
  int32_t edge_count;
  bdd_t* dont_care;  // over the primary inputs; nil until known
  var_set* support;  // of the node's BDD
};

// "full_simplify" [-d] [-o ordering] [-m method] [-l] [-f filter] [-t time] [-v].
int32_t com_full_simplify(network_record** network, int32_t argc, char** argv);

// Builds the node's BDD from its fanins' and stores it at the node; nil (and
// nothing stored) once the manager holds more than the budget.
bdd_t* simp_node_to_bdd(node_record* node, bdd_manager_record* m, hash_table* leaves);

// The image of the vector of functions (nil entries are skipped) as a new
// node over the outputs: the value combinations of outputs[i] = functions[i]
// that some input assignment gives.
node_record* bdd_image(bdd_t* const* functions, node_record* const* outputs, int32_t count, bdd_manager_record* m,
                       hash_table* leaves);

// Minimises the node against the complement of its care set's image plus a
// subset of satisfiability don't cares; the node's slot must hold its
// don't-care BDD and its fanins their BDDs.
void simplify_cspf_node(node_record* node, int method, int record_byte, hash_table* leaves, bdd_manager_record* m,
                        hash_table* levels, int selector, int acceptance);

// The observability record of one fanin of the node, from the node's cover
// split by the fanin (P: cubes with it positive, Q: complemented, R: without
// it); (0, 1) for a primary-output node or a primary-input fanin. Two new
// nodes the caller frees.
fanin_edge fanin_edge_record(node_record* node, node_record* fanin);
