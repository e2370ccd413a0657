// The statement pass through main_eval: loop unrolling in both directions
// with static and dynamic exits (the values checked against a simulation of
// the same loops), per-iteration labels and variables, guards with static
// conditions, the assertion report, constants taking their values, and the
// metalogic rules.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "elaborate/Eval_c.h"
#include "elaborate/meta_c.h"
#include "mini_standard.h"
#include "tool_run.h"
#include "vhdl/Build_c.h"
#include "vhdl/Width_c.h"

namespace {

// Builds small syntax trees by hand, runs them through main_eval or through meta alone, and checks
// the statement list that comes back. The helper methods make symbols and nodes, and the static
// walkers turn a result into plain lists of values or counts that a test can compare. With mode 3
// the input tree outlives the call, so a test disposes of both the tree and the result. Symbols
// made within one test share one table, which is why loops over several cases give each case its
// own names.
class Meta : public ministd::Standard {
 protected:
  void SetUp() override {
    Standard::SetUp();
    // The pass keeps state that is reached without a context argument (see meta_value and
    // meta_pending_exit), so it is reset after the base set-up and again before the base
    // tear-down.
    meta_reset();
  }
  void TearDown() override {
    meta_reset();
    Standard::TearDown();
  }
  // An object sized as elaboration sizes it: bits 0..width-1.
  vhdl_symbol* sized(const char* n, vhdl_kind kind, vhdl_symbol* type) {
    vhdl_symbol* s = object(n, kind, type);
    s->object.low_bit = 0;
    // The width comes from the type: one with the range -8 to 7 needs four bits, so high_bit
    // becomes 3 and the object covers bits 0 to 3.
    s->object.high_bit = width_type(type) - 1;
    return s;
  }
  syntax_node* assign(syntax_node* target, syntax_node* value) {
    syntax_node* a = node_create(TK_ASSIGN, "t.vhd", 5);
    a->assign.target = target;
    a->assign.value = value;
    return a;
  }
  vhdl_symbol* loop_label(const char* n) {
    vhdl_symbol* l = symtab_lookup(user_, n, true);
    l->kind = SK_LABEL;
    // The label is marked as a for loop's even where a test hangs it on a plain loop or on no loop
    // at all.
    l->label.statement_kind = NK_FOR_LOOP;
    return l;
  }
  syntax_node* labelled(vhdl_symbol* label, syntax_node* statement) {
    syntax_node* n = node_create(SK_LABEL, "t.vhd", 5);
    n->label.label = label;
    n->label.statement = statement;
    return n;
  }
  syntax_node* for_loop(vhdl_symbol* index, int32_t left, int32_t dir, int32_t right, syntax_node* body) {
    syntax_node* loop = node_create(NK_FOR_LOOP, "t.vhd", 5);
    loop->loop.parameter = name(index);
    // Both bounds start as constants. A test that needs a dynamic bound disposes of range.right
    // and puts a signal's name in its place.
    loop->loop.range = build_range(num(left), dir, num(right));
    loop->loop.body = body;
    return loop;
  }
  syntax_node* leave(vhdl_symbol* label, syntax_node* condition, bool next = false) {
    syntax_node* n = node_create(NK_LEAVE, "t.vhd", 5);
    n->leave.label.symbol = label;
    n->leave.condition = condition;
    // The same node kind serves both statements: false is an exit, true is a next. A null
    // condition stands for a leave without a when part.
    n->leave.w7.value = next;
    return n;
  }
  static syntax_node* list(std::initializer_list<syntax_node*> items) {
    syntax_node* head = nullptr;
    // The head is taken from each append, so an empty list gives null and the first item becomes
    // the head.
    for (syntax_node* i : items) head = node_list_append(head, i);
    return head;
  }
  // Pre-order walk of a result over statement lists and labels.
  static void statements(const syntax_node* l, const std::function<void(const syntax_node*)>& f) {
    // The callback sees a label or an if before the statements inside it. Only these two kinds are
    // entered, so an assignment inside a loop or case that was left standing is not visited.
    for (; l; l = l->next) {
      f(l);
      if (l->kind == SK_LABEL) statements(l->label.statement, f);
      if (l->kind == NK_IF) statements(l->if_statement.w6, f), statements(l->if_statement.w7, f);
    }
  }
  // The values assigned to the target's object, in order (-1: not constant).
  static std::vector<int32_t> assigned(const syntax_node* result, const vhdl_symbol* target) {
    std::vector<int32_t> values;
    statements(result, [&](const syntax_node* s) {
      // The match is on the target's symbol alone, so an assignment to part of the object is
      // listed too.
      if (s->kind != TK_ASSIGN || !s->assign.target || s->assign.target->name.symbol != target) return;
      bool constant = true;
      // A value is a chain linked through bits, and one element that is not a constant makes the
      // whole value count as -1. The values expected by the tests are not negative, so the marker
      // stays distinct from them.
      for (const syntax_node* e = s->assign.value; e; e = e->bits) constant = constant && e->kind == NK_CONSTANT;
      values.push_back(constant ? chain_value(s->assign.value) : -1);
    });
    return values;
  }
  static int count(const syntax_node* result, vhdl_kind kind) {
    int n = 0;
    statements(result, [&](const syntax_node* s) { n += s->kind == kind; });
    return n;
  }
  vhdl_symbol* small_ = nullptr;
  vhdl_symbol* small() {
    // Made on first use and kept, so that repeated calls in one test give objects of the same type
    // symbol instead of declaring the name again.
    if (!small_) small_ = scalar(user_, "small", TC_INTEGER, 0, 1000000, integer_);
    return small_;
  }
};

TEST_F(Meta, ForLoopsUnrollInBothDirections) {
  for (int32_t dir : {KW_TO, KW_DOWNTO}) {
    // Both directions run in one symbol table, hence the second set of names for the downto pass.
    vhdl_symbol* y = sized(dir == KW_TO ? "y" : "z", SK_SIGNAL, small());
    vhdl_symbol* i = object(dir == KW_TO ? "i" : "j", SK_LOOP_PARAMETER, integer_);
    vhdl_symbol* l = loop_label(dir == KW_TO ? "l1" : "l2");
    bool up = dir == KW_TO;
    syntax_node* tree = labelled(l, for_loop(i, up ? 0 : 3, dir, up ? 3 : 0, assign(name(y), name(i))));
    syntax_node* result = main_eval(tree, 3);
    EXPECT_EQ(assigned(result, y), up ? (std::vector<int32_t>{0, 1, 2, 3}) : (std::vector<int32_t>{3, 2, 1, 0}));
    // Every iteration sits in a label of its own, named "_%d".
    std::vector<std::string> labels;
    // The walk starts below the outer label, so only the labels of the iterations are collected
    // and not the loop's own.
    statements(result->label.statement, [&](const syntax_node* s) {
      if (s->kind == SK_LABEL) labels.push_back(s->label.label->name);
    });
    ASSERT_EQ(labels.size(), 4u);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix "_".
    for (const std::string& n : labels) EXPECT_EQ(n.rfind('_', 0), 0u) << n;
    EXPECT_NE(labels[0], labels[1]);
    EXPECT_EQ(meta_value(i), nullptr);  // the index has no value after the loop
    node_dispose(result);
    node_dispose(tree);
  }
}

TEST_F(Meta, StaticExitsEndTheUnrollingDynamicOnesStay) {
  vhdl_symbol* y = sized("y", SK_SIGNAL, small());
  vhdl_symbol* i = object("i", SK_LOOP_PARAMETER, integer_);
  vhdl_symbol* l = loop_label("l");
  // y <= i; exit when i = 2; y <= i + 10;
  syntax_node* body = list({assign(name(y), name(i)), leave(l, binary(TK_EQ, name(i), num(2))),
                            assign(name(y), binary(TK_PLUS, name(i), num(10)))});
  syntax_node* tree = labelled(l, for_loop(i, 0, KW_TO, 5, body));
  syntax_node* result = main_eval(tree, 3);
  // Iterations 0 and 1 run to their end and give 0, 10 and 1, 11. In iteration 2 the exit holds
  // after the first assignment, so 2 is there, 12 is not, and the values 3 to 5 are not unrolled.
  EXPECT_EQ(assigned(result, y), (std::vector<int32_t>{0, 10, 1, 11, 2}));
  EXPECT_EQ(count(result, NK_LEAVE), 0);
  // The loop that carries the label has used up the exit; one still pending here would reach
  // beyond its loop.
  EXPECT_EQ(meta_pending_exit(), nullptr);
  node_dispose(result);
  node_dispose(tree);
  // exit when c, a signal: every iteration keeps it.
  vhdl_symbol* c = sized("c", SK_SIGNAL, boolean_);
  syntax_node* dynamic = labelled(l, for_loop(i, 0, KW_TO, 3, list({assign(name(y), name(i)), leave(l, name(c))})));
  result = main_eval(dynamic, 3);
  EXPECT_EQ(assigned(result, y), (std::vector<int32_t>{0, 1, 2, 3}));
  // The condition is unknown while unrolling, so no iteration can be dropped and each of the four
  // keeps its own leave statement.
  EXPECT_EQ(count(result, NK_LEAVE), 4);
  node_dispose(result);
  node_dispose(dynamic);
  // next when i = 1 skips the rest of that iteration only.
  syntax_node* skip = labelled(l, for_loop(i, 0, KW_TO, 2, list({leave(l, binary(TK_EQ, name(i), num(1)), true),
                                                                   assign(name(y), name(i))})));
  result = main_eval(skip, 3);
  EXPECT_EQ(assigned(result, y), (std::vector<int32_t>{0, 2}));
  node_dispose(result);
  node_dispose(skip);
}

// v := 0; for i in L dir R loop v := v * 3 + i; exit when i = E; end loop;
struct loop_case {
  // An exit_at of -1 means that the loop has no exit statement; the indices used are not negative,
  // so it cannot be mistaken for one of them.
  int32_t left, dir, right, exit_at;
};

// The final values of v are 18, 102, 5, 60, 0 and 543. Multiplying by 3 makes the result depend on
// the order of the iterations, the fifth range is empty and leaves v at 0, and the last exit falls
// on the final index.
const loop_case kLoops[] = {
    {0, KW_TO, 3, -1}, {3, KW_DOWNTO, 0, -1}, {0, KW_TO, 5, 2}, {5, KW_DOWNTO, 0, 3}, {2, KW_TO, 1, -1}, {1, KW_TO, 6, 6},
};

TEST_F(Meta, VariablesThroughUnrolledLoopsAgreeWithASimulation) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  // The process id keeps test processes that run at the same time out of each other's directory.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("meta_loops_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream vhd(dir / "loops.vhd");
  vhd << "entity loops is end;\narchitecture a of loops is begin\nprocess\n  variable v : integer;\nbegin\n";
  for (const loop_case& c : kLoops) {
    vhd << "  v := 0;\n  for i in " << c.left << (c.dir == KW_TO ? " to " : " downto ") << c.right << " loop\n"
        << "    v := v * 3 + i;\n";
    if (c.exit_at >= 0) vhd << "    exit when i = " << c.exit_at << ";\n";
    vhd << "  end loop;\n  report \"v=\" & integer'image(v);\n";
  }
  vhd << "  wait;\nend process;\nend;\n";
  // Closing writes out the buffered text, which must be on disk before ghdl reads the file.
  vhd.close();
  std::string work = dir.string();
  auto run = [&](std::vector<std::string> args) {
    // The options go in behind the first argument, because ghdl expects its command (-a, -e or -r)
    // first. The list must therefore hold at least the command.
    args.insert(args.begin() + 1, {"--std=93", "--workdir=" + work});
    toolrun::ToolRun r = toolrun::run_tool(ghdl, args, work);
    EXPECT_EQ(r.exit_code, 0) << args[0] << r.err;
    return r.out + r.err;
  };
  // The order matters: analysis fills the work library, elaboration needs the analysed unit, and
  // the run needs both.
  run({"-a", (dir / "loops.vhd").string()});
  run({"-e", "loops"});
  std::string printed = run({"-r", "loops"});
  std::vector<int32_t> simulated;
  // Each search resumes behind the last marker, and stoi stops at the first character after the
  // number, so the rest of a report line does no harm.
  for (std::size_t at = printed.find("v="); at != std::string::npos; at = printed.find("v=", at + 2))
    simulated.push_back(std::stoi(printed.substr(at + 2)));
  // The directory goes before the ASSERT below, which leaves the test when it fails.
  std::filesystem::remove_all(dir);
  // Exactly one value per case is needed, as simulated[k] is read below without a further check.
  ASSERT_EQ(simulated.size(), std::size(kLoops)) << printed;

