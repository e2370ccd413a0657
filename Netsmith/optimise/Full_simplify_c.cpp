/*
 * Simplifies the internal nodes of a network, each against the input conditions under which its
 * value does not matter. The command's set_up numbers the primary inputs as BDD variables and
 * builds the nodes' BDDs and the outputs' external don't cares; simplify_all then works from the
 * outputs back towards the inputs, and end_run frees the work state. A node's don't care comes
 * from the don't cares and edge records of its fanouts; the complement is mapped onto the node's
 * fanins by bdd_image, and what cannot occur there is free for the minimizer. Nodes share these
 * results through their full_simplify_slot, so fanouts must be finished first.
 */
#include "optimise/Full_simplify_c.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/ST.h"
#include "network/BDD_UTIL_c.h"
#include "network/BOOL_OPS_c.h"
#include "network/Cofactor_c.h"
#include "network/Collapse_c.h"
#include "network/DFS_Order.h"
#include "network/DFS_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/Node_to_bdd_c.h"
#include "network/Ntbdd_c.h"
#include "network/Var_set_c.h"
#include "network/bdd_cofactor_c.h"
#include "network/bdd_start_c.h"
#include "network/fan_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Com_getopt_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Dont_care_c.h"
#include "optimise/Node_order_c.h"
#include "optimise/Simplify_c.h"

// Limit on the manager's nodes in use while set_up builds the BDDs: a count equal to it still
// passes, one more ends the build. The simplification that follows notes the peak but does not
// stop on it.
int32_t full_simplify_bdd_budget = 480000;
// Highest count seen at the moments over_budget looked, not a continuous maximum.
// com_full_simplify sets it back to 0.
int32_t full_simplify_peak_bdd_nodes = 0;

