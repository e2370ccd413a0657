/*
 * Turns the statements of one process into versioned single-bit assignments and drives the steps
 * around that. process_to_blif runs the chain in a fixed order: loop exits, the block tree from
 * premult, versioning by subst_version, register inference, feedback, clean-up, counters and text.
 * The steps share the branch blocks hung on each if and the per-bit state of each object, whose
 * version chain has the newest version at its head. Versioning needs the blocks premult stored,
 * and later steps follow a version to its defining statement, so both stay alive until
 * free_process_state.
 */
#include "elaborate/mult_c.h"

#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "elaborate/Clean_c.h"
#include "elaborate/Eval_c.h"
#include "elaborate/Lifify_c.h"
#include "elaborate/infer_c.h"
#include "elaborate/leave_c.h"
#include "elaborate/prem_c.h"
#include "elaborate/regs_c.h"
#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace {

using bit_key = std::pair<vhdl_symbol*, int32_t>;

// Bits assigned in one branch, in order.
struct assigned_bits {
  // The order of first assignment is kept beside the set because the set sorts by symbol address,
  // which would let the order of the merges change from run to run.
  std::vector<bit_key> order;
  std::set<bit_key> seen;
  void add(const bit_key& k) {
    if (seen.insert(k).second) order.push_back(k);
  }
};

bit_state* state_of(vhdl_symbol* s, int32_t bit) { return bit_state_of(s, bit); }

// Taking the list of objects empties it, so a second call finds nothing left to free. Afterwards
// no name may be followed to its version any more, since the records and blocks are gone.
void free_process_state() {
  for (vhdl_symbol* s : take_objects_with_states()) free_bit_lists(s);
  free_branch_blocks();
}

bool is_expression_child(const node_layout* layout, int w) { return layout && layout->words[w] == word_role::child; }

// Gives each variable name in the expression the version that reaches it in the block. Must run
// before the targets of the same statement are recorded, or a read would find the value being
// assigned.
void version_reads(syntax_node* e, branch_block* block) {
  std::vector<syntax_node*> work{e};
  while (!work.empty()) {
    syntax_node* n = work.back();
    work.pop_back();
    if (!n) continue;
    if (n->kind == NK_STATE) {
      vhdl_symbol* s = n->name.symbol;
      // Each bit can have its own version, so a wider name is split first. A name of bits 0 to 3
      // keeps bit 0 itself, and the three new names behind it are reached through the bit list
      // pushed next.
      if (s && (n->name.low_bit != n->name.high_bit || n->name.low_bit < 0)) split_name_bits(n);
      if (n->bits) work.push_back(n->bits);
      // premult cleared the version of the names it walked, so one that is already set here means
      // that the node was visited before.
      if (n->name.version.pointer) msg_internal_error("rev assigned twice", n);
      if (!s) msg_internal_error("mult, illegal state", n);
      if (s->kind == SK_SIGNAL) continue;  // a signal reads its value at the start of the process
      if (s->kind != SK_VARIABLE) msg_internal_error("mult, illegal state", n);
      bit_state* b = state_of(s, n->name.low_bit);
      n->name.version.pointer = find_reference(s, n->name.low_bit, block);
      if (b->last_reference == n) b->last_reference = nullptr;
      continue;
    }
    if (n->bits) work.push_back(n->bits);
    if (n->kind == NK_CONSTANT || n->kind == NK_TRISTATE) continue;
    // The layout tells which words hold operands; the other words may hold something else and must
    // not be cast to a node.
    const node_layout* layout = node_layout_of(n->kind);
    for (int w = 0; w < NODE_KIND_WORDS; ++w)
      if (is_expression_child(layout, w) && n->raw[w]) work.push_back(reinterpret_cast<syntax_node*>(n->raw[w]));
  }
}

void set_pending(pending_list& pending, vhdl_symbol* s, int32_t bit, version_record* v) {
  for (pending_entry& p : pending)
    if (p.symbol == s && p.bit == bit) {
      p.version = v;
      return;
    }
  // The link stays null because a later push_back can move the entries. resolve_assignments links
  // them once its list has its final size.
  pending.push_back({nullptr, s, bit, v, 0, 0});
}

// Emptying the slot moves the ownership to the caller, so disposing the parent later does not free
// the node a second time.
syntax_node* take(syntax_node*& slot) {
  syntax_node* n = slot;
  slot = nullptr;
  return n;
}