  for (std::size_t k = 0; k < std::size(kLoops); ++k) {
    const loop_case& c = kLoops[k];
    vhdl_symbol* v = sized(("v" + std::to_string(k)).c_str(), SK_VARIABLE, integer_);
    vhdl_symbol* y = sized(("y" + std::to_string(k)).c_str(), SK_SIGNAL, integer_);
    vhdl_symbol* i = object(("i" + std::to_string(k)).c_str(), SK_LOOP_PARAMETER, integer_);
    vhdl_symbol* l = loop_label(("l" + std::to_string(k)).c_str());
    syntax_node* body = assign(name(v), binary(TK_PLUS, binary(TK_STAR, name(v), num(3)), name(i)));
    // The exit follows the assignment as in the VHDL text, so the iteration that leaves still adds
    // its index: 0 to 5 with an exit at 2 gives 0, 1, 5.
    if (c.exit_at >= 0) body->next = leave(l, binary(TK_EQ, name(i), num(c.exit_at)));
    syntax_node* tree = list({assign(name(v), num(0)), labelled(l, for_loop(i, c.left, c.dir, c.right, body)),
                              assign(name(y), name(v))});
    syntax_node* result = main_eval(tree, 3);
    // y must receive one constant, which shows that the value of v was carried through every
    // iteration and out of the loop.
    EXPECT_EQ(assigned(result, y), std::vector<int32_t>{simulated[k]}) << "case " << k;
    node_dispose(result);
    node_dispose(tree);
  }
}

