#include "optimise/Factor_c.h"

#include <unordered_set>
#include <vector>

#include "frame/DynArray.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/syTermination.h"
#include "network/Node_func_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Decomp_c.h"
#include "optimise/Divide_c.h"
#include "optimise/Divisor_c.h"

namespace {

// ---- trees ----

ft_node* ft_alloc(unsigned char type, int32_t index = -1) {
  auto* ft = static_cast<ft_node*>(mem_alloc_array(1, sizeof(ft_node)));
  ft->type = type;
  ft->index = index;
  return ft;
}

void ft_free(ft_node* ft) {
  while (ft) {
    ft_node* next = ft->next_sibling;
    ft_free(ft->first_child);
    mem_release(ft);
    ft = next;
  }
}

ft_node* ft_copy(const ft_node* ft) {
  ft_node* first = nullptr;
  ft_node** link = &first;
  for (; ft; ft = ft->next_sibling) {
    ft_node* copy = ft_alloc(ft->type, ft->index);
    copy->spare = ft->spare;
    copy->first_child = ft_copy(ft->first_child);
    *link = copy;
    link = &copy->next_sibling;
  }
  return first;
}

// An operator over the chain of children (nil when there is none).
ft_node* ft_operator(unsigned char type, ft_node* children) {
  ft_node* op = ft_alloc(type);
  op->first_child = children;
  return op;
}

void set_form(node_record* node, ft_node* ft) {
  ft_free(node_factored_form(node));
  node->factored_form = ft;
}

// ---- daemons ----

void clear_daemon(node_record* node, node_record*) { node->factored_form = nullptr; }
void free_daemon(node_record* node, node_record*) { set_form(node, nullptr); }
void copy_daemon(node_record* old_node, node_record* copy) { copy->factored_form = ft_copy(node_factored_form(old_node)); }

// ---- factoring ----

bool is_terminal(const node_record* node) { return node->type == NODE_PRIMARY_INPUT || node->type == NODE_PRIMARY_OUTPUT; }

// What the recursion made, freed with the working copy.
using created_nodes = std::vector<node_record*>;

// The literal of q (one cube) that occurs most in f.
node_record* best_literal(const node_record* f, const node_record* q) {
  int32_t* counts = node_literal_count(f);
  const unsigned* cube = sf_set_at(q->function, 0);
  int32_t best = -1, best_count = -1;
  for (int32_t i = 0; i < f->fanin_count; ++i) {
    int32_t j = node_find_fanin(q, f->fanin[i]);
    if (j < 0) continue;
    int value = cube_input_value(cube, j);
    if (value == 2 && counts[2 * i] > best_count) best = 2 * i, best_count = counts[2 * i];
    if (value == 1 && counts[2 * i + 1] > best_count) best = 2 * i + 1, best_count = counts[2 * i + 1];
  }
  mem_release(counts);
  if (best < 0) return nullptr;
  return node_make_literal(f->fanin[best / 2], best % 2 == 0 ? 1 : 0);
}

bool trivial(const node_record* node) {
  int kind = node_function(node);
  return kind == NODE_FUNC_CONSTANT_0 || kind == NODE_FUNC_CONSTANT_1 || kind == NODE_FUNC_BUFFER ||
         kind == NODE_FUNC_INVERTER;
}

// Substitutes x into f; x is kept in created on success, freed otherwise.
// A constant or a single literal would only rename a fanin: refused.
bool substitute_into(node_record* f, node_record* x, created_nodes& created) {
  if (trivial(x) || !node_substitute(f, x, 0)) {
    node_free(x);
    return false;
  }
  created.push_back(x);
  return true;
}

// f = q*d + r with one cube q: divide by the best literal and the cube
// common to what it leaves.
void factor_recursive(node_record* f, divisor_fn fn, created_nodes& created);

// The largest cube divisor over the fanins it uses, so that a one-literal
// cube divides as a literal.
node_record* cube_divisor(node_record* n) {
  node_record* cube = node_largest_cube_divisor(n);
  node_minimum_base(cube);
  return cube;
}

void factor_by_cube_quotient(node_record* f, node_record* q, divisor_fn fn, created_nodes& created) {
  node_record* literal = best_literal(f, q);
  if (!literal) return;
  node_record* by_literal = node_div(f, literal);
  node_record* cube = cube_divisor(by_literal);
  node_record* divisor = node_and(literal, cube);
  node_record* p = node_div(f, divisor);
  for (node_record* n : {literal, by_literal, cube, divisor}) node_free(n);
  if (!substitute_into(f, p, created)) return;
  factor_recursive(f, fn, created);
  factor_recursive(p, fn, created);
}

void factor_by_kernel_quotient(node_record* f, node_record* q, divisor_fn fn, created_nodes& created) {
  node_record* cube = cube_divisor(q);
  node_record* kernel = node_div(q, cube);
  node_record* co = node_div(f, kernel);
  node_record* co_cube = cube_divisor(co);
  node_record* s = node_div(co, co_cube);
  for (node_record* n : {cube, co, co_cube}) node_free(n);
  bool kernel_in = substitute_into(f, kernel, created);
  bool s_in = substitute_into(f, s, created);
  if (kernel_in || s_in) factor_recursive(f, fn, created);
  if (kernel_in) factor_recursive(kernel, fn, created);
  if (s_in) factor_recursive(s, fn, created);
}

void factor_recursive(node_record* f, divisor_fn fn, created_nodes& created) {
  node_record* divisor = divisor_of(f, fn);
  if (!divisor) return;
  node_record* q = node_div(f, divisor);
  node_free(divisor);
  int32_t cubes = node_num_cube(q);
  if (cubes == 1) factor_by_cube_quotient(f, q, fn, created);
  if (cubes > 1) factor_by_kernel_quotient(f, q, fn, created);
  node_free(q);
}

// ---- from the factored copy to the tree ----

struct form_builder {
  const node_record* owner;
  std::unordered_set<const node_record*> fanins;  // the owner's: the leaves