namespace {

// ---- owners ----

struct bdd_releaser {
  // unique_ptr calls its deleter only for a non-nil pointer, so an owner that is still empty, like
  // dont_care at the start of care_set, never gets here.
  void operator()(bdd_t* f) const { bdd_release(f); }
};
using bdd_ptr = std::unique_ptr<bdd_t, bdd_releaser>;

struct node_freer {
  void operator()(node_record* node) const { node_free(node); }
};
using node_ptr = std::unique_ptr<node_record, node_freer>;

// "-v" of the running command: the progress marks of simplify_cspf_node.
bool verbose = false;

void report(const std::string& text) { sink_write_stream(1, text.c_str()); }

// Nil for primary inputs, which give_slots leaves out, so callers that may meet an input have to
// test the result.
full_simplify_slot* slot_of(const node_record* node) {
  return static_cast<full_simplify_slot*>(node->full_simplify_slot);
}

bool is_input(const node_record* node) { return node->type == NODE_PRIMARY_INPUT; }
bool is_output(const node_record* node) { return node->type == NODE_PRIMARY_OUTPUT; }

// Frees the array after copying it, so the caller must not touch it again. The copy lets
// simplify_all keep walking while covers and fanins change.
std::vector<node_record*> nodes_of(dyn_array* array) {
  std::vector<node_record*> nodes;
  for (int32_t i = 0; i < array_count(array); ++i) nodes.push_back(dfs_node_at(array, i));
  array_free(array);
  return nodes;
}

// Unlike nodes_of, this leaves its source alone: the lists belong to the network.
std::vector<node_record*> list_nodes(linked_list* list) {
  std::vector<node_record*> nodes;
  list_generator* gen = list_gen_start(list);
  void* data = nullptr;
  while (list_gen_next(gen, &data, nullptr) == 0) nodes.push_back(static_cast<node_record*>(data));
  list_gen_free(gen);
  return nodes;
}

// Copies the entries, so observability_dont_care can reorder them without disturbing the node's
// own fanouts.
std::vector<fanout_entry> fanouts_of(const node_record* node) {
  std::vector<fanout_entry> fanouts;
  node_visit_fanouts(node, [&](const fanout_entry* entry) { fanouts.push_back(*entry); });
  return fanouts;
}

// ---- BDDs of nodes ----

int32_t manager_nodes(const bdd_manager_record* m) {
  bdd_stats stats;
  bdd_copy_stats(m, &stats);
  return stats.nodes_used;
}

bool over_budget(const bdd_manager_record* m) {
  const int32_t nodes = manager_nodes(m);
  full_simplify_peak_bdd_nodes = std::max(full_simplify_peak_bdd_nodes, nodes);
  return nodes > full_simplify_bdd_budget;
}

// The node's BDD in this manager; a node no output reached during the
// set-up gets its own (and its fanins') on demand.
bdd_t* held_bdd(node_record* node, bdd_manager_record* m, hash_table* leaves) {
  // The result is only lent; cover_bdd neither releases it nor hands it on without bdd_dup. A BDD
  // of another manager counts as absent, because BDDs of two managers cannot be combined.
  bdd_t* f = bdd_at_node_get(node);
  if (f && f->manager == m) return f;
  return node_to_bdd(node, m, leaves);
}

// OR over the cubes of the AND of the fanins' BDDs (a primary output: its
// driver's), stored nowhere; nil as soon as a budgeted build outgrows the
// budget.
bdd_t* cover_bdd(node_record* node, bdd_manager_record* m, hash_table* leaves, bool budgeted) {
  // The caller releases what cover_bdd returns, so the driver's lent BDD has to be duplicated
  // here.
  if (is_output(node)) return bdd_dup(held_bdd(node->fanin[0], m, leaves));
  std::vector<bdd_t*> inputs;
  for (int32_t i = 0; i < node->fanin_count; ++i) inputs.push_back(held_bdd(node->fanin[i], m, leaves));
  bdd_ptr sum(bdd_zero(m));
  // A nil function or one without cubes leaves the sum at 0. A cube that reads no input leaves its
  // product at 1 and makes the sum 1.
  for (int32_t c = 0; node->function && c < node->function->count; ++c) {
    const unsigned* cube = sf_set_at(node->function, c);
    bdd_ptr product(bdd_one(m));
    bool empty = false;
    for (int32_t i = 0; i < node->fanin_count && !empty; ++i) {
      // The value is 1 for a complemented literal, 2 for a plain one, 3 for an input the cube does
      // not read and 0 for a contradiction. Values 2, 3, 1 over a, b, c give the product a·c'.
      const int value = cube_input_value(cube, i);
      if (value == 3) continue;
      empty = value == 0;
      if (empty) break;
      product.reset(bdd_and(product.get(), inputs[i], 1, value == 2 ? 1 : 0));
      if (budgeted && over_budget(m)) return nullptr;
    }
    // A contradictory cube covers nothing, and the partial product gathered before the 0 was met
    // must not reach the sum.
    if (empty) continue;
    sum.reset(bdd_or(sum.get(), product.get(), 1, 1));
    if (budgeted && over_budget(m)) return nullptr;
  }
  return sum.release();
}

bool is_zero(bdd_t* f) { return bdd_is_tautology(f, 0); }
bool is_one(bdd_t* f) { return bdd_is_tautology(f, 1); }

// ---- image ----

node_ptr and_literal(node_ptr product, node_record* output, int phase) {
  node_ptr literal(node_make_literal(output, phase));
  return node_ptr(node_and(product.get(), literal.get()));
}

// The open functions grouped by overlapping supports (connected through
// shared variables), each group in index order, groups by their first.
std::vector<std::vector<int32_t>> support_blocks(bdd_t* const* functions, const std::vector<int32_t>& open) {
  // Positions in open form a union-find forest in which functions sharing a variable get one root,
  // also when a third function links them. With supports {0,1}, {2} and {1,3}, the third meets
  // variable 1 again and joins the first, so the blocks are functions 0 and 2, then function 1.
  std::vector<int32_t> parent(open.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&](int32_t k) {
    while (parent[k] != k) k = parent[k] = parent[parent[k]];
    return k;
  };
  std::unordered_map<int32_t, int32_t> first_with_variable;
  for (std::size_t k = 0; k < open.size(); ++k) {
    var_set* support = bdd_support_set(functions[open[k]]);
    for (int32_t v = 0; v < support->n_elts; ++v) {
      if (!var_set_test(support, v)) continue;
      // The map keeps the first function seen with each variable. Merging every later one with
      // that first is enough to connect them all.
      auto [at, added] = first_with_variable.emplace(v, int32_t(k));
      if (!added) parent[root(int32_t(k))] = root(at->second);
    }
    var_set_free(support);
  }
  std::vector<std::vector<int32_t>> blocks;
  std::unordered_map<int32_t, std::size_t> block_of;
  // The second walk in the order of open is what gives the promised order of blocks. The blocks
  // hold values of open, which index the functions array, and not positions in the forest.
  for (std::size_t k = 0; k < open.size(); ++k) {
    auto [at, added] = block_of.emplace(root(int32_t(k)), blocks.size());
    if (added) blocks.emplace_back();
    blocks[at->second].push_back(open[k]);
  }
  return blocks;
}

// Image of a block of two or more functions: split on its first function g,
// the others constrained by g and by g'.
node_record* split_image(bdd_t* const* functions, node_record* const* outputs, const std::vector<int32_t>& block,
                         bdd_manager_record* m, hash_table* leaves) {
  // bdd_image keeps constants out of the blocks, so neither g nor its complement is 0 and both can
  // be constrained by.
  bdd_t* g = functions[block[0]];
  bdd_ptr not_g(bdd_not(g)), one(bdd_one(m)), zero(bdd_zero(m));
  std::vector<bdd_ptr> owned;
  // Slot 0 gets the constant that g takes in this half, and bdd_image turns it into a literal of
  // the first output. Each level therefore has at least one open function fewer, which ends the
  // mutual recursion. For two functions both equal to x, the halves are {1, 1} and {0, 0}, and the
  // result is o0·o1 + o0'·o1'.
  std::vector<bdd_t*> high{one.get()}, low{zero.get()};
  std::vector<node_record*> block_outputs{outputs[block[0]]};
  for (std::size_t k = 1; k < block.size(); ++k) {
    bdd_t* f = functions[block[k]];
    owned.emplace_back(bdd_cofactor(f, g));
    high.push_back(owned.back().get());
    owned.emplace_back(bdd_cofactor(f, not_g.get()));
    low.push_back(owned.back().get());
    block_outputs.push_back(outputs[block[k]]);
  }
  const auto count = int32_t(block.size());
  node_ptr with_g(bdd_image(high.data(), block_outputs.data(), count, m, leaves));
  node_ptr without_g(bdd_image(low.data(), block_outputs.data(), count, m, leaves));
  return node_or(with_g.get(), without_g.get());
}

// ---- care sets ----

std::vector<node_record*> output_fanouts(node_record* node) {
  std::vector<node_record*> outputs;
  for (node_record* reached : nodes_of(network_tfo(node, DC_ALL_LEVELS)))
    if (is_output(reached)) outputs.push_back(reached);
  return outputs;
}

// NOT (the node's don't care OR the AND of the don't cares of the outputs
// it reaches).
bdd_t* care_set(node_record* node, bdd_manager_record* m) {
  full_simplify_slot* slot = slot_of(node);
  bdd_ptr dont_care;
  if (slot && slot->dont_care) {
    dont_care.reset(bdd_dup(slot->dont_care));
  } else {
    report("cspf does not exist\\n");
    dont_care.reset(bdd_zero(m));
  }
  // The AND starts at 1, so a node that reaches no output ends with care set 0 and is completely
  // free. One output with don't care 0 brings the AND to 0 and leaves just the node's own don't
  // care.
  bdd_ptr outputs_free(bdd_one(m));
  for (node_record* output : output_fanouts(node)) {
    full_simplify_slot* output_slot = slot_of(output);
    if (output_slot && output_slot->dont_care)
      outputs_free.reset(bdd_and(outputs_free.get(), output_slot->dont_care, 1, 1));
  }
  // The two zeros complement the operands: NOT a AND NOT b is the same as NOT (a OR b).
  return bdd_and(dont_care.get(), outputs_free.get(), 0, 0);
}

// Looks for a cube without a plain literal. Unread inputs pass the test as complemented ones do,
// so a cube that reads nothing counts too.
bool has_all_complemented_cube(const node_record* node) {
  for (int32_t c = 0; node->function && c < node->function->count; ++c) {
    const unsigned* cube = sf_set_at(node->function, c);
    bool all = true;
    for (int32_t i = 0; i < node->fanin_count && all; ++i) all = cube_input_value(cube, i) != 2;
    if (all) return true;
  }
  return false;
}

// The size is used just to rank fanins. A support stored before its node was simplified can
// therefore change the order of the image's splits, but not which combinations it holds.
int32_t support_size(node_record* node, bdd_manager_record* m, hash_table* leaves) {
  full_simplify_slot* slot = slot_of(node);
  if (slot && slot->support) return var_set_count(slot->support);
  var_set* support = bdd_support_set(held_bdd(node, m, leaves));
  int32_t count = var_set_count(support);
  var_set_free(support);
  return count;
}

// Primary inputs first, then the smaller supports.
std::vector<node_record*> fanins_for_image(node_record* node, bdd_manager_record* m, hash_table* leaves) {
  // split_image splits on the first function of a block, so this order decides how much work the
  // image takes. The key -1 puts primary inputs before any support size, and the stable sort keeps
  // fanins with equal keys in place.
  struct ranked {
    node_record* fanin;
    int32_t key;
  };
  std::vector<ranked> fanins;
  for (int32_t i = 0; i < node->fanin_count; ++i) {
    node_record* fanin = node->fanin[i];
    fanins.push_back({fanin, is_input(fanin) ? -1 : support_size(fanin, m, leaves)});
  }
  std::stable_sort(fanins.begin(), fanins.end(), [](const ranked& a, const ranked& b) { return a.key < b.key; });
  std::vector<node_record*> sorted;
  for (const ranked& r : fanins) sorted.push_back(r.fanin);
  return sorted;
}

// The fanin value combinations that the care set lets occur.
node_record* care_image(node_record* node, bdd_t* care, bdd_manager_record* m, hash_table* leaves) {
  // This test must come before the cofactors below, because nothing can be constrained by a care
  // set of 0. No combination occurs, so the image is empty.
  if (is_zero(care)) return node_constant(0);
  // Constant 1 says that every combination may occur, so the caller gains no unreachable ones. It
  // gives up some freedom to avoid a possibly huge image on a node of 15 or more fanins.
  if (node->type == NODE_INTERNAL && node->fanin_count > 14 && has_all_complemented_cube(node)) return node_constant(1);
  std::vector<node_record*> fanins = fanins_for_image(node, m, leaves);
  std::vector<bdd_ptr> owned;
  std::vector<bdd_t*> constrained;
  // Constraining each fanin by the care set first lets bdd_image, which is never given that set,
  // work over all input values. The vector must stay parallel to fanins, which name the image's
  // variables.
  for (node_record* fanin : fanins) {
    owned.emplace_back(bdd_cofactor(held_bdd(fanin, m, leaves), care));
    constrained.push_back(owned.back().get());
  }
  return bdd_image(constrained.data(), fanins.data(), int32_t(fanins.size()), m, leaves);
}

// Both limits have to be passed: 150 cubes over 18 fanins are accepted, while 101 cubes over 21
// fanins are too large.
bool too_large_dont_care(const node_record* dc) { return node_num_cube(dc) > 100 && dc->fanin_count > 20; }

// Takes over dc and returns its replacement, which the caller owns. The limit drops from 2 to 1 to
// 0 only while the result is still too large, so small don't cares keep more of their freedom.
node_record* limited_dont_care(node_record* dc, node_record* node) {
  dc = dc_limit_outside(dc, node, 2);
  if (too_large_dont_care(dc)) dc = dc_limit_outside(dc, node, 1);
  if (too_large_dont_care(dc)) dc = dc_limit_outside(dc, node, 0);
  return dc;
}

}  // namespace