TEST_F(Meta, LoopsThatNeverEndAreRefusedByName) {
  vhdl_symbol* c = sized("c", SK_SIGNAL, boolean_);
  vhdl_symbol* l = loop_label("forever");
  syntax_node* loop = node_create(NK_PLAIN_LOOP, "t.vhd", 5);
  // The only way out depends on a signal, so unrolling finds no last iteration. The run has to end
  // with a message that names the loop.
  loop->loop.body = leave(l, name(c));
  syntax_node* tree = labelled(l, loop);
  EXPECT_NE(run_end_text([&] { main_eval(tree, 3); }).find("Loop 'forever'"), std::string::npos);
  node_dispose(tree);
  // A for loop over the integer's whole range with a dynamic bound.
  vhdl_symbol* i = object("i", SK_LOOP_PARAMETER, integer_);
  vhdl_symbol* n = sized("n", SK_SIGNAL, integer_);
  vhdl_symbol* wide = loop_label("wide");
  syntax_node* f = for_loop(i, 0, KW_TO, 0, nullptr);
  // The constant bound is disposed of before its pointer is overwritten, as nothing else refers to
  // it. The index has the whole integer type, so one guard per value, as in
  // DynamicBoundsGuardTheBody, is out of reach.
  node_dispose(f->loop.range->range.right);
  f->loop.range->range.right = name(n);
  tree = labelled(wide, f);
  EXPECT_NE(run_end_text([&] { main_eval(tree, 3); }).find("Loop 'wide'"), std::string::npos);
  node_dispose(tree);
}

