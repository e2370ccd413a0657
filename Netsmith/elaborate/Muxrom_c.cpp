/*
 * Replaces if and case statements with calls that stand for multiplexers and ROMs, then turns
 * lookups in small constant tables into gates. lower_selections runs the two passes in that order:
 * recognise_selections walks the statements from the inside out and hands an if to recognise_mux
 * and a case to recognise_table, and lower_tables then searches the resulting tree for indexed
 * constants. A recogniser returns its node as it was when the pattern does not fit; otherwise it
 * moves or copies parts into a replacement and disposes of what is left over. Callers must
 * therefore go on with the returned pointer.
 */
#include "elaborate/Muxrom_c.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "elaborate/Alu_ops_c.h"
#include "elaborate/Eval_c.h"
#include "elaborate/Oppack_c.h"
#include "frame/MemManage.h"
#include "vhdl/Build_c.h"
#include "vhdl/Clause_c.h"
#include "vhdl/Decl_c.h"
#include "vhdl/Exprtype_c.h"
#include "vhdl/Front_state_h.h"
#include "vhdl/Predicate_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Width_c.h"

namespace {

// Serves both as the count of ROM models written and as the id of the latest one. It is raised
// before use, so ids start at 1, and nothing here resets it between trees.
int32_t g_tables;

// Gives 0 for a missing node or a node without a type, which the width checks of the recognisers
// turn into "leave the statement alone".
int32_t width_of(const syntax_node* x) {
  vhdl_symbol* t = x ? type_symbol(x) : nullptr;
  return t ? width_type(t) : 0;
}

// Compares the printed forms, so separate trees for the same target match. An expression that
// yields no text matches nothing, not even itself. Both texts belong to this function and must be
// released on every path.
bool same_text(const syntax_node* a, const syntax_node* b) {
  char* x = expr_text(a);
  char* y = expr_text(b);
  bool same = x && y && std::string(x) == y;
  mem_release(x);
  mem_release(y);
  return same;
}

syntax_node* last_of(syntax_node* list) {
  while (list && list->next) list = list->next;
  return list;
}

// The list without its last node, which is returned.
syntax_node* cut_last(syntax_node*& list) {
  // Walking the address of the link rather than the node lets a one-node list become empty through
  // the same code: the link cleared is then the caller's own head.
  syntax_node** link = &list;
  while (*link && (*link)->next) link = &(*link)->next;
  syntax_node* last = *link;
  *link = nullptr;
  return last;
}

// The objects that the statements assign (their targets' symbols).
void assigned(const syntax_node* list, std::set<const vhdl_symbol*>& out);
void assigned_in(const syntax_node* n, std::set<const vhdl_symbol*>& out) {
  if (n->kind == TK_ASSIGN) {
    // Strips indexes down to the object's name, so an assignment to one element counts as writing
    // the whole object. This is coarse, but it errs towards refusing a rewrite.
    const syntax_node* t = n->assign.target;
    while (t && (t->kind == NK_ARRAY_INDEX || t->kind == NK_1045)) t = t->index.prefix;
    if (t && t->kind == NK_STATE) out.insert(t->name.symbol);
    return;
  }
  // Other statements are searched through the child words of their layout, which finds assignments
  // nested in inner branches and loops.
  const node_layout* layout = node_layout_of(vhdl_kind(n->kind));
  if (!layout) return;
  for (int w = 0; w < NODE_KIND_WORDS; ++w)
    if (layout->words[w] == word_role::child) assigned(reinterpret_cast<const syntax_node*>(n->raw[w]), out);
}
void assigned(const syntax_node* list, std::set<const vhdl_symbol*>& out) {
  for (; list; list = list->next) assigned_in(list, out);
}

// Whether the expression reads one of the objects.
bool reads_any(const syntax_node* list, const std::set<const vhdl_symbol*>& objects) {
  // Covers the siblings, their bits chains and their operands. Names and constants end the
  // descent, and a call is searched through its arguments alone. Objects are matched by symbol, so
  // reading one element of a written array counts as a read.
  for (; list; list = list->next) {
    if (list->kind == NK_STATE && objects.count(list->name.symbol)) return true;
    if (reads_any(list->bits, objects)) return true;
    if (list->kind == NK_STATE || list->kind == NK_CONSTANT) continue;
    if (list->kind == NK_FCALL) {
      if (reads_any(list->call.arguments, objects)) return true;
      continue;
    }
    const node_layout* layout = node_layout_of(vhdl_kind(list->kind));
    if (!layout) continue;
    for (int w = 0; w < NODE_KIND_WORDS; ++w)
      if (layout->words[w] == word_role::child &&
          reads_any(reinterpret_cast<const syntax_node*>(list->raw[w]), objects))
        return true;
  }
  return false;
}

// A call of the unsigned package's function with the arguments.
syntax_node* package_call(const char* function, vhdl_symbol* result, std::vector<syntax_node*> arguments,
                          const syntax_node* at) {
  scope_table* scope = predefined_package(PKG_UNSIGNED);
  vhdl_symbol* f = scope ? symtab_lookup(scope, function, false) : nullptr;
  syntax_node* call = node_new_at(NK_FCALL, at);
  call->call.callee = f;
  call->call.w8.symbol = result;
  call->call.w9.value = 1;
  // The arguments are linked into the call's own list, so the call takes them over. Pass nodes
  // that belong to no other list, or copies.
  node_list_appender out(call->call.arguments);
  for (syntax_node* a : arguments) out.add(a);
  return call;
}

bool is_assignment(const syntax_node* s) { return s && s->kind == TK_ASSIGN && s->assign.target && s->assign.value; }

// The value's bits as a chain of single-bit elements, least significant
// first, cut or padded with 0 to the width; nil when it gives none.
std::vector<syntax_node*> value_bits(const syntax_node* value, int32_t width) {
  std::vector<syntax_node*> bits;
  syntax_node* v = eval_static_value(const_cast<syntax_node*>(value), false);
  if (!v) return bits;
  // Takes the value apart into single-bit nodes and detaches each from the chain. For example, the
  // value 5 at width 4 gives 1, 0, 1, 0, and at width 2 it gives 1, 0 while the third bit is
  // disposed of.
  v = bitblast(v);
  while (v) {
    syntax_node* rest = v->bits;
    v->bits = nullptr;
    if (int32_t(bits.size()) < width) bits.push_back(v);
    else node_dispose(v);
    v = rest;
  }
  while (int32_t(bits.size()) < width) bits.push_back(bit_constant(0, value));
  return bits;
}

syntax_node* chain(const std::vector<syntax_node*>& bits) {
  // Writing the bound as k + 1 < size keeps an empty vector from wrapping the unsigned size below
  // zero. The last node's bits link is left as it is, which is nil for nodes from value_bits.
  for (std::size_t k = 0; k + 1 < bits.size(); ++k) bits[k]->bits = bits[k + 1];
  return bits.empty() ? nullptr : bits[0];
}

// The selector values a choice covers, or false for a choice that cannot
// be read (others, a value that is not static).
bool choice_values(const syntax_node* choice, int64_t limit, std::vector<int64_t>& out) {
  auto value_of = [](const syntax_node* x, int64_t& v) {
    if (!x || !is_static_expr_quiet(x)) return false;
    syntax_node* c = eval_static_value(const_cast<syntax_node*>(x), false);
    bool ok = c && c->kind == NK_CONSTANT && !c->bits && !c->constant.special;
    if (ok) v = c->constant.value;
    node_release(c);
    return ok;
  };
  int64_t lo = 0, hi = 0;
  if (choice->kind == NK_OTHERS) return false;
  if (choice->kind == NK_RANGE) {
    if (!value_of(choice->range.left, lo) || !value_of(choice->range.right, hi)) return false;
    if (lo > hi) std::swap(lo, hi);
  } else if (choice->kind == TK_GE) {
    // A "from here upwards" choice: with a limit of 8 and a bound of 5 it covers 5, 6 and 7.
    const syntax_node* bound = choice->op.right ? choice->op.right : choice->op.left;
    if (!value_of(bound, lo)) return false;
    hi = limit - 1;
  } else {
    if (!value_of(choice, lo)) return false;
    hi = lo;
  }
  // Values outside the selector's range are dropped, not treated as errors, so the caller can
  // index its entries directly. A range written 6 downto 3 has been swapped by now and gives 3, 4,
  // 5, 6.
  for (int64_t v = std::max<int64_t>(lo, 0); v <= hi && v < limit; ++v) out.push_back(v);
  return true;
}

// A bit of a name: its net bit at the position (least significant first).
syntax_node* name_bit(const syntax_node* name, int32_t position) {
  syntax_node* b = node_dup_one(name);
  // A negative low bit means the name selects no bits, so counting starts at the object's own low
  // bit. If that is 10, position 3 becomes net bit 13.
  int32_t low = name->name.low_bit;
  if (low < 0) low = name->name.symbol ? name->name.symbol->object.low_bit : 0;
  b->name.low_bit = b->name.high_bit = low + position;
  return b;
}

}  // namespace

