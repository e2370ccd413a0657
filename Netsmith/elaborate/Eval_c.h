#pragma once
// Evaluation of expressions: main_eval runs the stages of static
// elaboration over a statement or expression list (the statement pass, then
// eval); eval turns expressions into chains of single-bit values (constant
// bits, bits of named objects and per-bit logic nodes), folding constants
// and simplifying as it goes. Analysis calls the same entry points for the
// values of static expressions.
//
// A value is a list of nodes linked through their bit-list word, least
// significant bit first: constants of up to 32 bits, names of the bits
// low..high of an object, empty values, and the per-bit nodes AND, OR,
// NAND, NOR, XOR, XNOR, NOT, ANDR and ORR (whose operands chain through
// the bit list of their first operand), TRISTATE and combinational values.
#include <cstdint>
#include <string>
#include <vector>

#include "vhdl/Clause_c.h"
#include "vhdl/Schema_c.h"

// Mode 99: the tree is evaluated in place (as mode 0); any other mode
// works on a copy and leaves the tree to its owner.
constexpr int32_t EVAL_IN_PLACE = 99;

// Evaluates a statement or expression list; returns the new list. With a
// nonzero mode an exit or next left pending by the statement pass is
// message 405.
syntax_node* main_eval(syntax_node* tree, int32_t mode);
// main_eval of an expression that must give a constant, a tristate constant
// or a range of two constants; anything else is an internal error. The
// expression stays with the caller unless mode is EVAL_IN_PLACE.
syntax_node* eval_static(syntax_node* expression, int32_t mode);
// The same on the inline-expanded copy; nil stays nil.
syntax_node* expand_eval_static(syntax_node* expression, int32_t mode);
// Evaluates a copy of the expression and returns whatever it gives (nil
// for nil), for callers that report a non-constant result themselves.
syntax_node* eval_static_value(syntax_node* expression, bool expanded);

// Evaluates every node of a list (consumed); returns the new list.
syntax_node* eval(syntax_node* list);
// Folds the operator node over its simple constant operands: the result
// is written into left, which is returned; node and right are freed.
syntax_node* Constant_prop(syntax_node* node, syntax_node* left, syntax_node* right, syntax_node* low);

// ---- Values as bit chains (each consumes the values it is given) ----
// One element per bit; nil is an internal error.
syntax_node* bitblast(syntax_node* value);
// A chain of plain constants packed into constants of up to 32 bits; any
// other chain comes back as it is.
syntax_node* bitpack(syntax_node* value);
// Bits of a value; whether every element is a plain constant; the last
// element and the element at which the count reaches n (any may be nil).
int32_t chain_bits(const syntax_node* value, bool* all_constant, int32_t n, const syntax_node** last,
                   const syntax_node** nth);
// The integer value of a chain of constants, bit i weighing 2^i.
int32_t chain_value(const syntax_node* bits);
syntax_node* invert_bit(syntax_node* bit);
syntax_node* invert_value(syntax_node* value);
// AND, OR, NAND, NOR, XOR or XNOR (the node's kind) bit by bit; the node
// is freed.
syntax_node* logic_bitwise(syntax_node* node, syntax_node* left, syntax_node* right);
// "<", "<=", ">", ">=" of two constant chains: a boolean constant.
syntax_node* compare_constants(syntax_node* node, syntax_node* left, syntax_node* right);
// ANDR or ORR (the node's kind) of a value; the node is freed.
syntax_node* reduce_value(syntax_node* node, syntax_node* value);
// Reverses the order of the groups of n + 1 bits.
syntax_node* reverse_groups(syntax_node* value, int32_t n);
// The actual padded with 0 bits or cut to the formal's length (the formal
// stays the caller's).
syntax_node* match_width(const syntax_node* formal, syntax_node* actual);
// The text of the first constant chain of a list, read 8 bits at a time
// from the low end (the low character is the last); "" without one.
std::string constant_to_string(const syntax_node* value);

// The value names a signal or a variable: no static value stands for it.
bool reads_objects(const syntax_node* value);

bool is_simple_constant(const syntax_node* node);
// A one-word constant; a special code is allowed.
bool is_single_constant(const syntax_node* node);
bool is_metalogic_constant(const syntax_node* node);
bool is_foldable_operator(vhdl_kind kind);
int32_t bit_mask(int32_t high_bit);
// base ** exponent, exact; beyond 64 bits it saturates.
int64_t int_power(int32_t base, int32_t exponent);

// Marks a comparison as a match and an index record's index values as
// one-hot codes.
constexpr int32_t MATCH_FLAG = 1004;

// Rewrites the tree in root bottom-up without recursion. slots(n, out)
// names the operand slots of n; enter(slot) may replace the node in it
// before its operands are walked (true: the replacement is walked in its
// turn); finish(n) gives the replacement of n, detached from its list. If
// a report ends the run, the tree stays whole in root for its owner.
template <class Slots, class Enter, class Finish>
void rewrite_bottom_up(syntax_node*& root, Slots slots, Enter enter, Finish finish) {
  struct frame {
    syntax_node** slot;
    bool expanded;
  };
  std::vector<frame> stack{{&root, false}};
  std::vector<syntax_node**> operands;
  while (!stack.empty()) {
    frame& f = stack.back();
    syntax_node* n = *f.slot;
    if (!n) {
      stack.pop_back();
      continue;
    }
    if (!f.expanded) {
      if (enter(f.slot)) continue;
      f.expanded = true;
      operands.clear();
      slots(*f.slot, operands);
      for (auto i = operands.rbegin(); i != operands.rend(); ++i) stack.push_back({*i, false});
      continue;
    }
    syntax_node** slot = f.slot;
    stack.pop_back();
    syntax_node* next = n->next;
    n->next = nullptr;
    syntax_node* r = nullptr;
    try {
      r = finish(n);
    } catch (...) {
      n->next = next;
      throw;
    }
    // A result that is a list keeps its elements before the node's followers.
    syntax_node** tail = &r->next;
    while (*tail) tail = &(*tail)->next;
    *tail = next;
    *slot = r;
  }
}
