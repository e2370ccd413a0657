// Tree predicates: static against globally static expressions with their
// reports, static types, signal and variable targets in the reporting and
// the quiet form, static names and actuals, primaries and out-port reads,
// and the placement of return, next and exit statements.
#include <string>
#include <vector>

#include "mini_standard.h"
#include "vhdl/Build_c.h"
#include "vhdl/Predicate_c.h"

namespace {

// Builds small syntax trees, puts them to the predicates and compares both the answers and the
// numbers of the reports made. The helpers make named leaves, calls, leave statements and loops
// over the symbol tables of the base fixture. Two tests run a table whose rows hold a function
// that builds the tree, so each row gets a fresh one. Reports pile up until forget_reports, so the
// order matters: build, forget, ask the quiet form, then the reporting form. A test disposes of
// the root or list head, not of the parts hung below it.
class Predicate : public ministd::Standard {
 protected:
  // A name already in user_ is reused as it stands, and kind, mode and type are then ignored. So
  // two calls for "s" give two nodes on one symbol, and a test can prepare a special symbol first
  // and name it here later.
  syntax_node* obj(const char* n, vhdl_kind kind, int16_t mode = 0, vhdl_symbol* type = nullptr) {
    vhdl_symbol* s = symtab_lookup(user_, n, false);
    if (!s) s = object(n, kind, type ? type : bit_, nullptr, mode);
    return name(s);
  }
  // Null args make a call without actuals, a case the signal target test needs.
  syntax_node* call(vhdl_symbol* f, syntax_node* args) {
    syntax_node* n = node_create(NK_FCALL, "t.vhd", 5);
    n->call.callee = f;
    n->call.arguments = args;
    return n;
  }
  // The two flags choose the statement: (1, 0) is a next, (0, 1) an exit and (0, 0) a return.
  syntax_node* leave(int next, int exit) {
    syntax_node* n = node_create(NK_LEAVE, "t.vhd", 5);
    n->leave.w7.value = next;
    n->leave.w8.value = exit;
    return n;
  }
  // The body may be a single statement or the head of a list from node_list_append.
  syntax_node* loop(syntax_node* body) {
    syntax_node* n = node_create(NK_FOR_LOOP, "t.vhd", 5);
    n->loop.body = body;
    return n;
  }
};

TEST_F(Predicate, StaticAndGloballyStaticLeaves) {
  vhdl_symbol* c = object("c", SK_CONSTANT, integer_, num(3));
  // Without a value, unlike c, this constant is not static (report 506) yet still globally static.
  object("deferred", SK_CONSTANT, integer_);
  vhdl_symbol* result = object("$fr", SK_VARIABLE, integer_);
  result->object.mode_flavour = FLAVOUR_FUNCTION_RESULT;
  // The reports are expected to show only the last part of such names: 'sig' here, 'fr' for "$fr"
  // and 'impure_f' for "lib/impure_f".
  vhdl_symbol* hier = object("top/u1/*sig", SK_SIGNAL, bit_);
  vhdl_symbol* pure = subprogram("pure_f", integer_, true);
  vhdl_symbol* impure = subprogram("lib/impure_f", integer_, true, true);
  vhdl_symbol* declared = subprogram("declared_f", integer_, false);
  // A false answer with an empty report list means that the reporting form, too, refuses without a
  // message, as for an entity or a type mark.
  struct row {
    const char* what;
    std::function<syntax_node*()> make;
    bool is_static;
    std::vector<int> static_reports;
    bool global;
    std::vector<int> global_reports;
    const char* text;  // a fragment of the first report, or nil
  } rows[] = {
      {"literal", [&] { return num(1); }, true, {}, true, {}, nullptr},
      {"constant", [&] { return build_operator(name(c), TK_PLUS, num(1)); }, true, {}, true, {}, nullptr},
      {"deferred constant", [&] { return obj("deferred", SK_CONSTANT); }, false, {506}, true, {}, "Constant 'deferred'"},
      {"constant parameter", [&] { return obj("cp", SK_CONSTANT_PARAMETER); }, false, {505}, true, {},
       "Constant Parameter 'cp'"},
      {"signal", [&] { return obj("s", SK_SIGNAL); }, false, {187}, false, {187}, "Signal 's' is illegal"},
      {"hierarchical signal", [&] { return name(hier); }, false, {187}, false, {187}, "Signal 'sig' is illegal"},
      {"function result", [&] { return name(result); }, false, {187}, false, {187}, "Result of Function 'fr'"},
      {"generic", [&] { return obj("g", SK_GENERIC); }, false, {187}, true, {}, "Generic 'g'"},
      {"loop parameter", [&] { return obj("i", SK_LOOP_PARAMETER); }, false, {187}, false, {187}, nullptr},
      {"generate parameter", [&] { return obj("gp", SK_GENERATE_PARAMETER); }, false, {187}, true, {}, nullptr},
      {"pure call", [&] { return call(pure, num(1)); }, true, {}, true, {}, nullptr},
      {"pure call of a signal", [&] { return call(pure, obj("s", SK_SIGNAL)); }, false, {187}, false, {187}, nullptr},
      {"impure call", [&] { return call(impure, num(1)); }, false, {}, false, {187}, "Subprogram 'impure_f'"},
      {"call without body", [&] { return call(declared, num(1)); }, false, {}, true, {}, nullptr},
      {"undeclared", [&] { return build_undefined("ghost"); }, false, {203}, false, {203}, "'ghost' has not been"},
      {"type attribute", [&] { return attribute(mark(integer_), "high"); }, true, {}, true, {}, nullptr},
      {"signal attribute", [&] { return attribute(obj("s", SK_SIGNAL), "event"); }, false, {}, false, {187}, nullptr},
      {"entity", [&] { return obj("e", SK_ENTITY); }, false, {}, true, {}, nullptr},
      {"type mark", [&] { return mark(integer_); }, false, {}, false, {}, nullptr},
  };
  for (auto& r : rows) {
    syntax_node* e = r.make();
    // Building a tree may itself report, so the list is cleared only once the tree stands.
    forget_reports();
    EXPECT_EQ(is_static_expr_quiet(e), r.is_static) << r.what;
    // This must come before the reporting call: it shows the quiet form added nothing, and it
    // leaves the list empty for the exact comparison that follows.
    EXPECT_TRUE(numbers().empty()) << r.what;
    EXPECT_EQ(is_static_expr(e), r.is_static) << r.what;
    EXPECT_EQ(numbers(), r.static_reports) << r.what;
    if (r.text && !r.static_reports.empty()) {
      EXPECT_TRUE(printed(r.text)) << r.what << ": " << sink_.text;
    }
    // Otherwise the reports of is_static_expr would be counted again with those of
    // is_globally_static.
    forget_reports();
    EXPECT_EQ(is_globally_static(e), r.global) << r.what;
    EXPECT_EQ(numbers(), r.global_reports) << r.what;
    // The fragment belongs to the first report of the row. The impure call is silent as a static
    // expression and gives 187 only here, so its text is looked for at this point.
    if (r.text && r.static_reports.empty() && !r.global_reports.empty()) {
      EXPECT_TRUE(printed(r.text)) << r.what << ": " << sink_.text;
    }
    node_dispose(e);
  }
  // No expression counts as not static, whereas static_type below answers true for no type.
  EXPECT_FALSE(is_static_expr(nullptr));
  EXPECT_FALSE(is_globally_static(nullptr));
}

// The expected answers are true for null, for a scalar with a range expression and for one with
// direction.high set, and false for the plain integer and bit_vector types. Arrays and records
// take their answer from the types they are made of.
TEST_F(Predicate, StaticTypes) {
  EXPECT_TRUE(static_type(nullptr));
  EXPECT_FALSE(static_type(integer_));
  EXPECT_FALSE(static_type(bit_vector_));
  vhdl_symbol* open = scalar(user_, "open_range", TC_INTEGER, 0, 0, integer_);
  // The bounds given above stay 0 and 0; it is the range kept as an expression, g to 3, that this
  // case is about.
  open->scalar.range_expr = build_range(obj("g", SK_GENERIC, 0, integer_), KW_TO, num(3));
  EXPECT_TRUE(static_type(open));
  vhdl_symbol* flagged = scalar(user_, "flagged", TC_INTEGER, 0, 7, integer_);
  flagged->scalar.direction.high = 1;
  EXPECT_TRUE(static_type(flagged));
  // The two arrays carry the special scalar in different type positions, so the answer must be
  // found through either one.
  EXPECT_TRUE(static_type(array(user_, "arr", open, bit_, true)));
  EXPECT_TRUE(static_type(array(user_, "arr2", natural_, flagged, true)));
  // A record is static while all its elements are.
  vhdl_symbol* rec = symtab_lookup(user_, "rec", true);
  rec->kind = SK_TYPE;
  rec->record.type_class = TC_RECORD;
  // The elements live in a table of the record's own, not in user_, and static_type has to look
  // through it.
  rec->record.elements = symtab_new_registered();
  vhdl_symbol* field = symtab_lookup(rec->record.elements, "f", true);
  field->kind = SK_RECORD_ELEMENT;
  field->object.type = integer_;
  EXPECT_FALSE(static_type(rec));
  // Only the element's type changes, and the answer for the same record turns from false to true,
  // so it must be worked out from the elements on each call.
  field->object.type = flagged;
  EXPECT_TRUE(static_type(rec));
  // The elements table exists, so the lambda passes field. That is a record element rather than a
  // type, and static_type must end with this message instead of an answer.
  EXPECT_NE(run_end_text([&] { static_type(symtab_lookup(user_, "rec", false)->record.elements ? field : nullptr); })
                .find("static_type not a type"),
            std::string::npos);
}

TEST_F(Predicate, SignalTargetsReportWhereTheQuietFormDoesNot) {
  vhdl_symbol* in_port = symtab_lookup(user_, "i", true);
  in_port->kind = SK_SIGNAL;
  in_port->object.mode_flavour = MODE_IN;
  vhdl_symbol* alias = symtab_lookup(user_, "ai", true);
  alias->kind = NK_ALIAS;
  // The alias leads to the in port, but the report is 183, for the alias, rather than the 180 that
  // the port itself gives.
  alias->alias.denoted = in_port;
  vhdl_symbol* pure = subprogram("f", bit_, true);
  // The quiet form ignores the mode, so in, linkage and guard signals pass it and fail the
  // reporting one. The answer and the reports are separate: an aggregate of v and s is accepted
  // because of s, yet v is still reported with 185.
  struct row {
    const char* what;
    std::function<syntax_node*()> make;
    bool reporting;
    std::vector<int> reports;
    bool quiet;
  } rows[] = {
      {"signal", [&] { return obj("s", SK_SIGNAL); }, true, {}, true},
      {"out port", [&] { return obj("o", SK_SIGNAL, MODE_OUT); }, true, {}, true},
      {"in port", [&] { return name(in_port); }, false, {180}, true},
      {"linkage port", [&] { return obj("l", SK_SIGNAL, MODE_LINKAGE); }, false, {181}, true},
      {"guard", [&] { return obj("guard", SK_SIGNAL, FLAVOUR_GUARD); }, false, {182}, true},
      {"signal parameter of mode in", [&] { return obj("sp", SK_SIGNAL_PARAMETER, MODE_IN); }, false, {180}, true},
      {"alias of an in port", [&] { return name(alias); }, false, {183}, true},
      {"indexed signal", [&] { return build_indexed(obj("s", SK_SIGNAL), build_aggregate(num(1), nullptr)); }, true,
       {}, true},
      {"variable", [&] { return obj("v", SK_VARIABLE); }, false, {185}, false},
      {"undeclared", [&] { return build_undefined("ghost"); }, false, {203}, false},
      {"aggregate with a signal", [&] { return build_aggregate(obj("v", SK_VARIABLE), obj("s", SK_SIGNAL)); }, true,
       {185}, true},
      {"call of signals", [&] { return call(pure, obj("s", SK_SIGNAL)); }, false, {185}, true},
      {"call without actuals", [&] { return call(pure, nullptr); }, false, {185}, false},
  };
  for (auto& r : rows) {
    syntax_node* t = r.make();
    forget_reports();
    // The quiet form goes first so that the list is still empty when the reports of
    // check_signal_target are compared.
    EXPECT_EQ(is_signal_target(t), r.quiet) << r.what;
    EXPECT_TRUE(numbers().empty()) << r.what;
    EXPECT_EQ(check_signal_target(t), r.reporting) << r.what;
    EXPECT_EQ(numbers(), r.reports) << r.what;
    node_dispose(t);
  }
  forget_reports();
  syntax_node* v = obj("v", SK_VARIABLE);
  syntax_node* s = obj("s", SK_SIGNAL);
  EXPECT_TRUE(check_variable_target(v));
  EXPECT_FALSE(is_variable_target(s));
  // Covers both calls above: accepting a variable reports nothing, and the quiet form refuses a
  // signal without a message.
  EXPECT_TRUE(numbers().empty());
  EXPECT_FALSE(check_variable_target(s));
  EXPECT_EQ(numbers(), std::vector<int>{186});
  EXPECT_TRUE(printed("A Signal cannot be the target of a Variable assignment statement."));
  node_dispose(v);
  node_dispose(s);
}

TEST_F(Predicate, GuardedSignalsStaticNamesAndAssignments) {
  syntax_node* bus = obj("b", SK_SIGNAL);
  // The kind is set on the symbol, not the node, and is_guarded_signal must reach it through the
  // index.
  bus->name.symbol->object.signal_kind = KW_BUS;
  syntax_node* indexed = build_indexed(bus, build_aggregate(num(0), nullptr));
  EXPECT_TRUE(is_guarded_signal(indexed));
  syntax_node* plain = obj("s", SK_SIGNAL);
  EXPECT_FALSE(is_guarded_signal(plain));

  EXPECT_TRUE(is_static_name(indexed));
  syntax_node* by_variable = build_indexed(obj("s", SK_SIGNAL), build_aggregate(obj("v", SK_VARIABLE), nullptr));
  // The index decides: a literal or a generic keeps the name static, a variable does not.
  EXPECT_FALSE(is_static_name(by_variable));
  syntax_node* by_generic = build_indexed(obj("s", SK_SIGNAL), build_aggregate(obj("g", SK_GENERIC), nullptr));
  EXPECT_TRUE(is_static_name(by_generic));  // globally static
  EXPECT_TRUE(numbers().empty());

  syntax_node* to_variable = build_assignment(obj("v", SK_VARIABLE), num(0));
  syntax_node* to_signal = build_assignment(obj("s", SK_SIGNAL), num(0));
  EXPECT_FALSE(has_signal_variable_assignment(to_variable));
  // Alone, the variable assignment gives false; with the signal assignment linked behind it the
  // answer is true, so the whole statement list is searched.
  to_variable->next = to_signal;
  EXPECT_TRUE(has_signal_variable_assignment(to_variable));
  EXPECT_TRUE(numbers().empty());
  // The signal b sits inside indexed and to_signal hangs on to_variable, so neither may be
  // disposed of separately.
  for (syntax_node* n : {indexed, plain, by_variable, by_generic, to_variable}) node_dispose(n);
}

TEST_F(Predicate, PrimariesOutPortReadsAndStaticActuals) {
  vhdl_symbol* label = symtab_lookup(user_, "l1", true);
  label->kind = SK_LABEL;
  syntax_node* e = build_operator(obj("e", SK_ENTITY), TK_PLUS,
                                  build_operator(build_reference(label), TK_PLUS, obj("s", SK_SIGNAL)));
  check_primaries(e);
  // One report each for the entity and the label; the signal s is a proper primary and adds none.
  EXPECT_EQ(numbers(), (std::vector<int>{100, 100}));
  EXPECT_TRUE(printed("A Entity 'e' is used in an expression as a primary"));
  node_dispose(e);
  // T'high names its type, not a primary.
  syntax_node* high = attribute(mark(integer_), "high");
  forget_reports();
  check_primaries(high);
  EXPECT_TRUE(numbers().empty());
  node_dispose(high);

  // Must be declared before the reads are built: obj passes mode 0 for a new symbol, but finds
  // this one and so keeps MODE_OUT.
  object("o", SK_SIGNAL, bit_, nullptr, MODE_OUT);
  syntax_node* reads = build_operator(obj("o", SK_SIGNAL), NK_AND,
                                      build_indexed(obj("o", SK_SIGNAL), build_aggregate(num(1), nullptr)));
  forget_reports();
  check_out_port_reads(reads);
  // The bare read and the indexed one each count, though both name the same port.
  EXPECT_EQ(numbers(), (std::vector<int>{188, 188}));
  node_dispose(reads);

  forget_reports();
  syntax_node* good = node_list_append(node_create(NK_OPEN, "t.vhd", 1), obj("s", SK_SIGNAL));
  EXPECT_TRUE(check_static_signal_actuals(good));
  EXPECT_TRUE(numbers().empty());
  // Three actuals, three reports: a name indexed by a variable, a number, and an aggregate, which
  // gets a single report although it holds two signals. The check goes on after the first failure.
  syntax_node* bad = node_list_append(
      build_indexed(obj("s", SK_SIGNAL), build_aggregate(obj("v", SK_VARIABLE), nullptr)),
      node_list_append(num(1), build_aggregate(obj("s", SK_SIGNAL), obj("t", SK_SIGNAL))));
  EXPECT_FALSE(check_static_signal_actuals(bad));
  EXPECT_EQ(numbers(), (std::vector<int>{189, 189, 189}));
  node_dispose(good);
  node_dispose(bad);
}

TEST_F(Predicate, LeavePlacementInItsThreeModes) {
  syntax_node* exit_in_body = leave(0, 1);
  check_leave_placement(exit_in_body, LEAVE_OUTSIDE_LOOPS, nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{135});
  node_dispose(exit_in_body);

  forget_reports();
  syntax_node* exits_in_loop = loop(node_list_append(leave(0, 1), leave(1, 0)));
  check_leave_placement(exits_in_loop, LEAVE_OUTSIDE_LOOPS, nullptr);
  EXPECT_TRUE(numbers().empty());
  node_dispose(exits_in_loop);

  // The check looks through a label to its statement; a next outside a loop gives 178 where an
  // exit gives 135.
  syntax_node* next_in_label = node_create(SK_LABEL, "t.vhd", 5);
  next_in_label->label.statement = leave(1, 0);
  check_leave_placement(next_in_label, LEAVE_OUTSIDE_LOOPS, nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{178});
  node_dispose(next_in_label);

  forget_reports();
  syntax_node* returns = loop(leave(0, 0));
  // Unlike the loop mode, this one enters loop bodies, since a loop around a return does not make
  // it legal.
  check_leave_placement(returns, LEAVE_OUTSIDE_SUBPROGRAMS, nullptr);
  EXPECT_EQ(numbers(), std::vector<int>{177});
  int32_t found = 0;
  forget_reports();
  // This mode answers through the pointer and reports nothing; the other two are called with null.
  check_leave_placement(returns, LEAVE_FIND_RETURN, &found);
  EXPECT_EQ(found, 1);
  EXPECT_TRUE(numbers().empty());
  check_leave_placement(returns, LEAVE_OUTSIDE_LOOPS, nullptr);  // mode 0 does not enter the loop
  EXPECT_TRUE(numbers().empty());
  node_dispose(returns);
}

TEST_F(Predicate, DeepExpressionsAreWalkedWithoutRecursion) {
  syntax_node* e = obj("s", SK_SIGNAL);
  // The signal lies under 100000 operators, so no answer is known before the bottom, and a walk
  // using one stack frame per level could run out of stack. Disposing of the tree meets the same
  // depth.
  for (int i = 0; i < 100000; ++i) e = unary(NK_NOT, e);
  forget_reports();
  EXPECT_FALSE(is_static_expr_quiet(e));
  EXPECT_TRUE(node_any(e, [](const syntax_node* n) { return n->kind == NK_STATE; }));
  node_dispose(e);
}

}  // namespace
