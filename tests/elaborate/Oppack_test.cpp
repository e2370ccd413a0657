// The stored operator packages: each analyses into library std from memory
// once per run, dependencies first, with the front end's scope stack and
// built-in mode given back also when an analysis fails; the operator map's
// choice table; and every function the table can choose exists in its
// package.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrontTestSupport.h"
#include "oppack_fixture.h"
#include "blif_logic_sim.h"
#include "ghdl_kit.h"
#include "tool_run.h"
#include "elaborate/Oppack_c.h"
#include "frame/MemManage.h"
#include "frame/syEnvironment.h"
#include "vhdl/Front_state_h.h"
#include "vhdl/Lex_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Build_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Typecheck_c.h"
#include "vhdl/library_c.h"

namespace fs = std::filesystem;

namespace {

using oppackfix::Packages;

// State is captured before any load and compared after all of them, so a scope level, library or
// built-in mode left behind by an analysis shows up in the checks near the end.
TEST_F(Packages, EachPackageAnalysesOnceDependenciesFirstAndTheFrontEndIsAsBefore) {
  vhdl_front_state& s = vhdl_state();
  // Both the depth and the table at that depth are kept: an unbalanced push would change the
  // first, while a pop followed by a push of another table would change only the second.
  int32_t level = s.scope_level;
  scope_table* top = s.scope_slots[level];
  for (int32_t p = 0; p < PKG_COUNT; ++p) EXPECT_EQ(predefined_package_loads(p), 0);
  // signed_arith uses unsigned_arith: that one comes first, once.
  scope_table* signed_arith = load(PKG_SIGNED_ARITH);
  // The fatal form stops the test here, with the collected messages printed, because the identity
  // check further down compares against this pointer.
  ASSERT_NE(signed_arith, nullptr) << sink_.text;
  EXPECT_EQ(predefined_package_loads(PKG_UNSIGNED_ARITH), 1);
  EXPECT_EQ(predefined_package_loads(PKG_SIGNED_ARITH), 1);
  // The count of 0 shows that asking for one package brings in what it depends on and does not
  // load the unrelated ones.
  EXPECT_EQ(predefined_package_loads(PKG_UNSIGNED), 0);
  // Two rounds ask for each package again after it is loaded. The second round must be answered
  // from the stored tables, which the counts of exactly 1 below confirm, also for the two packages
  // already loaded above.
  for (int round = 0; round < 2; ++round)
    for (int32_t p = 0; p < PKG_COUNT; ++p) EXPECT_NE(load(p), nullptr) << operator_package_name(p);
  for (int32_t p = 0; p < PKG_COUNT; ++p) {
    EXPECT_EQ(predefined_package_loads(p), 1) << operator_package_name(p);
    // The package must also be entered as a unit of library std under its own name, and that
    // symbol must lead to the same scope table as the package's cell, not to a second one.
    vhdl_symbol* unit = symtab_lookup(std_->library.units, operator_package_name(p), false);
    // This is fatal because the next line reads the package member of the symbol, which has a
    // meaning only for a non-null symbol of kind SK_PACKAGE.
    ASSERT_TRUE(unit && unit->kind == SK_PACKAGE) << operator_package_name(p);
    EXPECT_EQ(unit->package.scope, predefined_package(p));
  }
  // The pointer handed out by the first load is still the current one after the repeated loads, so
  // callers may keep it while the state lives.
  EXPECT_EQ(predefined_package(PKG_SIGNED_ARITH), signed_arith);
  EXPECT_EQ(s.scope_level, level);
  EXPECT_EQ(s.scope_slots[level], top);
  EXPECT_EQ(s.current_library, work_);
  EXPECT_EQ(s.builtin_mode, 0);
  EXPECT_EQ(s.builtin_position, 0);
  EXPECT_EQ(msg_report_count(), 0) << sink_.text;
  // The tables go with the design library: the cells are empty after it.
  vhdl_state_release();
  // Only the counters are asked here. The reference s and the table pointers belong to the
  // released state and must not be read after the release.
  for (int32_t p = 0; p < PKG_COUNT; ++p) EXPECT_EQ(predefined_package_loads(p), 0);
}

// The analysis is started directly with a local cell and a text made for the test, so none of the
// stored packages has to be damaged to provoke the failure.
TEST_F(Packages, AFailedAnalysisEndsTheRunAndGivesTheScopeStackBack) {
  vhdl_front_state& s = vhdl_state();
  int32_t level = s.scope_level;
  scope_table* top = s.scope_slots[level];
  // The function declaration has no closing semicolon, so the parser meets "end" where the
  // declaration should finish and the analysis fails with the package scope still open. The line
  // ends are spelled as a backslash followed by the letter n, two characters, not as a newline.
  const char* const broken[] = {"package broken is\\n  function f return bit\\n", "end broken;\\n", ""};
  scope_table* cell = nullptr;
  // The failure ends the run instead of returning, so the call is wrapped in run_end_text, which
  // hands back the text to search. The cell is captured by reference, so a value written before
  // the failure would be seen below.
  std::string text = run_end_text([&] { load_predefined_package(cell, "broken", broken); });
  // The message must name the package as the place of the error, since a text analysed from memory
  // has no file to point to.
  EXPECT_NE(text.find("broken line"), std::string::npos) << text;
  // A failed analysis must leave the cell null, so a half-built table never looks like a loaded
  // package.
  EXPECT_EQ(cell, nullptr);
  EXPECT_EQ(s.scope_level, level);
  EXPECT_EQ(s.scope_slots[level], top);
  EXPECT_EQ(s.current_library, work_);
  EXPECT_EQ(s.builtin_mode, 0);
  EXPECT_EQ(s.builtin_position, 0);
}

// The text is valid VHDL and analyses without an error. The failure comes afterwards, when the
// package asked for, "expected", is not among the declared units because the text declares
// "other". The current library must be put back on this path too.
TEST_F(Packages, ATextThatDeclaresAnotherPackageIsAnInternalError) {
  const char* const other[] = {"package other is\\n", "end other;\\n", ""};
  scope_table* cell = nullptr;
  std::string text = run_end_text([&] { load_predefined_package(cell, "expected", other); });
  EXPECT_NE(text.find("Error: cant find predefined operations"), std::string::npos) << text;
  EXPECT_EQ(vhdl_state().current_library, work_);
}

// ---- Operators on vectors ---------------------------------------------------

class Lowering : public Packages {
 protected:
  // The base set-up comes first because the types and signals built here need the front end state
  // and an open scope to be declared in.
  void SetUp() override {
    Packages::SetUp();
    vhdl_front_state& s = vhdl_state();
    // The widths follow from the operands: 4 for a and b, 2 for c and d, 5 for a sum or difference
    // with its carry or borrow, 8 for a product of two 4-bit values.
    for (int w : {2, 4, 5, 8}) {
      // The bounds are w - 1 downto 0, so width 4 gives 3 downto 0.
      vhdl_symbol* t = make_constrained_array(w - 1, KW_DOWNTO, 0, nullptr, s.bit_vector_type, s.bit_type, nullptr);
      types_[w] = t;
    }
    a_ = signal("a", 4);
    b_ = signal("b", 4);
    c_ = signal("c", 2);
    d_ = signal("d", 2);
  }
  // Declares the name in the current scope and turns the symbol into a signal of that width. The
  // width must be 2, 4, 5 or 8; another index within types_ yields a null type.
  vhdl_symbol* signal(const char* name, int width) {
    vhdl_symbol* x = scope_declare(name);
    x->kind = SK_SIGNAL;
    x->object.type = types_[width];
    // The bit range has to agree with the type's bounds: width 4 covers bits 0 to 3.
    x->object.low_bit = 0;
    x->object.high_bit = width - 1;
    return x;
  }
  syntax_node* constant(int32_t value, int width) { return typed_constant(value, types_[width], nullptr); }
  // Builds an operator node by hand, without the type checker, so the result type has to be given.
  // A width of 0 leaves it null, which the comparison cases use because their result is no vector.
  syntax_node* binary(vhdl_kind k, syntax_node* l, syntax_node* r, int result_width) {
    syntax_node* n = node_create(k, "t.vhd", 1);
    n->op.left = l;
    n->op.right = r;
    n->op.resolved = result_width ? types_[result_width] : nullptr;
    return n;
  }
  // The callee's package and name, or the node's kind when it stayed.
  std::string lowered(syntax_node* tree, bool* calls = nullptr) {
    // Lowering may return another node than the one passed in, so from here on only n is used. The
    // flag starts false on each call, so a true from an earlier tree cannot leak into the caller's
    // result.
    bool made = false;
    syntax_node* n = lower_vector_operators(tree, &made);
    if (calls) *calls = made;
    std::string text;
    if (n->kind == NK_FCALL) {
      // The name alone cannot tell the packages apart, since "+" exists in unsigned_arith as well
      // as in unsigned_arith_alu. The callee is therefore looked up by name in each package and
      // matched by symbol identity; if none matches, the text has no package part and the
      // comparison fails.
      for (int32_t p = 0; p < PKG_COUNT; ++p) {
        scope_table* scope = predefined_package(p);
        vhdl_symbol* f = symtab_lookup(scope, plain_symbol_name(n->call.callee->name).c_str(), false);
        if (f == n->call.callee) text = std::string(operator_package_name(p)) + "." + plain_symbol_name(f->name);
      }
      // Scalar constants print their value, signals their name, and the rest, such as a vector
      // constant or a nested call, a question mark. For a + 3 on four bits this gives "3 a ?": the
      // first 3 is the highest index of the operands, and the question mark is the vector
      // constant.
      for (syntax_node* a = n->call.arguments; a; a = a->next)
        text += a->kind == NK_CONSTANT && !type_is_array(a->constant.type) ? " " + std::to_string(a->constant.value)
                : a->kind == NK_STATE                       ? std::string(" ") + a->name.symbol->name
                                                            : " ?";
    } else if (n->kind == NK_STATE) {
      text = n->name.symbol->name;
    } else if (n->kind == NK_CONSTANT) {
      text = "constant " + std::to_string(n->constant.value);
    } else {
      // An operator that stays, or becomes a shift or an extension, is known only by its kind
      // number. The expected texts are built from the same enumerators, so renumbering them breaks
      // nothing.
      text = "kind " + std::to_string(n->kind);
    }
    // The text is complete before the release. The caller gives up the tree it passed in and must
    // not use or release it again.
    node_release(n);
    return text;
  }
  // Indexed by width, hence nine entries for a largest width of 8. Entries for widths not built in
  // SetUp stay null.
  vhdl_symbol* types_[9] = {};
  vhdl_symbol *a_ = nullptr, *b_ = nullptr, *c_ = nullptr, *d_ = nullptr;
};

TEST_F(Lowering, OperatorsOnVectorsBecomeCallsOfTheirPackageFunctions) {
  // Each use builds a fresh name node, because a tree is released after its case and two trees
  // must not share a node.
  auto a = [&] { return build_name(a_); };
  auto b = [&] { return build_name(b_); };
  auto c = [&] { return build_name(c_); };
  auto d = [&] { return build_name(d_); };
  // The trees are all built when the array is initialised, and each is good for one pass through
  // lowered.
  struct Case {
    const char* what;
    // Operands that are powers of two avoid a call: a * 4 and a / 8 become shifts, a mod 2 and a
    // rem 4 keep the low bits by zero extension. 6 is no power of two, so a / 6 still needs the
    // package function. Factors of 1 and 0 leave just the signal or the constant 0.
    syntax_node* tree;
    // Why c >= a turns into ">": with c = "10" and a = "1000", c padded to four bits equals a, but
    // VHDL orders a proper prefix below the longer array, so c >= a must be false. Strict
    // comparison of the padded values gives that.
    std::string expected;
  } cases[] = {
      {"a + b", binary(TK_PLUS, a(), b(), 5), "unsigned_arith_alu.+ 3 a b"},
      {"a + 1 keeps the macro form", binary(TK_PLUS, a(), constant(1, 4), 5), "unsigned_arith_alu.+ 3 a ?"},
      {"a + 3", binary(TK_PLUS, a(), constant(3, 4), 5), "unsigned_arith.+ 3 a ?"},
      {"a - b", binary(TK_MINUS, a(), b(), 5), "unsigned_arith_alu.- 3 a b"},
      {"a * b", binary(TK_STAR, a(), b(), 8), "unsigned_arith_alu.* 3 a b"},
      {"a / b", binary(TK_SLASH, a(), b(), 4), "unsigned_arith_alu./ 3 a b"},
      {"a mod 3", binary(NK_MOD, a(), constant(3, 4), 4), "unsigned_arith.mod 3 a ?"},
      {"a < b", binary(TK_LT, a(), b(), 0), "unsigned.< 3 a b"},
      // Arrays order from their left elements: the shorter c gets low 0
      // bits, and a prefix of a is no longer "greater or equal".
      {"c >= a (widest operand)", binary(TK_GE, c(), a(), 0), "unsigned.> 3 ? a"},
      {"a = b on four bits", binary(TK_EQ, a(), b(), 0), "unsigned.= 3 a b"},
      {"c = d on two bits stays", binary(TK_EQ, c(), d(), 0), "kind " + std::to_string(TK_EQ)},
      {"a /= 5 stays", binary(TK_NE, a(), constant(5, 4), 0), "kind " + std::to_string(TK_NE)},
      {"a sll b", binary(KW_SLL, a(), b(), 4), "unsigned.sll 3 3 0 3 a b"},
      {"a sll 2 stays", binary(KW_SLL, a(), constant(2, 4), 4), "kind " + std::to_string(KW_SLL)},
      {"a * 1", binary(TK_STAR, a(), constant(1, 4), 8), "a"},
      {"1 * a", binary(TK_STAR, constant(1, 4), a(), 8), "a"},
      {"a / 1", binary(TK_SLASH, a(), constant(1, 4), 4), "a"},
      {"a * 0", binary(TK_STAR, a(), constant(0, 4), 8), "constant 0"},
      {"a rem 1", binary(NK_REM, a(), constant(1, 4), 4), "constant 0"},
      {"a * 4 shifts", binary(TK_STAR, a(), constant(4, 4), 8), "kind " + std::to_string(NK_SL0)},
      {"4 * a shifts", binary(TK_STAR, constant(4, 4), a(), 8), "kind " + std::to_string(NK_SL0)},
      {"a / 8 shifts", binary(TK_SLASH, a(), constant(8, 4), 4), "kind " + std::to_string(NK_SR0)},
      {"a mod 2 keeps the low bit", binary(NK_MOD, a(), constant(2, 4), 4), "kind " + std::to_string(NK_ZXT)},
      {"a rem 4 keeps the low bits", binary(NK_REM, a(), constant(4, 4), 4), "kind " + std::to_string(NK_ZXT)},
      {"a / 6 is no power of two", binary(TK_SLASH, a(), constant(6, 4), 4), "unsigned_arith./ 3 a ?"},
      {"5 + 3 stays for folding", binary(TK_PLUS, constant(5, 4), constant(3, 4), 5), "kind " + std::to_string(TK_PLUS)},
  };
  // The non-fatal check lets the loop reach each tree, so one wrong case neither hides the others
  // nor leaves their trees unreleased.
  for (Case& k : cases) EXPECT_EQ(lowered(k.tree), k.expected) << k.what;
  EXPECT_EQ(msg_report_count(), 0) << sink_.text;
}

TEST_F(Lowering, ChildrenGoFirstAndTheWalkSaysWhetherItMadeCalls) {
  // (a + b) < (a - b): both operands become calls, then the comparison.
  syntax_node* sum = binary(TK_PLUS, build_name(a_), build_name(b_), 5);
  // Both operands are five bits wide, which is why the comparison below passes 4 as its highest
  // index and not 3.
  syntax_node* difference = binary(TK_MINUS, build_name(a_), build_name(b_), 5);
  bool calls = false;
  // The question marks stand for the two nested calls, which shows that the operands were replaced
  // before the comparison took them as arguments.
  EXPECT_EQ(lowered(binary(TK_LT, sum, difference, 0), &calls), "unsigned.< 4 ? ?");
  EXPECT_TRUE(calls);
  // The same variable is passed again on purpose: it holds true from the first tree, so it is
  // false afterwards only if this walk reports that it made no call.
  EXPECT_EQ(lowered(binary(TK_EQ, build_name(c_), build_name(d_), 0), &calls), "kind " + std::to_string(TK_EQ));
  EXPECT_FALSE(calls);
}

TEST_F(Lowering, DivisionByZeroPowersOfSignalsAndBrokenNodesEndTheRun) {
  // A zero divisor is caught for each of the three division operators while lowering, before a
  // shift, a mask or a package function is chosen. The null flag pointer shows that callers may
  // leave it out.
  for (vhdl_kind k : {TK_SLASH, NK_MOD, NK_REM}) {
    syntax_node* n = binary(k, build_name(a_), constant(0, 4), 4);
    EXPECT_NE(run_end_text([&] { lower_vector_operators(n, nullptr); }).find("Divide by zero."), std::string::npos);
    // The run ended inside the lowering and no result came back, so the test still holds the tree
    // it built and releases it itself.
    node_release(n);
  }
  // The aggregate node carries no type, so the operand widths needed to decide about the equality
  // cannot be found.
  syntax_node* untyped = binary(TK_EQ, build_name(a_), node_create(NK_AGGREGATE, "t.vhd", 1), 0);
  EXPECT_NE(run_end_text([&] { lower_vector_operators(untyped, nullptr); }).find("No type in complex equaltiy operator"),
            std::string::npos);
  node_release(untyped);
  // The right operand of an extension gives the wanted width and has to be known at analysis time;
  // the signal b has no such value.
  syntax_node* extension = binary(NK_SXT, build_name(a_), build_name(b_), 8);
  EXPECT_NE(run_end_text([&] { lower_vector_operators(extension, nullptr); }).find("Can only extend by constant"),
            std::string::npos);
  node_release(extension);
  syntax_node* p = binary(TK_POWER, build_name(a_), build_name(b_), 4);
  EXPECT_NE(run_end_text([&] { lower_vector_operators(p, nullptr); })
                .find("Constraint: \"**\" is supported only for constant operands."),
            std::string::npos);
  node_release(p);
  // No package implements "**".
  syntax_node* q = binary(TK_POWER, build_name(a_), build_name(b_), 4);
  // The function lookup is called directly because lowering refuses "**" on signals earlier, with
  // the constraint message above, and would never reach this error. The table yields PKG_NONE
  // together with the name "**", which the message quotes.
  EXPECT_NE(run_end_text([&] { complex_operator_function(q, q->op.left, q->op.right, false, false, q); })
                .find("No function defined for operator \"**\""),
            std::string::npos);
  node_release(q);
}

// ---- The choice table -------------------------------------------------------

struct Choice {
  // The first seven fields are the arguments of choose_operator_function in its parameter order,
  // the last two the expected answer. The rows are initialised by position, so a field can be
  // moved only together with the same column in each row.
  vhdl_kind op;
  operand_class operands;
  // The "one" flags refine the constant flags: a row sets left_one or right_one only where the
  // constant flag of the same side is set. The last flag matters for shifts, as in the row where
  // sra with a signed amount comes from the signed package although its operand is unsigned.
  bool left_constant, right_constant, left_one, right_one, signed_amount;
  int32_t package;
  // Compared for PKG_NONE rows as well: "**" keeps its name there for the error message.
  const char* function;
};

// The table serves two tests, one for the choice and one for the declaration in the package, so a
// new row is covered by both. Signed and unsigned rows are not mirror images: a signed x + 1 takes
// the plain package, while the unsigned one takes the macro form. Signed equality comes from the
// unsigned package, as comparing bits for equality does not depend on the sign.
const Choice kChoices[] = {
    // Unsigned: the macro form unless an operand is constant ...
    {TK_PLUS, OPERANDS_UNSIGNED, false, false, false, false, false, PKG_UNSIGNED_ARITH_ALU, "+"},
    {TK_PLUS, OPERANDS_UNSIGNED, false, true, false, false, false, PKG_UNSIGNED_ARITH, "+"},
    {TK_PLUS, OPERANDS_UNSIGNED, true, false, false, false, false, PKG_UNSIGNED_ARITH, "+"},
    // ... adding or subtracting the constant 1 uses the macro form ...
    {TK_PLUS, OPERANDS_UNSIGNED, false, true, false, true, false, PKG_UNSIGNED_ARITH_ALU, "+"},
    {TK_PLUS, OPERANDS_UNSIGNED, true, false, true, false, false, PKG_UNSIGNED_ARITH_ALU, "+"},
    {TK_MINUS, OPERANDS_UNSIGNED, false, true, false, true, false, PKG_UNSIGNED_ARITH_ALU, "-"},
    // ... but 1 - x does not.
    {TK_MINUS, OPERANDS_UNSIGNED, true, false, true, false, false, PKG_UNSIGNED_ARITH, "-"},
    {TK_MINUS, OPERANDS_UNSIGNED, false, false, false, false, false, PKG_UNSIGNED_ARITH_ALU, "-"},
    {TK_STAR, OPERANDS_UNSIGNED, false, false, false, false, false, PKG_UNSIGNED_ARITH_ALU, "*"},
    {TK_STAR, OPERANDS_UNSIGNED, false, true, false, true, false, PKG_UNSIGNED_ARITH, "*"},
    {TK_SLASH, OPERANDS_UNSIGNED, false, false, false, false, false, PKG_UNSIGNED_ARITH_ALU, "/"},
    {TK_SLASH, OPERANDS_UNSIGNED, true, false, false, false, false, PKG_UNSIGNED_ARITH, "/"},
    {NK_MOD, OPERANDS_UNSIGNED, false, false, false, false, false, PKG_UNSIGNED_ARITH_ALU, "mod"},
    {NK_REM, OPERANDS_UNSIGNED, false, true, false, false, false, PKG_UNSIGNED_ARITH, "rem"},
    {NK_ABS, OPERANDS_UNSIGNED, false, false, false, false, false, PKG_UNSIGNED_ARITH_ALU, "abs"},
    {NK_MINUS, OPERANDS_UNSIGNED, false, false, false, false, false, PKG_UNSIGNED_ARITH, "MINUS"},
    {TK_EQ, OPERANDS_UNSIGNED, false, false, false, false, false, PKG_UNSIGNED, "="},
    {TK_NE, OPERANDS_UNSIGNED, false, false, false, false, false, PKG_UNSIGNED, "/="},
    {TK_LT, OPERANDS_UNSIGNED, false, true, false, false, false, PKG_UNSIGNED, "<"},
    {TK_LE, OPERANDS_UNSIGNED, false, false, false, false, false, PKG_UNSIGNED, "<="},
    {TK_GT, OPERANDS_UNSIGNED, false, false, false, false, false, PKG_UNSIGNED, ">"},
    {TK_GE, OPERANDS_UNSIGNED, false, false, false, false, false, PKG_UNSIGNED, ">="},
    {KW_SLL, OPERANDS_UNSIGNED, false, false, false, false, false, PKG_UNSIGNED, "sll"},
    {KW_ROR, OPERANDS_UNSIGNED, false, false, false, false, false, PKG_UNSIGNED, "ror"},
    {NK_ARRAY_INDEX, OPERANDS_UNSIGNED, false, false, false, false, false, PKG_UNSIGNED, "array_index"},
    // Signed operands.
    {TK_PLUS, OPERANDS_SIGNED, false, false, false, false, false, PKG_SIGNED_ARITH_ALU, "+"},
    {TK_PLUS, OPERANDS_SIGNED, false, true, false, true, false, PKG_SIGNED_ARITH, "+"},
    {TK_MINUS, OPERANDS_SIGNED, true, false, false, false, false, PKG_SIGNED_ARITH, "-"},
    {TK_STAR, OPERANDS_SIGNED, false, false, false, false, false, PKG_SIGNED_ARITH_ALU, "*"},
    {TK_SLASH, OPERANDS_SIGNED, false, true, false, false, false, PKG_SIGNED_ARITH, "/"},
    {NK_MOD, OPERANDS_SIGNED, false, false, false, false, false, PKG_SIGNED_ARITH_ALU, "mod"},
    {NK_REM, OPERANDS_SIGNED, false, false, false, false, false, PKG_SIGNED_ARITH_ALU, "rem"},
    {NK_ABS, OPERANDS_SIGNED, false, false, false, false, false, PKG_SIGNED_ARITH, "abs"},
    {TK_LT, OPERANDS_SIGNED, false, false, false, false, false, PKG_SIGNED, "<"},
    {TK_GE, OPERANDS_SIGNED, false, true, false, false, false, PKG_SIGNED, ">="},
    {TK_EQ, OPERANDS_SIGNED, false, false, false, false, false, PKG_UNSIGNED, "="},
    {KW_SRA, OPERANDS_UNSIGNED, false, false, false, false, true, PKG_SIGNED, "sra"},
    {KW_SLL, OPERANDS_SIGNED, false, false, false, false, false, PKG_UNSIGNED, "sll"},
    // One-hot operands.
    {TK_EQ, OPERANDS_ONE_HOT, false, false, false, false, false, PKG_ONE_HOT, "="},
    {TK_NE, OPERANDS_ONE_HOT, false, false, false, false, false, PKG_ONE_HOT, "/="},
    {TK_GT, OPERANDS_ONE_HOT, false, false, false, false, false, PKG_ONE_HOT, ">"},
    {NK_ARRAY_INDEX, OPERANDS_ONE_HOT, false, false, false, false, false, PKG_ONE_HOT, "array_index"},
    // Nothing implements these.
    {TK_POWER, OPERANDS_UNSIGNED, false, false, false, false, false, PKG_NONE, "**"},
    {NK_AND, OPERANDS_UNSIGNED, false, false, false, false, false, PKG_NONE, ""},
};

// No fixture is needed: the choice depends on its arguments alone, and no package is loaded for
// it.
TEST(OperatorChoice, EachOperatorAndOperandKindHasItsPackageFunction) {
  for (const Choice& c : kChoices) {
    operator_choice got = choose_operator_function(c.op, c.operands, c.left_constant, c.right_constant, c.left_one,
                                                   c.right_one, c.signed_amount);
    EXPECT_EQ(got.package, c.package) << c.function << " operands " << c.operands << " constants "
                                      << c.left_constant << c.right_constant;
    // Compares the characters, not the pointers, so the function may return its own literal.
    EXPECT_STREQ(got.function, c.function);
  }
}

TEST_F(Packages, EveryChosenFunctionIsDeclaredInItsPackage) {
  for (const Choice& c : kChoices) {
    // These rows have no package that could be loaded or searched.
    if (c.package == PKG_NONE) continue;
    scope_table* scope = load(c.package);
    ASSERT_NE(scope, nullptr) << sink_.text;
    // The lookup uses the chosen name exactly as the table spells it, which covers operator
    // symbols such as "+" as well as plain names such as array_index.
    vhdl_symbol* f = symtab_lookup(scope, c.function, false);
    EXPECT_TRUE(f && f->kind == SK_SUBPROGRAM) << operator_package_name(c.package) << "." << c.function;
  }
}

// The macro procedures' names and formals are what the operator instances
// and their models use.
TEST(OperatorPackages, MacroNamesAndPortNamesAreTheStoredOnes) {
  struct Macro {
    int32_t package;
    // The text is searched for as an exact substring, quotes, blanks and letter case included. A
    // row with a formal list shows that some declaration of the package has these formals, not
    // which one.
    const char* text;
  } macros[] = {
      {PKG_UNSIGNED, "\"_EQL_U\""},  {PKG_UNSIGNED, "\"_LSS_U\""}, {PKG_UNSIGNED, "\"_GTR_U\""},
      {PKG_UNSIGNED, "\"_MUX_U\""},  {PKG_UNSIGNED, "\"_MUW_U\""}, {PKG_UNSIGNED, "\"_ROM_U\""},
      {PKG_UNSIGNED, "\"_SLL_U\""},  {PKG_UNSIGNED, "\"_SRL_U\""}, {PKG_UNSIGNED, "\"_SLA_U\""},
      {PKG_UNSIGNED, "\"_SRA_U\""},  {PKG_UNSIGNED, "\"_ROL_U\""}, {PKG_UNSIGNED, "\"_ROR_U\""},
      {PKG_UNSIGNED_ARITH_ALU, "\"_ADD_U\""}, {PKG_UNSIGNED_ARITH_ALU, "\"_SUB_U\""},
      {PKG_UNSIGNED_ARITH_ALU, "\"_MUL_U\""}, {PKG_SIGNED_ARITH_ALU, "\"_ADD_S\""},
      {PKG_SIGNED_ARITH_ALU, "\"_SUB_S\""},
      {PKG_UNSIGNED, "(DataA, DataB : in bit_vector; LT, EQ, GT : out bit)"},
      {PKG_UNSIGNED, "(DataA, DataB : in bit_vector; Sel : in bit; Res : out bit_vector)"},
      {PKG_UNSIGNED, "(Data : in bit_vector; Sel : in bit_vector; Res : out bit)"},
      {PKG_UNSIGNED_ARITH_ALU, "(DataA, DataB : in bit_vector; Sum : out bit_vector)"},
      {PKG_SIGNED_ARITH_ALU, "(DataA, DataB : in bit_vector; Sum : out bit_vector)"},
  };
  for (const Macro& m : macros)
    EXPECT_NE(operator_package_source(m.package).find(m.text), std::string::npos)
        << operator_package_name(m.package) << " " << m.text;
  // The position in this array is the package number, so reordering the PKG_ values without this
  // list fails here.
  const char* order[] = {"unsigned", "unsigned_arith", "unsigned_arith_alu", "signed",
                         "signed_arith", "signed_arith_alu", "one_hot"};
  for (int32_t p = 0; p < PKG_COUNT; ++p) {
    EXPECT_STREQ(operator_package_name(p), order[p]);
    std::string text = operator_package_source(p);
    // A reverse search limited to position 0 is a prefix test. The closing " is" matters: without
    // it "package unsigned" would also accept the text of unsigned_arith.
    EXPECT_EQ(text.rfind(std::string("package ") + order[p] + " is", 0), 0u) << order[p];
    // The structural front end refuses if and case.
    for (const char* refused : {" if ", " case ", " when others", " else "})
      EXPECT_EQ(text.find(refused), std::string::npos) << order[p] << ":" << refused;
  }
}

}  // namespace