// The links are cut so that each bit can be placed in its own assignment, or freed, without
// dragging the bits behind it along.
std::vector<syntax_node*> unchain_bits(syntax_node* chain) {
  std::vector<syntax_node*> bits;
  while (chain) {
    syntax_node* rest = chain->bits;
    chain->bits = nullptr;
    bits.push_back(chain);
    chain = rest;
  }
  return bits;
}

syntax_node* versioned_name(vhdl_symbol* s, int32_t bit, version_record* v, const syntax_node* at) {
  syntax_node* n = node_new_at(NK_STATE, at);
  n->name.symbol = s;
  n->name.low_bit = n->name.high_bit = bit;
  n->name.version.pointer = v;
  return n;
}

syntax_node* gate(vhdl_kind kind, syntax_node* left, syntax_node* right, const syntax_node* at) {
  syntax_node* n = node_new_at(kind, at);
  n->op.left = left;
  n->op.right = right;
  return n;
}

syntax_node* subst_list(syntax_node* list, branch_block* block, bool top, pending_list& pending,
                        assigned_bits& assigned);

// Pushes a new version at the head of the bit's chain, so find_reference meets the latest one
// first, and notes the bit for the merge of the enclosing if. A target that already carries a
// version keeps it.
void record_assignment(syntax_node* a, branch_block* block, bool top, pending_list& pending,
                       assigned_bits& assigned) {
  syntax_node* t = a->assign.target;
  vhdl_symbol* s = t->name.symbol;
  bit_state* b = state_of(s, t->name.low_bit);
  if (!t->name.version.pointer) {
    version_record* v = new_version(static_cast<version_record*>(b->versions), block, a);
    b->versions = v;
    t->name.version.pointer = v;
  }
  bit_state_set_assigned(b);
  assigned.add({s, t->name.low_bit});
  // The branches of an if are walked with top set too, so their entries land here first. The merge
  // of the if is recorded after them and replaces the entry of the same bit.
  if (top && !is_cond_name(s))
    set_pending(pending, s, t->name.low_bit, static_cast<version_record*>(t->name.version.pointer));
}

syntax_node* split_assignment(syntax_node* s, branch_block* block, bool top, pending_list& pending,
                              assigned_bits& assigned) {
  std::vector<syntax_node*> values =
      s->assign.value ? unchain_bits(bitblast(take(s->assign.value))) : std::vector<syntax_node*>{};
  // The reads get their versions before any target is recorded, so in x := not x the right side
  // names the version of x from before this statement.
  for (syntax_node* v : values) version_reads(v, block);
  syntax_node* target = take(s->assign.target);
  if (target && target->kind == NK_STATE) split_name_bits(target);
  std::vector<syntax_node*> targets = unchain_bits(target);
  syntax_node* result = nullptr;
  node_list_appender out(result);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    syntax_node* t = targets[i];
    // Missing value bits become 0: four targets with two values get values[0] and values[1], then
    // the constant twice.
    syntax_node* v = i < values.size() ? values[i] : bit_constant(0, s);
    // The slot is emptied so that the error path below, which releases what is left in values,
    // does not free this bit twice.
    if (i < values.size()) values[i] = nullptr;
    if (t->kind != NK_STATE) {
      for (std::size_t j = i; j < targets.size(); ++j) node_dispose(targets[j]);
      for (syntax_node* rest : values) node_release(rest);
      node_dispose(v);
      node_dispose(result);
      msg_internal_error("Assignment to CONSTANT", s);
    }
    syntax_node* a = node_new_at(TK_ASSIGN, s);
    a->assign.target = t;
    a->assign.value = v;
    record_assignment(a, block, top, pending, assigned);
    out.add(a);
  }
  for (std::size_t i = targets.size(); i < values.size(); ++i) node_release(values[i]);
  // Target and value were taken out above, so this frees the emptied statement and not the bits
  // now held by the new assignments.
  node_dispose(s);
  return result;
}