  ft_node* subtree(const node_record* x) const {
    if (fanins.count(x)) return ft_alloc(FT_LEAF, node_find_fanin(owner, x));
    const sf_family* cover = x->function;
    if (!cover || cover->count == 0) {
      sink_fail("Error: function is not SCC minimum");
      return ft_alloc(FT_ZERO);
    }
    ft_node* terms = nullptr;
    for (int32_t c = cover->count - 1; c >= 0; --c) {
      ft_node* term = product(x, sf_set_at(cover, c));
      term->next_sibling = terms;
      terms = term;
    }
    return terms->next_sibling ? ft_operator(FT_OR, terms) : terms;
  }

  ft_node* product(const node_record* x, const unsigned* cube) const {
    ft_node* factors = nullptr;
    ft_node** link = &factors;
    int count = 0;
    for (int32_t p = 0; p < x->fanin_count; ++p) {
      int value = cube_input_value(cube, p);
      if (value != 1 && value != 2) continue;
      ft_node* factor = subtree(x->fanin[p]);
      if (value == 1) factor = ft_operator(FT_INV, factor);
      *link = factor;
      link = &factor->next_sibling;
      ++count;
    }
    if (count == 0) {
      sink_fail("Error: function is not SCC minimum");
      return ft_alloc(FT_ONE);
    }
    return count > 1 ? ft_operator(FT_AND, factors) : factors;
  }
};

ft_node* form_of(const node_record* owner, const node_record* factored) {
  int kind = node_function(factored);
  if (kind == NODE_FUNC_CONSTANT_0) return ft_alloc(FT_ZERO);
  if (kind == NODE_FUNC_CONSTANT_1) return ft_alloc(FT_ONE);
  form_builder builder{owner, {owner->fanin, owner->fanin + owner->fanin_count}};
  return builder.subtree(factored);
}

void factor_with(node_record* node, divisor_fn fn) {
  factor_daemons_init();
  set_form(node, nullptr);
  if (is_terminal(node) || !node->function) return;
  node_cover_changed(node);
  node_record* copy = node_clone(node);
  copy->type = NODE_UNASSIGNED;
  created_nodes created;
  factor_recursive(copy, fn, created);
  ft_node* form = form_of(node, copy);
  node_free(copy);
  for (node_record* n : created) node_free(n);
  set_form(node, form);
}

// ---- walks ----

// Pre-order: the node, its first child's subtree, its next sibling's;
// post-order: the child's subtree, the sibling's, then the node. True
// when fn stopped the walk.
bool visit(node_record* node, ft_node* ft, ft_visit_fn fn, void* data, int order) {
  if (!ft) return false;
  if (order == 0 && fn(node, ft, data)) return true;
  if (visit(node, ft->first_child, fn, data, order)) return true;
  if (visit(node, ft->next_sibling, fn, data, order)) return true;
  return order != 0 && fn(node, ft, data);
}

dyn_array* node_array() { return array_create(sizeof(node_record*), 0); }

}  // namespace