// ---- exported pieces ----

bdd_t* simp_node_to_bdd(node_record* node, bdd_manager_record* m, hash_table* leaves) {
  // Nil means that the budget was passed, and nothing is stored at the node in that case.
  bdd_t* f = cover_bdd(node, m, leaves, true);
  if (f) bdd_at_node_set(node, f);
  return f;
}

// Gives the combinations of output values that the functions can produce together, as a node over
// the outputs. Constants become literals: for {1, x, 0} the result is o0·o2', as x alone can take
// both values. A nil function is skipped and leaves its output unrestricted. Two or more open
// functions go through split_image, which calls back here with shorter problems.
node_record* bdd_image(bdd_t* const* functions, node_record* const* outputs, int32_t count, bdd_manager_record* m,
                       hash_table* leaves) {
  node_ptr product(node_constant(1));
  std::vector<int32_t> open;
  for (int32_t i = 0; i < count; ++i) {
    if (!functions[i]) continue;
    if (is_one(functions[i])) {
      product = and_literal(std::move(product), outputs[i], 1);
    } else if (is_zero(functions[i])) {
      product = and_literal(std::move(product), outputs[i], 0);
    } else {
      open.push_back(i);
    }
  }
  if (open.size() <= 1) return product.release();
  // Functions of different blocks share no variable, so they vary independently and the whole
  // image is the AND of the block images. Splitting block by block avoids multiplying their cases.
  for (const std::vector<int32_t>& block : support_blocks(functions, open)) {
    // A lone function takes both values: it restricts nothing.
    if (block.size() < 2) continue;
    node_ptr part(split_image(functions, outputs, block, m, leaves));
    product.reset(node_and(product.get(), part.get()));
  }
  return product.release();
}