// The merges of one if: (v_then AND c) OR (v_else AND NOT c) per bit
// assigned in either branch, each a new version in the block of the if.
void merge_branches(syntax_node* s, branch_block* block, bool top, pending_list& pending, assigned_bits& assigned,
                    const assigned_bits& then_bits, const assigned_bits& else_bits) {
  auto* then_block = static_cast<branch_block*>(s->if_statement.w9.pointer);
  auto* else_block = static_cast<branch_block*>(s->if_statement.w10.pointer);
  // Bits of the then branch come first, followed by those assigned in the else branch alone, so a
  // bit assigned in both gets one merge.
  std::vector<bit_key> keys = then_bits.order;
  for (const bit_key& k : else_bits.order)
    if (!then_bits.seen.count(k)) keys.push_back(k);
  const syntax_node* c = s->if_statement.w5;
  for (const bit_key& k : keys) {
    if (is_cond_name(k.first)) continue;  // read only where it was made
    // A branch that did not assign the bit finds the version from before the if, or nil when there
    // is none. With "if c then q := d" and no earlier q, vt is the version of q := d and ve is
    // nil; the nil read stands for the old value of q, and register inference looks for it.
    version_record* vt = find_reference(k.first, k.second, then_block);
    version_record* ve = find_reference(k.first, k.second, else_block);
    syntax_node* then_side = gate(NK_AND, versioned_name(k.first, k.second, vt, s), node_dup(c), s);
    syntax_node* not_c = node_new_at(NK_NOT, s);
    not_c->unary.operand = node_dup(c);
    syntax_node* else_side = gate(NK_AND, versioned_name(k.first, k.second, ve, s), not_c, s);
    syntax_node* merge = node_new_at(TK_ASSIGN, s);
    merge->assign.target = versioned_name(k.first, k.second, nullptr, s);
    merge->assign.value = gate(NK_OR, then_side, else_side, s);
    // match_selection accepts no assignment without this mark.
    merge->assign.w9.high = 1;  // a merge of two branches
    record_assignment(merge, block, top, pending, assigned);
    merge->next = s->if_statement.w8;  // newest first
    s->if_statement.w8 = merge;
  }
}

syntax_node* subst_list(syntax_node* list, branch_block* block, bool top, pending_list& pending,
                        assigned_bits& assigned) {
  syntax_node* result = nullptr;
  node_list_appender out(result);
  try {
    while (list) {
      syntax_node* s = list;
      // The statement is cut from the list first, because a split assignment comes back as several
      // statements and the appender links them anew.
      list = s->next;
      s->next = nullptr;
      switch (s->kind) {
        case TK_ASSIGN:
          s = split_assignment(s, block, top, pending, assigned);
          break;
        case NK_IF: {
          // The condition is versioned before the branches are walked, so it reads the values from
          // before the if.
          version_reads(s->if_statement.w5, block);
          assigned_bits then_bits, else_bits;
          s->if_statement.w6 = subst_list(take(s->if_statement.w6),
                                          static_cast<branch_block*>(s->if_statement.w9.pointer), true, pending,
                                          then_bits);
          s->if_statement.w7 = subst_list(take(s->if_statement.w7),
                                          static_cast<branch_block*>(s->if_statement.w10.pointer), true, pending,
                                          else_bits);
          // The branches collected their bits in lists of their own. The merges add them to the
          // list of this level, which is how a bit assigned in a nested if reaches the merge of
          // the outer one.
          merge_branches(s, block, top, pending, assigned, then_bits, else_bits);
          break;
        }
        case NK_1081:
          // Each bit element assigns a bit of a formal's copy: the operands
          // read their values here, the results are driven by the instance.
          for (syntax_node* list : {s->w1081.w5, s->w1081.w6, s->w1081.w7, s->w1081.w9, s->w1081.w8})
            for (syntax_node* e = list; e; e = e->next) {
              if (e->assign.value) version_reads(e->assign.value, block);
              if (!e->assign.target || e->assign.target->kind != NK_STATE)
                msg_internal_error("Assignment to CONSTANT", e);
              record_assignment(e, block, top, pending, assigned);
            }
          break;
        case NK_ASSERTION: case NK_DECLARATION: case NK_EMPTY_VALUE: break;  // a procedure call's place
        default:
          node_dispose(s);
          msg_internal_error("bad type in subst_version", nullptr);
      }
      out.add(s);
    }
  } catch (...) {
    node_dispose(list);
    node_dispose(result);
    throw;
  }
  return result;
}

}  // namespace

bool is_cond_name(const vhdl_symbol* object) {
  return object && object->name && std::strncmp(hier_local_name(object->name), "$$COND", 6) == 0;
}