TEST_F(Meta, DynamicBoundsGuardTheBody) {
  // The index subtype has just the values 0 to 3. With a bound that is not known, the loop is
  // unrolled over the subtype and each copy of the body is put under a guard.
  vhdl_symbol* range = scalar(user_, "r4", TC_INTEGER, 0, 3, integer_);
  vhdl_symbol* i = object("i", SK_LOOP_PARAMETER, range);
  vhdl_symbol* n = sized("n", SK_SIGNAL, range);
  vhdl_symbol* y = sized("y", SK_SIGNAL, small());
  syntax_node* f = for_loop(i, 0, KW_TO, 0, assign(name(y), name(i)));
  node_dispose(f->loop.range->range.right);
  f->loop.range->range.right = name(n);
  syntax_node* tree = labelled(loop_label("g"), f);
  // The statement pass alone: comparing with a signal is an operator
  // instance by the time eval runs.
  syntax_node* result = meta(node_dup(tree));
  EXPECT_EQ(count(result, NK_IF), 4);  // one guard per value of the subtype
  EXPECT_EQ(assigned(result, y), (std::vector<int32_t>{0, 1, 2, 3}));
  node_dispose(result);
  node_dispose(tree);
}

TEST_F(Meta, SignedValuesWidenWithTheirSign) {
  vhdl_symbol* narrow = scalar(user_, "narrow", TC_INTEGER, -8, 7, integer_);
  vhdl_symbol* wide = scalar(user_, "wide", TC_INTEGER, -128, 127, integer_);
  vhdl_symbol* unsigned_narrow = scalar(user_, "nibble", TC_INTEGER, 0, 15, integer_);
  vhdl_symbol* s = sized("s", SK_SIGNAL, narrow);
  vhdl_symbol* u = sized("u", SK_SIGNAL, unsigned_narrow);
  vhdl_symbol* y = sized("y", SK_SIGNAL, wide);
  syntax_node* tree = list({assign(name(y), name(s)), assign(name(y), name(u))});
  syntax_node* result = main_eval(tree, 3);
  std::vector<std::vector<std::string>> values;
  statements(result, [&](const syntax_node* a) {
    std::vector<std::string> bits;
    // The chain runs from the lowest bit up, so an entry's position is its bit number in y.
    for (const syntax_node* e = a->assign.value; e; e = e->bits)
      bits.push_back(e->kind == NK_STATE ? std::string(e->name.symbol->name) + std::to_string(e->name.low_bit)
                                         : std::to_string(e->constant.value));
    values.push_back(bits);
  });
  ASSERT_EQ(values.size(), 2u);
  // The source's type decides the fill, not the target's: both go to the same eight-bit signed y,
  // but s repeats its top bit s3 in bits 4 to 7 while u, which has no negative values, gets zeros.
  EXPECT_EQ(values[0], (std::vector<std::string>{"s0", "s1", "s2", "s3", "s3", "s3", "s3", "s3"}));
  EXPECT_EQ(values[1], (std::vector<std::string>{"u0", "u1", "u2", "u3", "0", "0", "0", "0"}));
  node_dispose(result);
  node_dispose(tree);
}