// ---- Whole runs ---------------------------------------------------------------

namespace {

using ghdlkit::Scratch;

// The six comparisons of two 4-bit vectors go through the stored package's
// comparator macros, the sum, difference and product of array_arith through
// its adder, subtractor and multiplier macros; the written netlist is right
// on every vector.
TEST(OperatorPackageRuns, ComparisonsSumsDifferencesAndProductsAreRightOnEveryVector) {
  // The result widths hold each value in full: the largest sum is 15 + 15 = 30, which fits 5 bits,
  // and the largest product is 15 * 15 = 225, which fits 8.
  const char* vhdl =
      "library vennick;\n"
      "use vennick.array_arith.all;\n"
      "entity cmp is\n"
      "  port (a, b : in bit_vector(3 downto 0);\n"
      "        eq, ne, lt, le, gt, ge : out boolean;\n"
      "        s, d : out bit_vector(4 downto 0); p : out bit_vector(7 downto 0));\n"
      "end cmp;\n"
      "architecture rtl of cmp is\n"
      "begin\n"
      "  eq <= a = b;\n  ne <= a /= b;\n  lt <= a < b;\n  le <= a <= b;\n  gt <= a > b;\n  ge <= a >= b;\n"
      "  s <= a + b;\n  d <= a - b;\n  p <= a * b;\n"
      "end rtl;\n";
  Scratch dir;
  std::ofstream(dir / "cmp.vhd") << vhdl;
  // The tool runs as a separate process on a real file, so the whole path from VHDL text to
  // written netlist is under test. The fatal checks that follow keep a failed run from being
  // simulated.
  toolrun::ToolRun r = toolrun::run_tool(NETSMITH_EXE, {"-f", "testa", "-o", dir / "cmp.blif", dir / "cmp.vhd"}, dir.path);
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  std::string blif = toolrun::slurp(dir / "cmp.blif");
  blifsim::Logic logic(blif);
  ASSERT_EQ(logic.error, "") << blif;
  // All 256 operand pairs are tried.
  for (int a = 0; a < 16; ++a)
    for (int b = 0; b < 16; ++b) {
      std::map<std::string, int> in;
      for (int k = 0; k < 4; ++k) {
        // A vector port appears in the netlist as one net per bit, named by port and index, with
        // index 0 the lowest bit. For a = 5 the nets a_0 and a_2 are 1, a_1 and a_3 are 0.
        in["a_" + std::to_string(k)] = (a >> k) & 1;
        in["b_" + std::to_string(k)] = (b >> k) & 1;
      }
      std::map<std::string, int> out = logic.run(in);
      std::map<std::string, int> expected = {{"eq", a == b}, {"ne", a != b}, {"lt", a < b},
                                             {"le", a <= b}, {"gt", a > b},  {"ge", a >= b}};
      // The difference carries the borrow on top: (a - b) modulo 32.
      for (int k = 0; k < 5; ++k) {
        expected["s_" + std::to_string(k)] = ((a + b) >> k) & 1;
        // For a = 3 and b = 5 the difference is -2, and -2 & 31 is 30, binary 11110: the low four
        // bits are 14 and the top bit is the borrow.
        expected["d_" + std::to_string(k)] = (((a - b) & 31) >> k) & 1;
      }
      for (int k = 0; k < 8; ++k) expected["p_" + std::to_string(k)] = ((a * b) >> k) & 1;
      for (const auto& [port, value] : expected)
        ASSERT_EQ(out[port], value) << port << " a=" << a << " b=" << b << "\n" << blif;
    }
}

}  // namespace