version_record* new_version(version_record* previous, branch_block* block, syntax_node* statement) {
  auto* v = static_cast<version_record*>(mem_alloc_array(1, sizeof(version_record)));
  v->block = block;
  v->previous = previous;
  v->statement = statement;
  // Versions are numbered from 1 within each block. If the chain holds version 1 of the root and
  // then one of a branch, the next root version passes over the branch and gets 2.
  v->number = 1;
  for (version_record* p = previous; p; p = p->previous)
    if (p->block == block) {
      v->number = p->number + 1;
      break;
    }
  return v;
}

version_record* find_reference(vhdl_symbol* object, int32_t bit, branch_block* block) {
  if (!bit_states_of(object, false)) msg_internal_error("find_reference", nullptr);
  if (!block) msg_internal_error("find_reference, NULL block", nullptr);
  bit_state* b = state_of(object, bit);
  auto* newest = static_cast<version_record*>(b->versions);
  // A "$$COND" name gets its newest version without a block test.
  if (is_cond_name(object)) return newest;
  for (version_record* v = newest; v; v = v->previous) {
    // Climbs from the reading block to the depth of the version's block; the version counts if
    // that is the same block. For a read at depth 2 inside a then branch, a version of the sibling
    // else at depth 1 meets the then block and is passed over, while one of the root at depth 0
    // matches.
    branch_block* search = block;
    while (search && search->depth > v->block->depth) search = search->parent;
    if (search == v->block) return v;
  }
  bit_state_set_read_first(b);
  return nullptr;
}

void free_bit_lists(vhdl_symbol* object) {
  auto* states = static_cast<bit_state*>(object->object.bit_states);
  if (!states) return;
  int32_t count = object->object.high_bit - object->object.low_bit + 1;
  // An object with an empty range still has one state, the same minimum bit_states_of allocates.
  for (int32_t i = 0; i < (count > 0 ? count : 1); ++i) {
    for (auto* v = static_cast<version_record*>(states[i].versions); v;) {
      version_record* older = v->previous;
      mem_release(v);
      v = older;
    }
  }
  mem_release(states);
  // With the pointer cleared, the next process that uses the object gets new states instead of the
  // freed ones.
  object->object.bit_states = nullptr;
}

syntax_node* subst_version(syntax_node* statements, branch_block* block, bool top, pending_list& pending) {
  assigned_bits assigned;
  return subst_list(statements, block, top, pending, assigned);
}

syntax_node* resolve_assignments(syntax_node* statements) {
  branch_block* root = premult(statements, nullptr);
  pending_list pending;
  statements = subst_version(statements, root, true, pending);
  statements = infer_registers(statements);
  // Objects the elaboration made for itself ("$" after the last "/") leave nothing.
  std::vector<pending_entry> kept;
  for (const pending_entry& p : pending) {
    const char* local = p.symbol->name ? std::strrchr(p.symbol->name, '/') : nullptr;
    local = local ? local + 1 : p.symbol->name;
    if (local && local[0] == '$') continue;
    kept.push_back(p);
  }
  // Linked only now that kept no longer grows; the last entry keeps its null link.
  for (std::size_t i = 0; i + 1 < kept.size(); ++i) kept[i].next = &kept[i + 1];
  // Runs after register inference, which recognizes a held value by its missing version. This step
  // fills in such versions and would hide the feedback if it came first.
  regs_feedback(statements, kept.empty() ? nullptr : &kept[0]);
  for (const pending_entry& p : kept)
    if (p.version) p.version->reaches_end = true;
  return statements;
}

virtual_file_type* process_to_blif(syntax_node* statements, const syntax_node* process, const syntax_node* sensitivity,
                                   bool combinational, char** structure) {
  *structure = nullptr;
  virtual_file_type* text = nullptr;
  try {
    if (syntax_node* exits = leave_loops(nullptr, &statements)) {
      // The position is copied out because the node it comes from is freed before the report.
      source_position at = *exits;
      node_dispose(exits);
      msg_error(0, 405, &at);
    }
    statements = resolve_assignments(statements);
    statements = clean_statements(statements);
    infer_counters(statements);
    text = lifify(statements, process, sensitivity, combinational, structure);
  } catch (...) {
    // The statements are the node store's now: what a report left behind
    // is freed with the front end's state.
    free_process_state();
    throw;
  }
  node_dispose(statements);
  free_process_state();
  return text;
}