int32_t rom_table_count() { return g_tables; }

syntax_node* recognise_mux(syntax_node* n) {
  if (!mux_inference() || !n || n->kind != NK_IF || !n->if_statement.w5) return n;
  syntax_node* then_last = last_of(n->if_statement.w6);
  syntax_node* else_last = last_of(n->if_statement.w7);
  if (!is_assignment(then_last) || !is_assignment(else_last)) return n;
  bool single = !n->if_statement.w6->next && !n->if_statement.w7->next;
  // With nothing else in the branches and equal values on both sides there is nothing to select,
  // so no multiplexer is made.
  if (single && same_text(then_last->assign.value, else_last->assign.value)) return n;
  int32_t width = width_of(then_last->assign.target);
  // Targets of one or two bits, and those of unknown width, stay as an if.
  if (width < 3) return n;
  // Both branches must assign the same target, and what stays in the
  // branches must not change what the selection reads.
  if (!same_text(then_last->assign.target, else_last->assign.target)) return n;
  // Collects what the statements before the two final assignments write. Those statements stay in
  // the if, which will run before the new assignment, so the condition, values and target would be
  // read after them. With "if s then s := '0'; y := a;", the multiplexer would see the changed s,
  // hence the refusal below.
  std::set<const vhdl_symbol*> written;
  for (syntax_node* branch : {n->if_statement.w6, n->if_statement.w7})
    for (syntax_node* s = branch; s && s->next; s = s->next) assigned_in(s, written);
  if (reads_any(n->if_statement.w5, written) || reads_any(then_last->assign.value, written) ||
      reads_any(else_last->assign.value, written) || reads_any(then_last->assign.target, written))
    return n;
  syntax_node* then_assignment = cut_last(n->if_statement.w6);
  syntax_node* else_assignment = cut_last(n->if_statement.w7);
  vhdl_symbol* type = type_symbol(then_assignment->assign.target);
  // The two values move into the call, while the condition is copied because the if may live on
  // with its remaining statements. The then assignment is reused to carry the call.
  syntax_node* call = package_call(
      "mux", type,
      {int_constant(width - 1, n), then_assignment->assign.value, else_assignment->assign.value,
       node_dup(n->if_statement.w5)},
      then_assignment);
  then_assignment->assign.value = call;
  // The value now belongs to the call, so it must be detached before the emptied else assignment
  // is released.
  else_assignment->assign.value = nullptr;
  node_release(else_assignment);
  // The branches' other statements stay under the condition, before it.
  syntax_node* next = n->next;
  n->next = nullptr;
  syntax_node* head = n;
  if (!n->if_statement.w6 && !n->if_statement.w7) {
    node_dispose(n);
    head = nullptr;
  }
  // The new assignment goes directly in front of what followed the if. When the if survives, it is
  // returned as the head with the assignment behind it, so the result can be the same pointer with
  // a different next.
  then_assignment->next = next;
  return head ? (head->next = then_assignment, head) : then_assignment;
}