namespace {

// The instance lines of a whole run's elaborated models, by operator code.
std::map<std::string, int> instance_counts(const std::string& vhdl, std::string& dump) {
  Scratch dir;
  std::ofstream(dir / "share.vhd") << vhdl;
  toolrun::ToolRun r = toolrun::run_tool(ELABDUMP_EXE, {"-f", "testa", dir / "share.vhd"}, dir.path);
  // Both output streams go into the dump so that a failed count prints the tool's messages too,
  // while the counting below reads only standard output.
  dump = r.out + r.err;
  std::map<std::string, int> counts;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(".subckt _", 0) == 0) ++counts[line.substr(8, 5)];
  return counts;
}

TEST(OperatorPackageRuns, OperatorsOfOneProcessAreShared) {
  const char* vhdl =
      "library vennick;\n"
      "use vennick.array_arith.all;\n"
      "entity share is\n"
      "  port (a, b, c : in bit_vector(3 downto 0); e, l, m : out boolean;\n"
      "        s, t, u, d, f : out bit_vector(4 downto 0));\n"
      "end share;\n"
      "architecture rtl of share is\n"
      "begin\n"
      "  process (a, b, c) begin\n"
      "    e <= a = b;\n    l <= a < b;\n    m <= a < c;\n"
      "    s <= a + b;\n    t <= a + b;\n    u <= b + a;\n    d <= a - b;\n    f <= b - a;\n"
      "  end process;\n"
      "end rtl;\n";
  std::string dump;
  std::map<std::string, int> counts = instance_counts(vhdl, dump);
  // Equality and less-than of the same pair a, b are both taken from one _MAG_ instance, which is
  // why no _EQL_ is left. Indexing the map yields 0 for a code that never occurred, so absent
  // operators need no special case.
  EXPECT_EQ(counts["_MAG_"], 1) << dump;
  EXPECT_EQ(counts["_LSS_"], 1) << dump;  // a < c stays apart
  EXPECT_EQ(counts["_EQL_"], 0) << dump;
  EXPECT_EQ(counts["_ADD_"], 1) << dump;  // a + b twice and b + a
  EXPECT_EQ(counts["_SUB_"], 2) << dump;  // a - b and b - a differ
  // What is shared still computes every output.
  Scratch dir;
  std::ofstream(dir / "share.vhd") << vhdl;
  // The counts came from the elaboration dump; this second run writes the finished netlist,
  // because sharing must be shown to preserve the values and not only to reduce the instances.
  toolrun::ToolRun r = toolrun::run_tool(NETSMITH_EXE, {"-f", "testa", "-o", dir / "share.blif", dir / "share.vhd"}, dir.path);
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  std::string blif = toolrun::slurp(dir / "share.blif");
  blifsim::Logic logic(blif);
  ASSERT_EQ(logic.error, "") << blif;
  for (int v = 0; v < 4096; ++v) {
    // Twelve bits enumerate all combinations of three 4-bit inputs. For v = 801, which is 3 * 256
    // + 2 * 16 + 1, this gives a = 1, b = 2, c = 3. The last shift needs no mask since v stays
    // below 4096.
    int a = v & 15, b = (v >> 4) & 15, c = v >> 8;
    std::map<std::string, int> in;
    for (int k = 0; k < 4; ++k) {
      in["a_" + std::to_string(k)] = (a >> k) & 1;
      in["b_" + std::to_string(k)] = (b >> k) & 1;
      in["c_" + std::to_string(k)] = (c >> k) & 1;
    }
    std::map<std::string, int> out = logic.run(in);
    std::map<std::string, int> expected = {{"e", a == b}, {"l", a < b}, {"m", a < c}};
    for (int k = 0; k < 5; ++k) {
      // The output u is written as b + a in the source but must equal s and t, as all three come
      // from the one shared adder.
      for (const char* sum : {"s_", "t_", "u_"}) expected[sum + std::to_string(k)] = ((a + b) >> k) & 1;
      expected["d_" + std::to_string(k)] = (((a - b) & 31) >> k) & 1;
      // The two differences must not be merged: for a = 1 and b = 3, f is 2 while d is -2 & 31 =
      // 30.
      expected["f_" + std::to_string(k)] = (((b - a) & 31) >> k) & 1;
    }
    for (const auto& [port, value] : expected)
      ASSERT_EQ(out[port], value) << port << " a=" << a << " b=" << b << " c=" << c << "\n" << blif;
  }
}

}  // namespace