void factor_daemons_init() {
  if (node_daemon_registered(NODE_DAEMON_FREE, free_daemon)) return;
  node_register_daemon(NODE_DAEMON_ALLOC, clear_daemon);
  node_register_daemon(NODE_DAEMON_FREE, free_daemon);
  node_register_daemon(NODE_DAEMON_FUNCTION_CHANGED, free_daemon);
  node_register_daemon(NODE_DAEMON_DUPLICATE, copy_daemon);
}

void factor_quick(node_record* node) { factor_with(node, quick_divisor); }

void factor_good(node_record* node) { factor_with(node, good_divisor_default); }

void factor_if_needed(node_record* node) {
  if (!node_factored_form(node)) factor_quick(node);
}

void ft_foreach(node_record* node, ft_visit_fn fn, void* data, int order) {
  factor_if_needed(node);
  visit(node, node_factored_form(node), fn, data, order);
}

dyn_array* factor_to_nodes(node_record* node, const ft_node* ft, node_record** root) {
  dyn_array* nodes = node_array();
  switch (ft->type) {
    case FT_ZERO:
    case FT_ONE:
      *root = node_constant(ft->type == FT_ONE ? 1 : 0);
      array_push(nodes, *root);
      return nodes;
    case FT_AND:
    case FT_OR: {
      bool is_and = ft->type == FT_AND;
      node_record* gate = node_constant(is_and ? 1 : 0);
      array_push(nodes, static_cast<node_record*>(nullptr));  // the final gate goes here
      for (const ft_node* child = ft->first_child; child; child = child->next_sibling) {
        node_record* child_root = nullptr;
        dyn_array* child_nodes = factor_to_nodes(node, child, &child_root);
        node_combine_literal(&gate, child_root, 1, is_and ? node_and : node_or);
        array_concat(nodes, child_nodes);
        array_free(child_nodes);
      }
      array_store(nodes, 0, gate);
      *root = gate;
      return nodes;
    }
    case FT_INV: {
      node_record* child_root = nullptr;
      dyn_array* child_nodes = factor_to_nodes(node, ft->first_child, &child_root);
      *root = node_make_literal(child_root, 0);
      array_push(nodes, *root);
      array_concat(nodes, child_nodes);
      array_free(child_nodes);
      return nodes;
    }
    case FT_LEAF:
      *root = node->fanin[ft->index];
      return nodes;
    default:
      sink_fail("factor_to_nodes: wrong node type");
      array_free(nodes);
      terminate_run(1);
  }
}

dyn_array* node_factor_into_nodes(node_record* node) {
  factor_if_needed(node);
  int kind = node_function(node);
  if ((kind == NODE_FUNC_BUFFER || kind == NODE_FUNC_PRIMARY_OUTPUT) && node->fanin_count > 0) {
    dyn_array* nodes = node_array();
    array_push(nodes, node_make_literal(node->fanin[0], 1));
    return nodes;
  }
  if (!node_factored_form(node)) return node_array();  // no function: nothing to realise
  node_record* root = nullptr;
  return factor_to_nodes(node, node_factored_form(node), &root);
}

int32_t ft_leaf_count(node_record* node) {
  if (is_terminal(node)) return 0;
  int32_t leaves = 0;
  ft_foreach(
      node,
      [](node_record*, ft_node* ft, void* data) {
        if (ft->type == FT_LEAF) ++*static_cast<int32_t*>(data);
        return 0;
      },
      &leaves, 0);
  return leaves;
}