syntax_node* recognise_table(syntax_node* n) {
  if (!n || n->kind != NK_CASE || !n->case_statement.w5) return n;
  const syntax_node* selector = n->case_statement.w5;
  int32_t w = width_of(selector);
  // Wider selectors would need tables of more than 2^16 words.
  if (w <= 0 || w > 16) return n;
  int64_t size = int64_t(1) << w;
  // The assignment of each selector value.
  std::vector<const syntax_node*> entries(std::size_t(size), nullptr);
  const syntax_node* target = nullptr;
  for (const syntax_node* alt = n->case_statement.w6; alt; alt = alt->next) {
    if (alt->kind != NK_WHEN) return n;
    const syntax_node* s = alt->when.statements;
    // An alternative must hold exactly one assignment, and all alternatives must share one target;
    // otherwise the case is kept.
    if (!is_assignment(s) || s->next) return n;
    if (!target) target = s->assign.target;
    else if (!same_text(target, s->assign.target)) return n;
    for (const syntax_node* c = alt->when.choices; c; c = c->next) {
      std::vector<int64_t> values;
      syntax_node* one = node_dup_one(c);
      bool ok = choice_values(one, size, values);
      node_release(one);
      if (!ok) return n;
      // The first alternative to claim a value keeps it; later duplicates are ignored.
      for (int64_t v : values)
        if (!entries[std::size_t(v)]) entries[std::size_t(v)] = s;
    }
  }
  if (!target) return n;
  for (const syntax_node* e : entries)
    if (!e) return n;  // a selector value without an entry
  int32_t b = width_of(target);
  if (b <= 0) return n;
  bool all_static = true;
  for (const syntax_node* e : entries) all_static = all_static && is_static_expr_quiet(e->assign.value);
  syntax_node* replacement = nullptr;
  if (all_static) {
    // Small tables stay as a case. A 3-bit selector with a 1-bit target needs 8 bits and is kept,
    // while a 2-bit selector with a 4-bit target needs 16 and becomes a ROM.
    if (int64_t(b) * size <= 15) return n;
    // The table's words, one assignment per address.
    syntax_node* words = nullptr;
    node_list_appender out(words);
    // The words are written in address order because entries is indexed by selector value. Values
    // that share an alternative still get a word each.
    for (const syntax_node* e : entries) {
      syntax_node* word = node_new_at(TK_ASSIGN, e);
      word->assign.value = chain(value_bits(e->assign.value, b));
      out.add(word);
    }
    int32_t id = ++g_tables;
    write_rom_model(words, w - 1, b - 1, id);
    node_dispose(words);
    // The id ties this call to the model just written. The two numbers before it are the highest
    // data and address bit, for example 3 and 1 for four words of 4 bits.
    syntax_node* call = package_call(
        "rom", type_symbol(target),
        {int_constant(b - 1, n), int_constant(w - 1, n), int_constant(id, n), node_dup(selector)}, n);
    replacement = build_assignment(node_dup(target), call);
  } else {
    // One wide multiplexer per target bit over that bit of every value.
    if (target->kind != NK_STATE || target->bits) return n;
    std::vector<std::vector<syntax_node*>> values;
    // Bits are made afresh for each selector value, even where several share a statement, because
    // a node can sit in one chain only.
    for (const syntax_node* e : entries) values.push_back(value_bits(e->assign.value, b));
    node_list_appender out(replacement);
    for (int32_t i = 0; i < b; ++i) {
      // Gathers bit i of every value, with selector value 0 first. A 2-bit selector and a 3-bit
      // target thus give three calls with four data bits each.
      std::vector<syntax_node*> data;
      for (auto& v : values) data.push_back(v[std::size_t(i)]);
      syntax_node* call = package_call("muw", vhdl_state().bit_type,
                                       {int_constant(int32_t(size - 1), n), int_constant(w - 1, n), chain(data),
                                        node_dup(selector)},
                                       n);
      out.add(build_assignment(name_bit(target, i), call));
    }
  }
  // The target, selector and entries all point into the case, so it is disposed of only after the
  // replacement has been built from copies.
  last_of(replacement)->next = n->next;
  n->next = nullptr;
  node_dispose(n);
  return replacement;
}