// The slot must already hold the node's don't care, since care_set takes a missing one as 0. The
// minimizer gets the chosen subset of fanin don't cares OR the fanin combinations that the care
// set rules out. A nil result leaves the cover alone, but the record is put either way.
void simplify_cspf_node(node_record* node, int method, int record_byte, hash_table* leaves, bdd_manager_record* m,
                        hash_table* levels, int selector, int acceptance) {
  node_ptr dc(selector == FULL_SIMP_DC_LEVEL ? dc_ordered_subset(node, levels) : dc_support_subset(node));
  bdd_ptr care(care_set(node, m));
  node_ptr image(care_image(node, care.get(), m, leaves));
  if (verbose) report("1");
  node_ptr unreachable(node_not(image.get()));
  if (verbose) report("2");
  dc.reset(node_or(dc.get(), unreachable.get()));
  // The cut comes after the OR because the unreachable combinations can make a small don't care
  // large. limited_dont_care takes over the released node.
  dc.reset(limited_dont_care(dc.release(), node));
  node_record* result = node_simplify(node, dc.get(), method + 1);
  dc.reset();
  if (result) simplify_accept(node, result, acceptance);
  simplify_record_put(node, {static_cast<unsigned char>(method), 0, static_cast<unsigned char>(record_byte)});
  over_budget(m);  // notes the peak
  if (verbose) report(".");
}

// Reads the node as p·x + q·x' + r for the fanin x. The first part, (p XNOR q) + r, is where x
// does not show at the node; the second, (p XOR q)·r', is where it does. For a·b + c and fanin a,
// p is b, q is 0 and r is c, which gives b' + c and b·c'. The caller owns both nodes.
fanin_edge fanin_edge_record(node_record* node, node_record* fanin) {
  // A primary output hides nothing of its driver. Primary inputs are not simplified, so no one
  // asks for their edges and the trivial pair will do.
  if (is_output(node) || is_input(fanin)) return {node_constant(0), node_constant(1)};
  node_record *p = nullptr, *r = nullptr, *q = nullptr;
  node_algebraic_cofactor(node, fanin, &p, &r, &q);
  node_ptr positive(p), rest(r), negative(q);
  node_ptr same(node_exnor(positive.get(), negative.get())), differ(node_exor(positive.get(), negative.get()));
  node_ptr rest_off(node_not(rest.get()));
  return {node_or(same.get(), rest.get()), node_and(differ.get(), rest_off.get())};
}

// ---- the command ----

