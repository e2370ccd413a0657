// The per-process chain at unit level: versions of assignments and reads,
// the merge of an if, reads before any assignment, and the folding of
// constant operator instances.
#include <string>
#include <vector>

#include "elaborate/Clean_c.h"
#include "elaborate/mult_c.h"
#include "elaborate/prem_c.h"
#include "elaborate/regs_c.h"
#include "frame/MemManage.h"
#include "mini_standard.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"

namespace {

// Builds small syntax trees by hand, runs them through the assignment chain and inspects the nodes
// that come back. Tests call either resolve_assignments, for the whole chain, or versioned, which
// stops before register inference. The results are then collected with assignments_to and compared
// through the version records their names point to. The chain keeps state on the symbols and in
// branch blocks, which TearDown releases after each test.
class ProcessChain : public ministd::Standard {
 protected:
  // The bit lists hang on the symbols, so they are freed while the symbols can still be used; the
  // base class's own teardown comes last.
  void TearDown() override {
    for (vhdl_symbol* s : take_objects_with_states()) free_bit_lists(s);
    free_branch_blocks();
    ministd::Standard::TearDown();
  }
  // Bits are numbered from 0, so a width of 3 gives the range 0 to 2. The type is bit_ whatever
  // the width.
  vhdl_symbol* bit_object(const char* n, vhdl_kind kind, int32_t width = 1) {
    vhdl_symbol* s = object(n, kind, bit_);
    s->object.low_bit = 0;
    s->object.high_bit = width - 1;
    return s;
  }
  // Makes a new name node on each call. A tree is disposed of as a whole, so one node must not be
  // put in two places.
  syntax_node* bit_of(vhdl_symbol* s, int32_t bit = 0) {
    syntax_node* n = name(s);
    n->name.low_bit = n->name.high_bit = bit;
    return n;
  }
  syntax_node* assign(syntax_node* target, syntax_node* value) {
    syntax_node* a = node_create(TK_ASSIGN, "t.vhd", 5);
    a->assign.target = target;
    a->assign.value = value;
    return a;
  }
  // Links the nodes through next and returns the first, or null for an empty list. Writing i + 1 <
  // size instead of i < size - 1 avoids unsigned wrap-around when there are no items.
  static syntax_node* list(std::vector<syntax_node*> items) {
    for (std::size_t i = 0; i + 1 < items.size(); ++i) items[i]->next = items[i + 1];
    return items.empty() ? nullptr : items[0];
  }
  // Null means that the name has no version, as when it reads the value from before the process.
  static const version_record* version(const syntax_node* name) {
    return static_cast<const version_record*>(name->name.version.pointer);
  }
  // The versioning alone, as the chain runs it before register inference.
  static syntax_node* versioned(syntax_node* statements) {
    // The block tree has to exist first, since subst_version places each version in a block of it.
    branch_block* root = premult(statements, nullptr);
    pending_list pending;
    syntax_node* result = subst_version(statements, root, true, pending);
    // Versions still pending after the last statement are the ones that leave the process, so they
    // are marked here by hand. Entries without a version are skipped.
    for (const pending_entry& p : pending)
      if (p.version) p.version->reaches_end = true;
    return result;
  }
  // The assignments of the list (its ifs flattened) to the object, in order.
  static void assignments_to(const syntax_node* l, const vhdl_symbol* s, std::vector<const syntax_node*>& out) {
    // A null list ends the walk at once, so absent branches need no test. The branches are visited
    // before the statements after the if, which puts a merge behind the assignments it merges.
    for (; l; l = l->next) {
      if (l->kind == TK_ASSIGN && l->assign.target->name.symbol == s) out.push_back(l);
      if (l->kind == NK_IF) {
        assignments_to(l->if_statement.w6, s, out);
        assignments_to(l->if_statement.w7, s, out);
        assignments_to(l->if_statement.w8, s, out);
      }
    }
  }
};

// v is assigned from a and then from b, and y reads v afterwards, so y must get b's value through
// the second version.
TEST_F(ProcessChain, TwoAssignmentsGiveVersionsOneAndTwoAndALaterReadNamesTheSecond) {
  vhdl_symbol* a = bit_object("a", SK_SIGNAL);
  vhdl_symbol* b = bit_object("b", SK_SIGNAL);
  vhdl_symbol* v = bit_object("v", SK_VARIABLE);
  vhdl_symbol* y = bit_object("y", SK_SIGNAL);
  syntax_node* result =
      resolve_assignments(list({assign(bit_of(v), bit_of(a)), assign(bit_of(v), bit_of(b)), assign(bit_of(y), bit_of(v))}));
  std::vector<const syntax_node*> vs, ys;
  assignments_to(result, v, vs);
  assignments_to(result, y, ys);
  // The counts are asserted because the elements are indexed below.
  ASSERT_EQ(vs.size(), 2u);
  ASSERT_EQ(ys.size(), 1u);
  EXPECT_EQ(version(vs[0]->assign.target)->number, 1);
  EXPECT_EQ(version(vs[1]->assign.target)->number, 2);
  EXPECT_EQ(version(vs[0]->assign.target)->block, version(vs[1]->assign.target)->block);
  // Depth 0 is the level outside any if.
  EXPECT_EQ(version(vs[0]->assign.target)->block->depth, 0);
  // Both sides point to the same record, not merely to records with equal numbers.
  EXPECT_EQ(version(ys[0]->assign.value), version(vs[1]->assign.target));
  EXPECT_EQ(version(vs[1]->assign.value), nullptr);  // a signal reads its value at the start
  EXPECT_TRUE(version(ys[0]->assign.target)->reaches_end);
  char* net = version_net_name(v, 0, version(vs[1]->assign.target));
  // The final 2 is the number of the version, which keeps this net apart from that of the first
  // assignment to v.
  EXPECT_STREQ(net, "v<0>0.2");
  // The name is allocated for the caller, who must release it before the pointer is used again.
  mem_release(net);
  net = version_net_name(y, 0, version(ys[0]->assign.target));
  EXPECT_STREQ(net, "y");  // the version that leaves the process is the signal's net
  mem_release(net);
  node_dispose(result);
}

TEST_F(ProcessChain, AnIfWithoutElseMergesWithTheValueBefore) {
  vhdl_symbol* a = bit_object("a", SK_SIGNAL);
  vhdl_symbol* c = bit_object("c", SK_SIGNAL);
  vhdl_symbol* y = bit_object("y", SK_SIGNAL);
  // Only the condition and the first branch are filled in; there is no else for the merge to draw
  // on.
  syntax_node* branch = node_create(NK_IF, "t.vhd", 5);
  branch->if_statement.w5 = bit_of(c);
  branch->if_statement.w6 = assign(bit_of(y), bit_of(a));
  // Versioning alone is run here, because register inference would turn this merge into a latch,
  // as the next test shows.
  syntax_node* result = versioned(branch);
  std::vector<const syntax_node*> ys;
  assignments_to(result, y, ys);
  ASSERT_EQ(ys.size(), 2u);  // the branch's and the merge
  const syntax_node* then_side = ys[0];
  const syntax_node* merge = ys[1];
  EXPECT_EQ(merge->assign.w9.high, 1);
  // The merge belongs to the block around the if, while the assignment it merges stays one level
  // deeper.
  EXPECT_EQ(version(merge->assign.target)->block->depth, 0);
  EXPECT_EQ(version(then_side->assign.target)->block->depth, 1);
  EXPECT_TRUE(version(merge->assign.target)->reaches_end);
  // The branch's value leaves the process only through the merge, so its own version must not
  // count as final.
  EXPECT_FALSE(version(then_side->assign.target)->reaches_end);
  // (y_then AND c) OR (y_before AND NOT c)
  const syntax_node* value = merge->assign.value;
  // With c = 1 the left AND passes the branch's value and the right one gives 0; with c = 0 it is
  // the other way round and y keeps its old value.
  ASSERT_EQ(value->kind, NK_OR);
  ASSERT_EQ(value->op.left->kind, NK_AND);
  ASSERT_EQ(value->op.right->kind, NK_AND);
  EXPECT_EQ(version(value->op.left->op.left), version(then_side->assign.target));
  EXPECT_EQ(value->op.left->op.right->name.symbol, c);
  EXPECT_EQ(value->op.right->op.left->name.symbol, y);
  EXPECT_EQ(version(value->op.right->op.left), nullptr);  // y before the process: its net
  ASSERT_EQ(value->op.right->op.right->kind, NK_NOT);
  EXPECT_EQ(value->op.right->op.right->unary.operand->name.symbol, c);
  node_dispose(result);
}

// The whole chain: the merge of an if without else keeps y's own value, so
// register inference makes it a latch open while c is 1, loading a.
TEST_F(ProcessChain, AnIfWithoutElseOnASignalBecomesALatch) {
  vhdl_symbol* a = bit_object("a", SK_SIGNAL);
  vhdl_symbol* c = bit_object("c", SK_SIGNAL);
  vhdl_symbol* y = bit_object("y", SK_SIGNAL);
  syntax_node* branch = node_create(NK_IF, "t.vhd", 5);
  branch->if_statement.w5 = bit_of(c);
  branch->if_statement.w6 = assign(bit_of(y), bit_of(a));
  syntax_node* result = resolve_assignments(branch);
  const syntax_node* latch = nullptr;
  for (const syntax_node* s = result; s; s = s->next)
    if (s->kind == NK_REGISTER_STATEMENT && s->assign.target->name.symbol == y) latch = s;
  // Asserted because the pointer stays null if no register statement for y was found.
  ASSERT_NE(latch, nullptr);
  ASSERT_NE(latch->assign.extra, nullptr);
  const inferred_register_words& r = latch->assign.extra->inferred_register;
  EXPECT_EQ(r.register_kind, REG_LATCH_HIGH);
  ASSERT_NE(r.control, nullptr);
  // The control is a state node that carries c's symbol, not a plain name node.
  EXPECT_EQ(r.control->kind, NK_STATE);
  EXPECT_EQ(r.control->name.symbol, c);
  node_dispose(result);
}

// The missing version alone would not tell this case from an ordinary signal read, so the mark on
// the variable's bit is checked as well.
TEST_F(ProcessChain, AVariableReadBeforeAnyAssignmentIsMarked) {
  vhdl_symbol* v = bit_object("v", SK_VARIABLE);
  vhdl_symbol* y = bit_object("y", SK_SIGNAL);
  syntax_node* result = versioned(assign(bit_of(y), bit_of(v)));
  ASSERT_TRUE(result && result->kind == TK_ASSIGN);
  EXPECT_EQ(version(result->assign.value), nullptr);
  EXPECT_TRUE(bit_state_is_read_first(bit_state_of(v, 0)));
  node_dispose(result);
}

TEST_F(ProcessChain, AMultiBitAssignmentBecomesOneAssignmentPerBit) {
  vhdl_symbol* a = bit_object("a", SK_SIGNAL, 3);
  vhdl_symbol* y = bit_object("y", SK_SIGNAL, 3);
  // The range is set by hand, because bit_of makes single-bit names only.
  syntax_node* target = name(y);
  target->name.low_bit = 0;
  target->name.high_bit = 2;
  syntax_node* value = name(a);
  value->name.low_bit = 0;
  value->name.high_bit = 2;
  syntax_node* result = resolve_assignments(assign(target, value));
  std::vector<const syntax_node*> ys;
  assignments_to(result, y, ys);
  ASSERT_EQ(ys.size(), 3u);
  // The assignments come lowest bit first, and each target bit takes the value bit with the same
  // index.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(ys[std::size_t(k)]->assign.target->name.low_bit, k);
    EXPECT_EQ(ys[std::size_t(k)]->assign.value->name.low_bit, k);
    EXPECT_EQ(ys[std::size_t(k)]->assign.value->bits, nullptr);
  }
  node_dispose(result);
}