TEST_F(Meta, GuardsWithStaticConditionsBecomeTheirBranch) {
  vhdl_symbol* y = sized("y", SK_SIGNAL, small());
  for (int32_t bit : {0, 1}) {
    syntax_node* branch = node_create(NK_IF, "t.vhd", 5);
    // For bit 0 the condition 0 = 1 is false and only the assignment of 9 is left; for bit 1 it is
    // true and only 7 is left.
    branch->if_statement.w5 = binary(TK_EQ, num(bit), num(1));
    branch->if_statement.w6 = assign(name(y), num(7));
    branch->if_statement.w7 = assign(name(y), num(9));
    syntax_node* result = main_eval(branch, 3);
    EXPECT_EQ(count(result, NK_IF), 0);
    EXPECT_EQ(assigned(result, y), std::vector<int32_t>{bit ? 7 : 9});
    node_dispose(result);
    node_dispose(branch);
  }
}

TEST_F(Meta, AssertionsWithStaticFalseConditionsReport) {
  vhdl_symbol* severity = enumeration(user_, "severity_level", {"note", "warning", "error", "failure"});
  // The literals' positions are the severity codes passed to assertion below: note 0, warning 1,
  // error 2, failure 3.
  vhdl_state().severity_level_type = severity;
  auto assertion = [&](int32_t level, bool report_statement) {
    syntax_node* a = node_create(NK_ASSERTION, "t.vhd", 9);
    a->assertion.condition = boolean_constant(0, nullptr);
    syntax_node* text = num('o');  // "hello", the last character lowest
    text->constant.high_bit = 7;
    // The text takes 40 bits: "o" fills the first element, cut to 8 bits by high_bit 7, and the
    // next element holds the other four characters with "h" at the top.
    text->bits = num('h' << 24 | 'e' << 16 | 'l' << 8 | 'l');
    a->assertion.report = text;
    a->assertion.severity = typed_constant(level, severity, nullptr);
    // The code picks both the word in the message and the outcome: notes and warnings return,
    // errors and failures end the run. The flag w9 changes the prefix from ASSERT to REPORT.
    a->assertion.w9.value = report_statement;
    return a;
  };
  syntax_node* warning = assertion(1, false);
  EXPECT_EQ(main_eval(warning, 2), nullptr);  // removed, the run goes on
  EXPECT_TRUE(printed("ASSERT WARNING : hello"));
  node_dispose(warning);
  syntax_node* note = assertion(0, true);
  node_release(main_eval(note, 2));
  EXPECT_TRUE(printed("REPORT NOTE : hello"));
  node_dispose(note);
  syntax_node* error = assertion(2, false);
  EXPECT_NE(run_end_text([&] { main_eval(error, 2); }).find("ASSERT ERROR : hello"), std::string::npos);
  node_dispose(error);
  // Drops the text collected so far, so that a later check cannot be met by an earlier message and
  // the last one can ask for empty output.
  forget_reports();
  syntax_node* failure = assertion(3, false);
  EXPECT_NE(run_end_text([&] { main_eval(failure, 2); }).find("ASSERT FAILURE : hello"), std::string::npos);
  node_dispose(failure);
  forget_reports();
  // Without a report text; and a true condition says nothing.
  syntax_node* plain = assertion(1, false);
  node_dispose(plain->assertion.report);
  plain->assertion.report = nullptr;
  node_release(main_eval(plain, 2));
  EXPECT_TRUE(printed("ASSERT WARNING : Assertion Violation"));
  node_dispose(plain);
  forget_reports();
  syntax_node* holds = assertion(2, false);
  // The level is error, so if the true condition were ignored the run would end here.
  holds->assertion.condition->constant.value = 1;
  node_release(main_eval(holds, 2));
  EXPECT_EQ(sink_.text, "");
  node_dispose(holds);
}

