/*
 * Walks a diagram step by step, either over its paths to constant 1 or over its nodes. The first
 * call creates a generator and yields the first element, later calls resume from a stack of nodes
 * still to be finished, and bdd_gen_free ends the walk. The manager counts open generators, so
 * each one has to be freed, even after it has run out.
 */
#include "network/bdd_iter_c.h"

#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "network/ITE_CMMN_c.h"
#include "network/bdd_start_c.h"

namespace {

bdd_gen* new_gen(bdd_manager_record* m, uint8_t kind, const char* operation) {
  // The status and stack_count fields are not set in this function, so they rely on zeroed memory
  // from mem_alloc_array.
  auto* gen = static_cast<bdd_gen*>(mem_alloc_array(1, sizeof(bdd_gen)));
  // A path holds at most one node per variable.
  int slots = m->variable_count > 0 ? m->variable_count : 1;
  if (gen) gen->stack = static_cast<bdd_edge*>(mem_alloc_array(slots, sizeof(bdd_edge)));
  if (!gen || !gen->stack) bdd_memfail(m, operation);
  gen->manager = m;
  gen->kind = kind;
  m->open_generators++;
  return gen;
}

void set_entry(bdd_gen* gen, int32_t v, int32_t value) { array_store<int32_t>(gen->cube, v, value); }

// Follows the first path from e to constant 1, pushing the nodes whose then
// branch is still to be walked.
void walk_cube(bdd_gen* gen, bdd_edge e) {
  const bdd_manager_record* m = gen->manager;
  const bdd_edge zero = bdd_zero_edge(m);
  while (!bdd_is_constant_edge(m, e)) {
    bdd_edge t, el;
    bdd_get_branches(e, &t, &el);
    int32_t v = bdd_edge_id(e);
    if (t == zero) {
      set_entry(gen, v, 0);
      e = el;
    } else if (el == zero) {
      set_entry(gen, v, 1);
      e = t;
    } else {
      // Both branches can reach 1: else is taken now, and the node is kept so that bdd_next_cube
      // can come back for then.
      gen->stack[gen->stack_count++] = e;
      set_entry(gen, v, 0);
      e = el;
    }
  }
}

bool visited(bdd_gen* gen, bdd_node* n) { return hash_table_contains(gen->visited, n); }

// Visits n and, through the stack, its ancestors until a node is produced.
void visit(bdd_gen* gen, bdd_node* n) {
  const bdd_manager_record* m = gen->manager;
  for (;;) {
    if (!visited(gen, n)) {
      bool constant = n == m->terminal;
      // A node popped from the stack passes these tests again, so it is produced only once both
      // children are marked. For x0 OR x1 the order is terminal, x1, x0.
      if (!constant && !visited(gen, bdd_regular(n->else_edge))) {
        gen->stack[gen->stack_count++] = bdd_edge_of(n);
        n = bdd_regular(n->else_edge);
        continue;
      }
      if (!constant && !visited(gen, bdd_regular(n->then_edge))) {
        gen->stack[gen->stack_count++] = bdd_edge_of(n);
        n = bdd_regular(n->then_edge);
        continue;
      }
      hash_table_insert(gen->visited, n, nullptr);
      gen->current_node = n;
      return;
    }
    if (gen->stack_count == 0) {
      gen->status = 0;
      gen->current_node = nullptr;
      return;
    }
    n = bdd_regular(gen->stack[--gen->stack_count]);
  }
}

}  // namespace

bdd_gen* bdd_first_cube(bdd_t* f, dyn_array** cube) {
  if (!f) {
    sink_fail("bdd_first_cube: invalid BDD");
    return nullptr;
  }
  bdd_manager_record* m = f->manager;
  bdd_gen* gen = new_gen(m, 0, "bdd_first_cube");
  gen->cube = array_create(sizeof(int32_t), m->variable_count);
  for (int v = 0; v < m->variable_count; v++) set_entry(gen, v, 2);
  *cube = gen->cube;
  // The array is all 2 for constant 0 and constant 1 alike; only status, 0 here and 1 there, tells
  // them apart.
  if (f->node == bdd_zero_edge(m)) return gen;
  gen->status = 1;
  walk_cube(gen, f->node);
  return gen;
}

bool bdd_next_cube(bdd_gen* gen, dyn_array** cube) {
  *cube = gen->cube;
  if (gen->status == 0) return false;
  if (gen->stack_count == 0) {
    gen->status = 0;
    return false;
  }
  bdd_edge e = gen->stack[--gen->stack_count];
  int32_t v = bdd_edge_id(e);
  set_entry(gen, v, 1);
  // Entries before v still hold for the shared start of the path, while those after it belong to
  // the old else branch. For x0 OR x1 the cubes are 0,1 and then 1,2.
  for (int i = v + 1; i < array_count(gen->cube); i++) set_entry(gen, i, 2);
  bdd_edge t, el;
  bdd_get_branches(e, &t, &el);
  walk_cube(gen, t);
  return true;
}

bdd_gen* bdd_first_node(bdd_t* f, bdd_node** node) {
  if (!f) {
    sink_fail("bdd_first_node: invalid BDD");
    return nullptr;
  }
  bdd_gen* gen = new_gen(f->manager, 1, "bdd_first_node");
  gen->visited = hash_table_create(compare_pointer_keys, hash_pointer_key);
  gen->status = 1;
  visit(gen, bdd_regular(f->node));
  *node = gen->current_node;
  return gen;
}

bool bdd_next_node(bdd_gen* gen, bdd_node** node) {
  // The starting node is produced last, with the stack empty, so an empty stack means the walk is
  // over.
  if (gen->status == 0 || gen->stack_count == 0) {
    gen->status = 0;
    *node = gen->current_node = nullptr;
    return false;
  }
  visit(gen, bdd_regular(gen->stack[--gen->stack_count]));
  *node = gen->current_node;
  return gen->status == 1;
}

int bdd_gen_free(bdd_gen* gen) {
  if (!gen) return 0;
  gen->manager->open_generators--;
  // The cube calls hand out this same array each time, so a caller's pointer to it ends with the
  // generator.
  array_free(gen->cube);
  if (gen->visited) hash_table_free(gen->visited);
  mem_release(gen->stack);
  mem_release(gen);
  return 0;
}
