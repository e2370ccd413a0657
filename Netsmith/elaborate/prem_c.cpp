/*
 * Builds what versioning needs before it can start: the tree of branch blocks and the per-bit
 * states of the objects. premult walks the statements, hangs a then and an else block on each if,
 * clears the versions of the names it meets and notes the last read of each bit. The blocks and
 * the list of objects with states are kept at file level for the process in hand. The blocks are
 * freed here, while the states are freed by whoever takes the list, so both have to be emptied
 * before the next process.
 */
#include "elaborate/prem_c.h"

#include <cstdint>
#include <string>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "vhdl/Block_store_h.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace {

struct block_store {
  std::vector<branch_block*> blocks;
  int16_t counter = 0;
};
block_store g_blocks;
std::vector<vhdl_symbol*> g_with_states;  // objects whose bits got states

branch_block* new_block(branch_block* parent) {
  auto* b = new branch_block{};
  b->parent = parent;
  // find_reference climbs by depth, so a child has to be exactly one deeper than its parent.
  b->depth = parent ? int16_t(parent->depth + 1) : 0;
  // The root is 0. The first if gets 1 for then and 2 for else, and since both are made before
  // either branch is walked, an if nested in that then branch gets 3 and 4.
  b->number = parent ? ++g_blocks.counter : 0;
  g_blocks.blocks.push_back(b);
  return b;
}

bool is_expression(vhdl_kind k) {
  switch (k) {
    case NK_1081: case NK_ARRAY_INDEX: case TK_STAR: case TK_PLUS: case TK_MINUS: case TK_LE: case TK_LT:
    case TK_EQ: case TK_GT: case TK_NE: case TK_SLASH: case NK_ANDR: case NK_ORR: case NK_NOT: case NK_PLUS:
    case NK_MINUS: case NK_AND: case NK_OR: case NK_NAND: case NK_NOR: case NK_XOR: case NK_MOD:
    case NK_EMPTY_VALUE: case NK_XNOR: case NK_COMBINATIONAL:
      return true;
    default:
      return false;
  }
}

// A negative bound stands for the object's own bound, so a name without a range marks each bit of
// the object. A later read overwrites an earlier one.
void register_read(syntax_node* name) {
  name->name.version.pointer = nullptr;
  vhdl_symbol* s = name->name.symbol;
  if (!s || !is_object_kind(s->kind)) return;
  int32_t low = name->name.low_bit < 0 ? s->object.low_bit : name->name.low_bit;
  int32_t high = name->name.high_bit < 0 ? s->object.high_bit : name->name.high_bit;
  for (int32_t bit = low; bit <= high; ++bit) bit_state_of(s, bit)->last_reference = name;
}

// Nodes wait on a vector instead of the call stack, so a long chain of operators does not deepen
// the recursion.
void walk_expression(syntax_node* e) {
  std::vector<syntax_node*> work{e};
  while (!work.empty()) {
    syntax_node* n = work.back();
    work.pop_back();
    if (!n) continue;
    if (n->bits) work.push_back(n->bits);
    if (n->kind == NK_STATE) {
      register_read(n);
      continue;
    }
    if (n->kind == NK_CONSTANT || n->kind == NK_TRISTATE) continue;
    if (!is_expression(n->kind)) msg_internal_error(("bad type in premult " + std::to_string(n->kind)).c_str(), n);
    const node_layout* layout = node_layout_of(n->kind);
    for (int w = 0; layout && w < NODE_KIND_WORDS; ++w)
      if (layout->words[w] == word_role::child && n->raw[w]) work.push_back(reinterpret_cast<syntax_node*>(n->raw[w]));
  }
}

void walk_list(syntax_node* list, branch_block* block);

void walk_if(syntax_node* s, branch_block* block) {
  walk_expression(s->if_statement.w5);
  branch_block* then_block = new_block(block);
  branch_block* else_block = new_block(block);
  // The then branch of the first if is the first child; the blocks of the
  // following ifs chain behind it.
  if (!block->first_child) {
    block->first_child = then_block;
  } else {
    branch_block* last = block->first_child;
    while (last->next_block) last = last->next_block;
    last->next_block = then_block;
  }
  then_block->next_sibling = else_block;
  // The blocks are hung on the if here because subst_list and merge_branches fetch them from these
  // words.
  s->if_statement.w9.pointer = then_block;
  s->if_statement.w10.pointer = else_block;
  walk_list(s->if_statement.w6, then_block);
  walk_list(s->if_statement.w7, else_block);
}