// Inner statements are rewritten first, so an inner if that collapses to one assignment can let
// the enclosing if become a multiplexer too. The calls flag is only ever set, so the caller must
// clear it beforehand.
syntax_node* recognise_selections(syntax_node* statements, bool* calls) {
  for (syntax_node** link = &statements; *link;) {
    syntax_node* s = *link;
    if (s->kind == NK_IF) {
      s->if_statement.w6 = recognise_selections(s->if_statement.w6, calls);
      s->if_statement.w7 = recognise_selections(s->if_statement.w7, calls);
    } else if (s->kind == NK_CASE) {
      for (syntax_node* alt = s->case_statement.w6; alt; alt = alt->next)
        if (alt->kind == NK_WHEN) alt->when.statements = recognise_selections(alt->when.statements, calls);
    } else if (s->kind == NK_FOR_LOOP || s->kind == NK_WHILE_LOOP || s->kind == NK_PLAIN_LOOP) {
      s->loop.body = recognise_selections(s->loop.body, calls);
    }
    syntax_node* after = s->next;
    syntax_node* r = s->kind == NK_IF ? recognise_mux(s) : s->kind == NK_CASE ? recognise_table(s) : s;
    // Comparing the pointer alone would miss an if that was kept but had a multiplexer assignment
    // placed behind it. Skipping to the saved successor keeps the new nodes from being visited
    // again.
    if (r != s || r->next != after) {
      if (calls) *calls = true;
      *link = r;
      while (*link != after) link = &(*link)->next;  // past what replaced it
      continue;
    }
    link = &s->next;
  }
  return statements;
}