// ---- Constant operator instances ----

class CleanEval : public ProcessChain {
 protected:
  // Bits of value, lowest first, one constant each.
  // Operand bit elements: assignments of a copy's bits from constants.
  syntax_node* bits(uint64_t value, int width, vhdl_symbol* copy) {
    syntax_node* head = nullptr;
    // Going from the highest bit down and putting each element in front leaves the lowest bit
    // first: 5 in four bits gives 1, 0, 1, 0.
    for (int k = width - 1; k >= 0; --k) {
      syntax_node* b = int_constant(int32_t((value >> k) & 1), nullptr);
      // Makes it a one-bit constant, as each element stands for a single bit.
      b->constant.high_bit = 0;
      syntax_node* e = node_create(TK_ASSIGN, "t.vhd", 5);
      e->assign.target = bit_of(copy, k);
      e->assign.value = b;
      e->next = head;
      head = e;
    }
    return head;
  }
  syntax_node* instance(const char* name, uint64_t a, int wa, uint64_t b, int wb, vhdl_symbol* result, int outputs) {
    syntax_node* n = node_create(NK_1081, "t.vhd", 5);
    // The name already in the node is released before it is replaced by a saved copy, so that the
    // node owns its text.
    mem_release(n->w1081.w10);
    n->w1081.w10 = save_string(name);
    // Each operand has its own width, so the two lists may differ in length.
    n->w1081.w5 = bits(a, wa, bit_object("DataA", SK_VARIABLE, wa));
    n->w1081.w6 = bits(b, wb, bit_object("DataB", SK_VARIABLE, wb));
    syntax_node* head = nullptr;
    // The outputs get a target but no value; folding has to supply it.
    for (int k = outputs - 1; k >= 0; --k) {
      syntax_node* o = node_create(TK_ASSIGN, "t.vhd", 5);
      o->assign.target = bit_of(result, k);
      o->next = head;
      head = o;
    }
    n->w1081.w8 = head;
    return n;
  }
  // The folded bits by target bit; -1 where none was assigned.
  static std::vector<int> folded(const syntax_node* list, int outputs) {
    // Starting from -1 shows an output bit that was left out, which a start of 0 would hide.
    std::vector<int> out(std::size_t(outputs), -1);
    for (const syntax_node* s = list; s; s = s->next) {
      EXPECT_EQ(s->kind, TK_ASSIGN);
      // Placed by target bit, so the order of the returned list does not matter. The bit must be
      // below outputs.
      out[std::size_t(s->assign.target->name.low_bit)] = s->assign.value->constant.value;
    }
    return out;
  }
};