void walk_list(syntax_node* list, branch_block* block) {
  for (syntax_node* s = list; s; s = s->next) {
    switch (s->kind) {
      case TK_ASSIGN:
        if (!s->assign.value) {
          node_set_declaration(s);
          break;
        }
        walk_expression(s->assign.value);
        // A version left on a target would make record_assignment keep it instead of creating a
        // new one.
        for (syntax_node* t = s->assign.target; t; t = t->bits)
          if (t->kind == NK_STATE) t->name.version.pointer = nullptr;
        break;
      case NK_STATE: register_read(s); break;
      case NK_CONSTANT: case NK_ASSERTION: case NK_DECLARATION: case NK_TRISTATE: break;
      case NK_WAIT: {
        // The condition and the following statements are taken off the node before it is turned
        // into a declaration, as both are used again below.
        syntax_node* condition = s->wait.condition;
        s->wait.condition = nullptr;
        syntax_node* rest = s->next;
        s->next = nullptr;
        node_set_declaration(s);
        // Nothing can resume a wait without a condition here, so the statements after it are
        // dropped.
        if (!condition) {
          node_dispose(rest);
          return;
        }
        // wait until c: the rest of the process runs on the event of c.
        syntax_node* event = bit_constant(1, condition);
        event->constant.special = 1113;
        // For "wait until c; q := d" the list becomes the declaration followed by an if on (c AND
        // event) whose then branch holds q := d.
        syntax_node* both = node_new_at(NK_AND, condition);
        both->op.left = condition;
        both->op.right = event;
        syntax_node* branch = node_new_at(NK_IF, condition);
        branch->if_statement.w5 = both;
        branch->if_statement.w6 = rest;
        s->next = branch;
        // The rest is now the then branch and is walked there, in its own block; going on with
        // this loop would walk it twice.
        walk_if(branch, block);
        return;
      }
      case NK_IF: walk_if(s, block); break;
      case NK_1081:
        for (syntax_node* list : {s->w1081.w5, s->w1081.w6, s->w1081.w7, s->w1081.w9, s->w1081.w8})
          for (syntax_node* e = list; e; e = e->next) {
            if (e->assign.value) walk_expression(e->assign.value);
            if (e->assign.target && e->assign.target->kind == NK_STATE) e->assign.target->name.version.pointer = nullptr;
          }
        break;
      default:
        if (!is_expression(s->kind)) msg_internal_error(("bad type in premult " + std::to_string(s->kind)).c_str(), s);
        walk_expression(s);
    }
  }
}

}  // namespace

branch_block* premult(syntax_node* statements, branch_block* block) {
  // A new root first frees the blocks of the previous tree, so ifs walked earlier must not be used
  // for versioning any more.
  if (!block) {
    free_branch_blocks();
    block = new_block(nullptr);
  }
  walk_list(statements, block);
  return block;
}

void free_branch_blocks() {
  for (branch_block* b : g_blocks.blocks) delete b;
  g_blocks.blocks.clear();
  g_blocks.counter = 0;
}

bit_state* bit_states_of(vhdl_symbol* object, bool create) {
  auto* states = static_cast<bit_state*>(object->object.bit_states);
  if (!states && create) {
    int32_t count = object->object.high_bit - object->object.low_bit + 1;
    states = static_cast<bit_state*>(mem_alloc_array(std::size_t(count > 0 ? count : 1), sizeof(bit_state)));
    object->object.bit_states = states;
    // Entered once, when the states are made, so that the end of the process finds the object and
    // frees them.
    g_with_states.push_back(object);
  }
  return states;
}

std::vector<vhdl_symbol*> take_objects_with_states() {
  std::vector<vhdl_symbol*> objects;
  objects.swap(g_with_states);
  return objects;
}

bit_state* bit_state_of(vhdl_symbol* object, int32_t bit) {
  // States are stored from the low bound up: for an object of bits 4 to 7, bit 5 is index 1, and
  // bit 8 gives index 4, which is past 3 and reported.
  int32_t index = bit - object->object.low_bit;
  if (index < 0 || index > object->object.high_bit - object->object.low_bit)
    msg_internal_error("bit outside the object", nullptr);
  return bit_states_of(object, true) + index;
}

void split_name_bits(syntax_node* name) {
  vhdl_symbol* s = name->name.symbol;
  int32_t low = name->name.low_bit < 0 && s ? s->object.low_bit : name->name.low_bit;
  int32_t high = name->name.high_bit < 0 && s ? s->object.high_bit : name->name.high_bit;
  name->name.low_bit = name->name.high_bit = low;
  // What followed the name is attached behind the new bits: a name of bits 0 to 2 followed by X
  // becomes 0, 1, 2, X.
  syntax_node* rest = name->bits;
  syntax_node* last = name;
  for (int32_t bit = low + 1; bit <= high; ++bit) {
    syntax_node* copy = node_new_at(NK_STATE, name);
    copy->name = name->name;
    // The struct copy would leave two names pointing to the same literals; the first name alone
    // keeps them.
    copy->name.literals = nullptr;
    copy->name.low_bit = copy->name.high_bit = bit;
    last->bits = copy;
    last = copy;
  }
  last->bits = rest;
}