TEST_F(Meta, ConstantsTakeTheirValuesAndRefuseWhatIsNot) {
  vhdl_symbol* k = sized("k", SK_CONSTANT, small());
  vhdl_symbol* y = sized("y", SK_SIGNAL, small());
  syntax_node* tree = list({assign(name(k), binary(TK_STAR, num(6), num(7))), assign(name(y), binary(TK_PLUS, name(k), num(1)))});
  syntax_node* result = main_eval(tree, 3);
  EXPECT_EQ(assigned(result, k), std::vector<int32_t>{});  // the statement goes
  // k becomes 6 * 7 = 42 and k + 1 then folds to 43, which works only if the constant's value is
  // known before the second statement is reached.
  EXPECT_EQ(assigned(result, y), std::vector<int32_t>{43});
  node_dispose(result);
  node_dispose(tree);
  vhdl_symbol* s = sized("s", SK_SIGNAL, small());
  vhdl_symbol* bad = sized("bad", SK_CONSTANT, small());
  syntax_node* dynamic = assign(name(bad), name(s));
  EXPECT_NE(run_end_text([&] { main_eval(dynamic, 3); }).find("Constant 'bad' value is non-constant."), std::string::npos);
  node_dispose(dynamic);
  forget_reports();
  vhdl_symbol* g = sized("g", SK_GENERIC, small());
  // The subtype starts at 0, so -1 lies just outside it.
  syntax_node* outside = assign(name(g), num(-1));
  EXPECT_NE(run_end_text([&] { main_eval(outside, 3); }).find("Generic value illegal for its type."), std::string::npos);
  node_dispose(outside);
  forget_reports();
  syntax_node* unknown = name(sized("h", SK_GENERIC, small()));
  EXPECT_NE(run_end_text([&] { main_eval(unknown, 0); }).find("Generic 'h' was not declared as static."), std::string::npos);
  node_dispose(unknown);
}