namespace {

struct full_simplify_options {
  bool observability = true;  // off with -d
  int selector = FULL_SIMP_DC_SUPPORT;
  int method = SIMP_SNOCOMP;
  int32_t ordering = 0;  // 0 depth-first from the outputs, else by levels
  int32_t time_limit = 0;
};

// The work state of one command.
struct full_simplify_run {
  // Apart from the network, which stays the caller's, set_up fills these pointers and end_run
  // frees them. They start as nil so that end_run can tell which tables were made.
  network_record* network = nullptr;
  full_simplify_options options;
  hash_table* levels = nullptr;  // with FULL_SIMP_DC_LEVEL
  hash_table* leaves = nullptr;  // primary input -> variable index
  hash_table* io_map = nullptr;  // with an external don't-care network
  bdd_manager_record* m = nullptr;
  node_record* all_inputs = nullptr;  // the AND of every primary input
};

// A result of -1 means not numbered yet; order_variables enters the inputs with that value before
// any numbering starts.
int32_t leaf_index(hash_table* leaves, const node_record* node) {
  int32_t index = -1;
  hash_table_lookup(leaves, node, &index);
  return index;
}

// Every input is depth 0 and sorts after the deeper nodes, the later in the
// depth-first order from the inputs first: that order, backwards.
void number_inputs_by_levels(network_record* network, hash_table* leaves) {
  // If the walk meets the inputs as a, b, c, then c becomes variable 0, b variable 1 and a
  // variable 2.
  std::vector<node_record*> order = nodes_of(network_dfs_from_input(network));
  int32_t next = 0;
  for (auto at = order.rbegin(); at != order.rend(); ++at)
    if (is_input(*at) && leaf_index(leaves, *at) < 0) hash_table_insert(leaves, *at, cell_to_word(next++));
}

void number_inputs_from_roots(const std::vector<node_record*>& outputs, const std::vector<node_ptr>& exdc_roots,
                              hash_table* leaves) {
  // The array only borrows the nodes, so exdc_roots has to live through this call; set_up clears
  // it after order_variables.
  dyn_array* roots = array_create(sizeof(node_record*), int(outputs.size() + exdc_roots.size()));
  for (node_record* output : outputs) array_push(roots, output);
  // A constant reaches no input.
  for (const node_ptr& exdc : exdc_roots)
    if (exdc->fanin_count > 0) array_push(roots, exdc.get());
  if (dyn_array* visited = dfs_variable_order(roots, leaves)) array_free(visited);
  array_free(roots);
}

// Gives a variable to each input that the chosen ordering did not reach, after the highest index
// in use. With indices 0, -1, 1 the second input gets 2; with none numbered yet, counting starts
// at 0. build_bdds needs this, as it asks for a variable for every input.
void number_remaining_inputs(const std::vector<node_record*>& inputs, hash_table* leaves) {
  int32_t next = 0;
  for (node_record* input : inputs) next = std::max(next, leaf_index(leaves, input) + 1);
  for (node_record* input : inputs)
    if (leaf_index(leaves, input) < 0) hash_table_insert(leaves, input, cell_to_word(next++));
}

void order_variables(full_simplify_run& run, const std::vector<node_record*>& outputs,
                     const std::vector<node_ptr>& exdc_roots) {
  std::vector<node_record*> inputs = list_nodes(run.network->inputs);
  run.leaves = hash_table_create(compare_pointer_keys, hash_pointer_key);
  for (node_record* input : inputs) hash_table_insert(run.leaves, input, cell_to_word(int32_t(-1)));
  // With depth-first ordering and no outputs neither branch runs, and the inputs are then numbered
  // in list order.
  if (run.options.ordering == 0 && !outputs.empty()) {
    number_inputs_from_roots(outputs, exdc_roots, run.leaves);
  } else if (run.options.ordering != 0) {
    number_inputs_by_levels(run.network, run.leaves);
  }
  number_remaining_inputs(inputs, run.leaves);
}

node_record* and_of_inputs(network_record* network) {
  std::vector<node_record*> inputs = list_nodes(network->inputs);
  const auto count = int32_t(inputs.size());
  // A single cube with two bits for each input, all set to the plain literal: for inputs a, b, c
  // it is a·b·c.
  sf_family* cover = sf_alloc(1, 2 * count);
  word_set cube = set_alloc_empty(2 * count);
  for (int32_t i = 0; i < count; ++i) cube_set_input_value(cube, i, 2);
  cover = sf_push_set(cover, cube);
  set_release(cube);
  return node_from_cover(cover, fanin_array_copy(inputs.data(), count), count);
}

// The run depends on slots that start zeroed. compatible_term takes a nil dont_care as not
// simplified yet, and free_slot reads all fields even when the build stopped before reaching the
// node.
void give_slots(network_record* network) {
  for (node_record* node : list_nodes(network->nodes))
    if (!is_input(node))
      node->full_simplify_slot = mem_alloc_array(1, sizeof(full_simplify_slot));
}

// The global BDD of every node the outputs reach, and the external don't
// care of every output; false once the manager outgrows the budget.
bool build_bdds(full_simplify_run& run) {
  // The inputs' variables have to be in place first, because the other BDDs are put together from
  // those of the fanins.
  for (node_record* input : list_nodes(run.network->inputs))
    bdd_at_node_set(input, bdd_get_variable(run.m, leaf_index(run.leaves, input)));
  for (node_record* node : nodes_of(network_dfs(run.network))) {
    if (is_input(node)) continue;
    // The extra budget check covers primary outputs, for which cover_bdd copies the driver's BDD
    // and returns without a check of its own.
    if (!simp_node_to_bdd(node, run.m, run.leaves) || over_budget(run.m)) return false;
    if (!is_output(node)) continue;
    full_simplify_slot* slot = slot_of(node);
    // The slot owns this node and its BDD; the ones set_up obtained served just the variable
    // order. The cover is built without the budget, so the don't care of an output visited here is
    // not nil.
    slot->exdc = exdc_for_output(node, run.io_map);
    slot->dont_care = cover_bdd(slot->exdc, run.m, run.leaves, false);
  }
  return true;
}

void report_sizes(full_simplify_run& run) {
  bdd_stats stats;
  bdd_copy_stats(run.m, &stats);
  report(vformat("total BDD nodes=  %d \\n", stats.nodes_total));
  report(vformat("used BDD nodes=  %d \\n", stats.nodes_used));
  for (node_record* output : list_nodes(run.network->outputs))
    report(vformat("used BDD nodes for outputs :=  %d \\n", bdd_size(bdd_at_node_get(output))));
}

void store_supports(full_simplify_run& run) {
  for (node_record* node : list_nodes(run.network->nodes)) {
    if (is_input(node) || is_output(node) || node_num_fanout(node) == 0) continue;
    // A node outside the outputs' reach has no BDD in this manager yet and keeps a nil support;
    // support_size then works it out on demand.
    if (bdd_t* f = bdd_at_node_get(node); f && f->manager == run.m) slot_of(node)->support = bdd_support_set(f);
  }
}

// Roots, variable order, manager, slots and BDDs; false over the budget.
bool set_up(full_simplify_run& run) {
  // The order of steps matters: the external don't cares help to choose the variable order, inputs
  // must be numbered before build_bdds asks for their variables, and the slots must exist before
  // the outputs' don't cares go into them. When the budget is passed, what was made stays in run
  // for end_run.
  network_record* network = run.network;
  if (run.options.selector == FULL_SIMP_DC_LEVEL) run.levels = node_level_table(network);
  std::vector<node_record*> outputs = list_nodes(network->outputs);
  exdc_globals_build(network);
  run.io_map = network_exdc_io_map(network);
  std::vector<node_ptr> exdc_roots;
  for (node_record* output : outputs) exdc_roots.emplace_back(exdc_for_output(output, run.io_map));
  order_variables(run, outputs, exdc_roots);
  run.m = ntbdd_manager_create(network_count_pi(network));
  exdc_roots.clear();
  run.all_inputs = and_of_inputs(network);
  give_slots(network);
  if (!build_bdds(run)) return false;
  if (verbose) report_sizes(run);
  store_supports(run);
  if (verbose) report("done");
  return true;
}

// Each edge owns its two nodes. Clearing the pointer and the count allows a second call, and lets
// store_edge_records fill the slot again.
void free_edges(full_simplify_slot* slot) {
  for (int32_t i = 0; i < slot->edge_count; ++i) {
    node_free(slot->edges[i].odc);
    node_free(slot->edges[i].condition);
  }
  mem_release(slot->edges);
  slot->edges = nullptr;
  slot->edge_count = 0;
}

void free_slot(node_record* node) {
  full_simplify_slot* slot = slot_of(node);
  if (!slot) return;
  node_free(slot->exdc);
  free_edges(slot);
  bdd_release(slot->dont_care);
  if (slot->support) var_set_free(slot->support);
  mem_release(slot);
  node->full_simplify_slot = nullptr;
}

// Also runs after a set_up that gave up. The BDDs in the slots and at the nodes belong to the
// manager, so they go before it is destroyed; a BDD that a node holds in another manager is left
// in place.
void end_run(full_simplify_run& run) {
  for (node_record* node : list_nodes(run.network->nodes)) {
    free_slot(node);
    if (bdd_t* f = bdd_at_node_get(node); f && f->manager == run.m) bdd_at_node_free(node);
  }
  exdc_globals_free(run.network);
  node_free(run.all_inputs);
  if (run.m) ntbdd_manager_destroy(run.m);
  for (hash_table* table : {run.leaves, run.levels, run.io_map})
    if (table) hash_table_free(table);
}

// ---- observability don't cares ----

// Bound on a sibling's observability condition while fanins are substituted
// into it.
constexpr int32_t max_condition_cubes = 300;
// Bounds the product of the two cube counts: 30 times 50 gives 1500 and is allowed, 31 times 50
// gives 1550 and is not.
constexpr int64_t max_condition_work = 1500;
constexpr int32_t max_substituted_fanins = 15;

// The node's transitive fanin and the direct fanouts of each, once each.
std::vector<node_record*> fanin_cone_table(node_record* node) {
  // The vector keeps the order in which members were first met. Taking them from the set instead
  // would make the order depend on addresses.
  std::vector<node_record*> table;
  std::unordered_set<const node_record*> seen;
  auto add = [&](node_record* member) {
    if (seen.insert(member).second) table.push_back(member);
  };
  for (node_record* member : nodes_of(network_tfi(node, DC_ALL_LEVELS))) {
    add(member);
    node_visit_fanouts(member, [&](const fanout_entry* entry) { add(entry->fanout); });
  }
  return table;
}

// Substituting a wide fanin needs its complement, which can be exponential
// in its fanins; a long cover times the fanin's multiplies out.
bool costly_substitution(const node_record* condition, const node_record* fanin) {
  // The product is taken in 64 bits so that it cannot overflow. A fanin without cubes counts as
  // one, so the length of the condition is still bounded.
  return fanin->fanin_count > max_substituted_fanins ||
         int64_t(node_num_cube(condition)) * std::max(1, node_num_cube(fanin)) > max_condition_work;
}

// Substitutes into the condition every fanin of the fanout that the node
// does not read (primary inputs stay). False when that would cost too much
// or the condition outgrew max_condition_cubes on the way.
bool collapse_outside(node_record* condition, node_record* node, node_record* fanout) {
  // Fanins that node_collapse could not substitute are remembered, or the outer loop would try
  // them again without end.
  std::unordered_set<const node_record*> refused;
  for (bool collapsed = true; collapsed;) {
    collapsed = false;
    // A successful collapse changes the condition's fanins, so the scan stops there and starts
    // again from position 0. Fanins that the substitution brought in are examined too, but only
    // those that the fanout itself reads are substituted.
    for (int32_t i = 0; i < condition->fanin_count && !collapsed; ++i) {
      node_record* fanin = condition->fanin[i];
      if (is_input(fanin) || refused.count(fanin) || node_find_fanin(node, fanin) >= 0 ||
          node_find_fanin(fanout, fanin) < 0)
        continue;
      if (costly_substitution(condition, fanin)) return false;
      collapsed = node_collapse(condition, fanin) != 0;
      if (!collapsed) refused.insert(fanin);
    }
  }
  // On false the condition may be partly substituted, so the caller must discard it, as
  // compatible_term does.
  return node_num_cube(condition) <= max_condition_cubes;
}

// The fanout's fanin at position k has been simplified against its own
// don't care: where it may differ, the term holds only for both of its
// values, or where it shows at the fanout. Consumes term.
node_record* compatible_term(full_simplify_run& run, node_record* term, node_record* node, node_record* fanout,
                             int32_t k) {
  node_record* sibling = fanout->fanin[k];
  full_simplify_slot* sibling_slot = slot_of(sibling);
  // A sibling not simplified yet has no don't care and leaves the term alone; it will have to
  // respect this node when its own turn comes. The node itself is also among the fanout's fanins
  // and passes here, since its don't care is stored only after this computation.
  if (!sibling_slot || !sibling_slot->dont_care || is_zero(sibling_slot->dont_care)) return term;
  node_ptr owned(term);
  node_ptr shows(node_clone(slot_of(fanout)->edges[k].condition));
  shows.reset(dc_limit_to_cube(shows.release(), node->fanin, node->fanin_count, 3, 0, run.all_inputs));
  // Without the condition the term holds for both values only: less free,
  // never wrong.
  if (!collapse_outside(shows.get(), node, fanout)) shows.reset(node_constant(0));
  // The result is low·high + term·shows. For the term b' + c and sibling b, low is 1 and high is
  // c; if shows is 0, only c is left, which holds whatever b becomes.
  node_ptr low(node_cofactor_literal(term, sibling, 0)), high(node_cofactor_literal(term, sibling, 1));
  node_ptr both(node_and(low.get(), high.get())), seen(node_and(term, shows.get()));
  return node_or(both.get(), seen.get());
}

// Where the fanout does not depend on the node, over the primary inputs.
bdd_t* edge_term_bdd(full_simplify_run& run, node_record* node, const fanout_entry& entry,
                     const std::vector<node_record*>& table) {
  node_record* fanout = entry.fanout;
  full_simplify_slot* fanout_slot = slot_of(fanout);
  // An output observes everything; a fanout not simplified yet has no record.
  if (is_output(fanout) || !fanout_slot || entry.position >= fanout_slot->edge_count) return bdd_zero(run.m);
  node_ptr term(node_clone(fanout_slot->edges[entry.position].odc));
  term.reset(dc_limit_to_cube(term.release(), table.data(), int32_t(table.size()), 0, node_num_fanout(node),
                              run.all_inputs));
  for (int32_t k = 0; k < fanout->fanin_count; ++k)
    if (!is_input(fanout->fanin[k])) term.reset(compatible_term(run, term.release(), node, fanout, k));
  // Built without the budget, so the result is not nil and the caller can combine it directly.
  return cover_bdd(term.get(), run.m, run.leaves, false);
}

// The AND over the fanouts does not depend on their order (a BDD is
// canonical), so the fanouts whose terms cost nothing come first (an output
// observes everything: its term is 0), and once the AND is 0 no term can
// change it.
bdd_t* observability_dont_care(full_simplify_run& run, node_record* node) {
  // The result is the AND over the fanouts of (edge term OR the fanout's own don't care): a change
  // must be hidden at every fanout. A node without fanouts keeps the starting value 1.
  std::vector<node_record*> table = fanin_cone_table(node);
  std::vector<fanout_entry> fanouts = fanouts_of(node);
  std::stable_partition(fanouts.begin(), fanouts.end(), [](const fanout_entry& entry) {
    const full_simplify_slot* slot = slot_of(entry.fanout);
    return is_output(entry.fanout) || !slot || entry.position >= slot->edge_count;
  });
  bdd_ptr dc(bdd_one(run.m));
  for (const fanout_entry& entry : fanouts) {
    if (is_zero(dc.get())) break;
    bdd_ptr term(edge_term_bdd(run, node, entry, table));
    full_simplify_slot* fanout_slot = slot_of(entry.fanout);
    // Where the fanout's own value is free, a change that reaches it does no harm. For a primary
    // output the edge term is 0, so its external don't care is all it contributes.
    if (fanout_slot && fanout_slot->dont_care) term.reset(bdd_or(term.get(), fanout_slot->dont_care, 1, 1));
    dc.reset(bdd_and(dc.get(), term.get(), 1, 1));
  }
  return dc.release();
}

// -d: what every fanout leaves free.
bdd_t* fanout_dont_care(full_simplify_run& run, node_record* node) {
  bdd_ptr dc(bdd_one(run.m));
  for (const fanout_entry& entry : fanouts_of(node)) {
    full_simplify_slot* fanout_slot = slot_of(entry.fanout);
    bdd_t* fanout_dc = fanout_slot ? fanout_slot->dont_care : nullptr;
    // A fanout without a known don't care has to be taken as fully observed, and one such fanout
    // makes the whole AND 0.
    if (!fanout_dc) return bdd_zero(run.m);
    dc.reset(bdd_and(dc.get(), fanout_dc, 1, 1));
  }
  return dc.release();
}

void store_edge_records(node_record* node) {
  full_simplify_slot* slot = slot_of(node);
  // Must run after the node was simplified: the records describe the accepted cover, and edges[i]
  // has to match fanin[i] as its fanouts and siblings will find it.
  free_edges(slot);
  const int32_t fanins = node->fanin_count;
  slot->edges = static_cast<fanin_edge*>(mem_alloc_array(std::max(1, fanins), sizeof(fanin_edge)));
  slot->edge_count = fanins;
  // Wide, large covers would make costly records: they get the trivial one.
  const bool trivial = fanins > 15 && int64_t(fanins) * node_num_cube(node) >= 300;
  // With 16 fanins, 18 cubes give 288 and real records, 19 cubes give 304 and trivial ones. Each
  // trivial edge gets its own constants because free_edges frees them one by one.
  for (int32_t i = 0; i < fanins; ++i)
    slot->edges[i] = trivial ? fanin_edge{node_constant(0), node_constant(1)} : fanin_edge_record(node, node->fanin[i]);
}

// Every node after all its fanouts, each against its care set.
void simplify_all(full_simplify_run& run) {
  const bool observability = run.options.observability;
  for (node_record* node : nodes_of(network_dfs_from_input(run.network))) {
    if (is_input(node) || is_output(node)) continue;
    full_simplify_slot* slot = slot_of(node);
    // A node without fanins has nothing to simplify. The don't care 0 tells compatible_term that
    // this sibling does not vary.
    if (node->fanin_count == 0) {
      slot->dont_care = bdd_zero(run.m);
      continue;
    }
    // Has to be stored before simplify_cspf_node runs, which reads it through care_set. Nodes
    // nearer the inputs read it later as that of a fanout or a sibling.
    slot->dont_care = observability ? observability_dont_care(run, node) : fanout_dont_care(run, node);
    simplify_cspf_node(node, run.options.method, observability ? 4 : 1, run.leaves, run.m, run.levels,
                       run.options.selector, SIMP_ACCEPT_FCT_LITS);
    // With -d no records are kept, as fanout_dont_care uses only the fanouts' whole don't cares.
    if (observability) store_edge_records(node);
  }
}

// ---- options and usage ----

int full_simplify_usage(const char* command) {
  sink_fail(vformat("usage: %s [-d]", command).c_str());
  static const char* const lines[] = {
      "[-o ordering] [-m method] [-l] ",
      "[-t time] [-v]\\n",
      "    -o 0 \\tordering type (uses depths: default) \\n",
      "    -o 1 \\tordering type (uses levels) \\n",
      "    -d   \\tNo observability don't care set \\n",
      "    -l   \\trestricted don't care to preserve the level",
      "(default is a subset of fanin don't cares)\\n",
      "    -m snocomp\\tSingle pass minimizer (default)\\n",
      "    -m nocomp\\tMultiple pass minimizer\\n",
      "    -m dcsimp\\tAnother single pass minimizer\\n",
      "    -v \\tverbose (for debugging)\\n",
  };
  for (const char* line : lines) sink_fail(line);
  return 1;
}

// A decimal integer, optionally signed; false for anything else.
bool parse_number(const char* text, int32_t* value) {
  // A nil or empty text and a lone sign are refused, and on false the value is left as it was.
  std::string digits = text ? text : "";
  std::size_t at = !digits.empty() && (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
  if (at == digits.size()) return false;
  int64_t number = 0;
  for (; at < digits.size(); ++at) {
    if (digits[at] < '0' || digits[at] > '9') return false;
    // Clamping after each digit keeps the 64-bit number from overflowing however long the text is.
    // 99999999999 becomes 2147483647, and with a minus sign -2147483647.
    number = std::min<int64_t>(number * 10 + (digits[at] - '0'), INT32_MAX);
  }
  *value = int32_t(digits[0] == '-' ? -number : number);
  return true;
}

// -1 when the options are good, else the command's status.
int read_options(int32_t argc, char** argv, full_simplify_options& options) {
  // The option reader keeps its position in globals, so it has to be reset before the arguments of
  // a new command are read.
  com_getopt_reset();
  for (int c; (c = com_getopt(argc, argv, "f:o:m:t:vdl")) != -1;) {
    switch (c) {
      case 'd': options.observability = false; break;
      case 'l': options.selector = FULL_SIMP_DC_LEVEL; break;
      case 'f':
        if (std::string(com_optarg) == "level") {
          options.selector = FULL_SIMP_DC_LEVEL;
        } else if (std::string(com_optarg) == "all") {
          options.selector = FULL_SIMP_DC_ALL;
        } else {
          return full_simplify_usage(argv[0]);
        }
        break;
      case 'm': {
        const std::string method = com_optarg;
        if (method == "nocomp") options.method = SIMP_NOCOMP;
        else if (method == "snocomp") options.method = SIMP_SNOCOMP;
        else if (method == "dcsimp") options.method = SIMP_DCSIMP;
        else return 1;
        break;
      }
      case 'o':
        if (!parse_number(com_optarg, &options.ordering)) return full_simplify_usage(argv[0]);
        break;
      case 't':
        if (!parse_number(com_optarg, &options.time_limit)) return full_simplify_usage(argv[0]);
        break;
      case 'v': verbose = true; break;
      default: return full_simplify_usage(argv[0]);
    }
  }
  // The command names no nodes: a word after the options is a mistake.
  if (com_optind < argc) return full_simplify_usage(argv[0]);
  return -1;
}

}  // namespace

int32_t com_full_simplify(network_record** network, int32_t argc, char** argv) {
  // These are module-level and would otherwise carry over from the previous command; read_options
  // may then turn verbose on again.
  verbose = false;
  full_simplify_peak_bdd_nodes = 0;
  simp_trace = false;
  simp_dc_dump = false;
  full_simplify_options options;
  if (int status = read_options(argc, argv, options); status >= 0) return status;
  // Only a positive limit is refused. Zero or a negative number passes and has no effect.
  if (options.time_limit > 0) {
    sink_fail("timeout not supported under DOS\\n");
    return 1;
  }
  if (!*network || network_count_internal(*network) == 0) return 0;
  full_simplify_run run;
  run.network = *network;
  run.options = options;
  // Passing the BDD budget is not an error: the nodes stay unsimplified, two messages are written
  // and the status is still 0. end_run follows in both cases, because a failed set_up leaves its
  // tables, slots and manager behind.
  if (set_up(run)) {
    simplify_all(run);
  } else {
    report(vformat("The BDD's for this circuit have more than %d nodes.\\n", full_simplify_bdd_budget));
    report("full_simplify is not performed. \\n");
  }
  end_run(run);
  return 0;
}