// Bit i of the table is the result for index i, where i is twice the high bit plus the low bit.
// The operands are copied, so the caller keeps its own.
syntax_node* constant_table_gate(uint32_t table, int32_t index_bits, const syntax_node* low, const syntax_node* high) {
  auto gate = [&](vhdl_kind k) {
    syntax_node* g = node_new_at(k, low);
    g->op.left = node_dup_one(high);
    g->op.right = node_dup_one(low);
    return g;
  };
  auto invert = [](syntax_node* x) {
    syntax_node* g = node_new_at(NK_NOT, x);
    g->unary.operand = x;
    return g;
  };
  if (index_bits == 1 && low && !high) {
    // One-bit results are all built from inverters: a constant comes out as the inverse of its
    // opposite, and a plain pass-through as two inverters in a row.
    switch (table & 3) {
      case 0: return invert(bit_constant(1, low));
      case 1: return invert(node_dup_one(low));
      case 2: return invert(invert(node_dup_one(low)));
      default: return invert(bit_constant(0, low));
    }
  }
  if (index_bits != 2 || !low || !high) return nullptr;
  // For example, 0x8 is set only for index 3, where both bits are 1, which is an AND; 0x6 is set
  // for 1 and 2, an XOR. Tables outside these six, such as those that depend on one input, give
  // nil and the lookup stays.
  switch (table & 15) {
    case 0x1: return gate(NK_NOR);
    case 0x6: return gate(NK_XOR);
    case 0x7: return gate(NK_NAND);
    case 0x8: return gate(NK_AND);
    case 0x9: return gate(NK_XNOR);
    case 0xE: return gate(NK_OR);
    default: return nullptr;
  }
}