TEST_F(Meta, MetalogicOperands) {
  vhdl_symbol* s = sized("s", SK_SIGNAL, bit_);
  auto metalogic = [] {
    syntax_node* x = bit_constant(0, nullptr);
    x->constant.special = CODE_METALOGIC;
    return x;
  };
  // In this mode the argument is used up by the call and only the result is disposed of, unlike
  // the mode 3 tests. s is a signal, yet the comparison folds: equal is false and not equal is
  // true, whatever s holds.
  syntax_node* v = main_eval(binary(TK_EQ, name(s), metalogic()), EVAL_IN_PLACE);
  EXPECT_TRUE(is_simple_constant(v) && v->constant.value == 0);
  node_dispose(v);
  v = main_eval(binary(TK_NE, name(s), metalogic()), EVAL_IN_PLACE);
  EXPECT_TRUE(is_simple_constant(v) && v->constant.value == 1);
  node_dispose(v);
  // Warnings: during elaboration every counted report ends the run.
  node_release(meta(binary(TK_LT, name(s), metalogic())));
  EXPECT_TRUE(printed("Constraint: An ordering operator may not have an argument that contains metalogic value"));
  forget_reports();
  node_release(meta(binary(KW_SLL, metalogic(), num(1))));
  EXPECT_TRUE(printed("Constraint: A shift or rotate operator may not have"));
  // The reports were forgotten after the ordering check, so this list holds the shift's message
  // alone.
  EXPECT_EQ(numbers(), std::vector<int>{532});
}

TEST_F(Meta, ExitsOutsideTheirLoopAreReported) {
  vhdl_symbol* l = loop_label("elsewhere");
  syntax_node* stray = leave(l, nullptr);
  EXPECT_NE(run_end_text([&] { main_eval(stray, 3); }).find("Next or Exit is not inside loop with matching label."),
            std::string::npos);
  node_dispose(stray);
  forget_reports();
  syntax_node* quiet = leave(l, nullptr);
  node_release(main_eval(quiet, 0));  // mode 0 leaves it to the caller
  node_dispose(quiet);
}

TEST_F(Meta, PerIterationVariablesAndMergedValues) {
  // A variable declared in a loop body gets a symbol per iteration.
  vhdl_symbol* t = sized("p/t", SK_VARIABLE, small());
  vhdl_symbol* i = object("i", SK_LOOP_PARAMETER, integer_);
  vhdl_symbol* y = sized("y", SK_SIGNAL, small());
  syntax_node* declaration = node_create(NK_DECLARATION, "t.vhd", 5);
  declaration->declaration.symbol = t;
  syntax_node* body = list({declaration, assign(name(t), name(i)), assign(name(y), name(t))});
  syntax_node* tree = labelled(loop_label("l"), for_loop(i, 0, KW_TO, 1, body));
  syntax_node* result = main_eval(tree, 3);
  std::vector<std::string> targets;
  statements(result, [&](const syntax_node* s) {
    if (s->kind == TK_ASSIGN && s->assign.target->name.symbol != y) targets.push_back(s->assign.target->name.symbol->name);
  });
  // The iteration number goes in front of the last part of the name, so p/t turns into p/0/t and
  // p/1/t. Without the declaration in the body there would be nothing to mark t as belonging to an
  // iteration.
  EXPECT_EQ(targets, (std::vector<std::string>{"p/0/t", "p/1/t"}));
  EXPECT_EQ(assigned(result, y), (std::vector<int32_t>{0, 1}));
  node_dispose(result);
  node_dispose(tree);
  // A part of a variable: the value's bits replace the target's.
  vhdl_symbol* nibble = constrained(3, KW_DOWNTO, 0);
  vhdl_symbol* v = sized("v", SK_VARIABLE, nibble);
  vhdl_symbol* out = sized("out", SK_SIGNAL, nibble);
  syntax_node* whole = num(0);
  whole->constant.high_bit = 3;
  // Bits 2 down to 1 of v, which starts as 0000, take the two-bit value 11. The result is 0110, so
  // out must get 6; the constants' high_bit values fit their widths to the nibble and to the
  // slice.
  syntax_node* part = build_array_index(name(v), 2, 1, nullptr);
  syntax_node* three = num(3);
  three->constant.high_bit = 1;
  syntax_node* steps = list({assign(name(v), whole), assign(part, three), assign(name(out), name(v))});
  result = main_eval(steps, 3);
  EXPECT_EQ(assigned(result, out), std::vector<int32_t>{6});
  node_dispose(result);
  node_dispose(steps);
}

}  // namespace