TEST_F(CleanEval, ConstantInstancesFoldIntoTheirOutputBits) {
  vhdl_symbol* r = bit_object("r", SK_SIGNAL, 4);
  struct fold_case {
    const char* name;
    uint64_t a, b;
    // Indexed by output bit, lowest first: 3 + 5 = 8 is binary 1000 and is written {0, 0, 0, 1}.
    std::vector<int> expected;
  } cases[] = {
      {"_ADD_U", 3, 5, {0, 0, 0, 1}},     // 8
      {"_SUB_U", 9, 3, {0, 1, 1, 0}},     // 6
      {"_MUL_U", 3, 5, {1, 1, 1, 1}},     // 15
      // A comparison gives its own output (LT, EQ, GT), the others 0.
      {"_EQL_U", 4, 4, {0, 1, 0, 0}},
      {"_GTR_U", 5, 4, {0, 0, 1, 0}},
      {"_LSS_U", 5, 4, {0, 0, 0, 0}},
      {"_LSS_U", 4, 5, {1, 0, 0, 0}},
      {"_NEQ_U", 5, 4, {0, 1, 0, 0}},
      {"_LSS_S", 15, 1, {1, 0, 0, 0}},  // signed: -1 < 1
  };
  for (const fold_case& c : cases) {
    // A new instance is built for each case, and only what clean_eval returns is disposed of.
    syntax_node* result = clean_eval(instance(c.name, c.a, 4, c.b, 4, r, 4));
    EXPECT_EQ(folded(result, 4), c.expected) << c.name;
    node_dispose(result);
  }
}

TEST_F(CleanEval, OperandsWiderThanThirtyOneBitsStayUnfolded) {
  vhdl_symbol* r = bit_object("r", SK_SIGNAL, 4);
  syntax_node* wide = instance("_ADD_U", uint64_t(1) << 39, 40, 1, 4, r, 4);
  syntax_node* result = clean_eval(wide);
  // The same pointer coming back shows that the instance was left in place and not rebuilt.
  EXPECT_EQ(result, wide);
  EXPECT_EQ(result->kind, NK_1081);
  node_dispose(result);
  // A product beyond 31 bits is not folded either.
  vhdl_symbol* p = bit_object("p", SK_SIGNAL, 40);
  // Both operands fit in 31 bits here, so it is the product, 2^60 + 2^31 + 1, that prevents the
  // folding.
  syntax_node* big = instance("_MUL_U", (uint64_t(1) << 30) + 1, 31, (uint64_t(1) << 30) + 1, 31, p, 40);
  result = clean_eval(big);
  EXPECT_EQ(result, big);
  node_dispose(result);
}

}  // namespace