namespace {

// Whether the type's values 0 to 2^bits - 1 are coded as their binary
// numbers in `bits` bits: an integer range, or an enumeration of that many
// literals without an encoding of its own.
bool binary_type(const vhdl_symbol* t, int32_t bits) {
  if (!t || width_type(const_cast<vhdl_symbol*>(t)) != bits) return false;
  if (t->scalar.type_class == TC_ENUMERATED) {
    if (enum_encoding_of(t) || enum_encoding_of(type_base(const_cast<vhdl_symbol*>(t)))) return false;
  } else if (t->scalar.type_class != TC_INTEGER) {
    return false;
  }
  // The direction of the range does not matter, but it must be full: for two bits 0 to 3 passes
  // and 0 to 2 does not.
  int32_t lo = std::min(t->scalar.left, t->scalar.right), hi = std::max(t->scalar.left, t->scalar.right);
  return lo == 0 && hi == (1 << bits) - 1;
}

// Whether the index is a signal or variable of such a type (loop and
// generate parameters and generics become constants later), or for one
// bit any expression of such a type that reads signals.
bool binary_index(const syntax_node* index, int32_t bits) {
  if (!index || index->bits) return false;
  if (!binary_type(type_symbol(index), bits)) return false;
  if (index->kind != NK_STATE) return bits == 1 && !is_static_expr_quiet(index);
  // A name that already selects bits is refused.
  if (index->name.high_bit >= 0) return false;
  const vhdl_symbol* s = index->name.symbol;
  return s && (s->kind == SK_SIGNAL || s->kind == SK_VARIABLE);
}

// The gate of a constant table indexed by a signal, or nil. The table is
// what the prefix gives for each constant index.
syntax_node* table_gate(const syntax_node* n) {
  const syntax_node* prefix = n->index.prefix;
  const syntax_node* index = n->index.left;
  if (n->index.right || !prefix || !is_static_expr_quiet(prefix) || is_static_expr_quiet(index)) return nullptr;
  int32_t bits = binary_index(index, 1) ? 1 : binary_index(index, 2) ? 2 : 0;
  // The prefix must have one bit per index value, so two bits for a 1-bit index and four for a
  // 2-bit one.
  if (!bits || width_of(prefix) != (1 << bits)) return nullptr;
  uint32_t table = 0;
  for (int32_t i = 0; i < (1 << bits); ++i) {
    // Evaluates a copy of the lookup with the index replaced by the constant i, which leaves array
    // bounds and direction to the evaluator. Results 0, 1, 1, 0 for i from 0 to 3 build the table
    // 0x6. One result that is not a plain bit gives up the whole lookup.
    syntax_node* probe = node_dup_one(n);
    node_release(probe->index.left);
    probe->index.left = int_constant(i, index);
    probe->index.left->constant.type = const_cast<vhdl_symbol*>(type_symbol(index));
    syntax_node* v = eval_static_value(probe, false);
    node_release(probe);
    bool bit = v && v->kind == NK_CONSTANT && !v->bits && !v->constant.special;
    int32_t value = bit ? v->constant.value : 0;
    node_release(v);
    if (!bit) return nullptr;
    table |= uint32_t(value & 1) << i;
  }
  syntax_node* low = index->kind == NK_STATE ? name_bit(index, 0) : node_dup_one(index);
  syntax_node* high = bits == 2 ? name_bit(index, 1) : nullptr;
  syntax_node* gate = constant_table_gate(table, bits, low, high);
  node_release(low);
  node_release(high);
  return gate;
}

// Without recursion: long operand chains cost no stack.
void lower_tables(syntax_node*& head) {
  std::vector<syntax_node**> stack;
  // Pushes the addresses of the links, so that a node can be replaced in place. Siblings are
  // popped last to first, which matters: when a node is disposed of, the slot in its own next
  // field has already been handled, and no pointer into it remains on the stack.
  auto push_list = [&stack](syntax_node** l) {
    for (syntax_node** s = l; *s; s = &(*s)->next) stack.push_back(s);
  };
  push_list(&head);
  while (!stack.empty()) {
    syntax_node** slot = stack.back();
    stack.pop_back();
    syntax_node* n = *slot;
    if (n->kind == NK_ARRAY_INDEX)
      if (syntax_node* gate = table_gate(n)) {
        gate->next = n->next;
        gate->bits = n->bits;
        // The gate has taken over both links, so they are cleared to keep the disposal away from
        // the rest of the list.
        n->next = n->bits = nullptr;
        node_dispose(n);
        *slot = gate;
        continue;
      }
    if (n->bits) push_list(&n->bits);
    if (n->kind == NK_STATE || n->kind == NK_CONSTANT || n->kind == SK_TYPE) continue;
    if (n->kind == NK_FCALL) {
      push_list(&n->call.arguments);
      continue;
    }
    const node_layout* layout = node_layout_of(vhdl_kind(n->kind));
    if (!layout) continue;
    for (int w = 0; w < NODE_KIND_WORDS; ++w)
      if (layout->words[w] == word_role::child) push_list(reinterpret_cast<syntax_node**>(&n->raw[w]));
  }
}

}  // namespace

syntax_node* lower_selections(syntax_node* tree, bool* calls) {
  // Selections go first, so that the lookups inside the calls they create are also offered to the
  // gate pass.
  tree = recognise_selections(tree, calls);
  if (tree) lower_tables(tree);
  return tree;
}
