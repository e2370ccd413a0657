// Function printing and the node function accessors it rests on.
#include <gtest/gtest.h>

#include <cstdio>

#include "network/Names_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/Node_print_c.h"
#include "network/Trace_c.h"
#include "network/nodemisc_c.h"
#include "network_kit.h"

namespace {

using Names = std::vector<std::string>;

// Checks the text that the node printers write, and the classification, counting and replacement
// of node functions behind it. The printers write to a FILE, so a helper hands them an in-memory
// stream and returns the result as a string for exact comparison. Most tests build a network from
// cover rows over the inputs a, b and c and reach the tested node through the fanin of an output.
// The last test counts calls of the trace hooks and shows that the writers among them leave their
// stream empty.
template <class Fn>
std::string printed(Fn fn) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* file = open_memstream(&buffer, &size);
  fn(file);
  // The stream must be closed before buffer and size are read, since they are brought up to date
  // only by a flush or a close. The buffer then belongs to the caller and is freed below.
  std::fclose(file);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// Network over inputs a, b, c whose single output f has the given cover.
network_record* over_abc(const std::string& rows, int inputs = 3) {
  // The count selects the fanins of f, and the rows must have as many input columns. With 0 fanins
  // a row is just "1", the constant 1, and no rows at all mean the constant 0. The network keeps
  // its three inputs in every case.
  std::string header = inputs == 3 ? ".names a b c f\n" : inputs == 1 ? ".names a f\n" : ".names f\n";
  return kit::read_blif(".model p\n.inputs a b c\n.outputs f\n" + header + rows + ".end\n");
}

// One cover with its expected text in both polarities and the expected result of node_function.
struct PrintCase {
  const char* rows;
  int inputs;
  const char* positive;
  const char* complement;
  int kind;
};

// Without it the test framework prints the record's bytes, padding included.
void PrintTo(const PrintCase& c, std::ostream* os) { *os << '"' << c.positive << '"'; }

class Printing : public ::testing::TestWithParam<PrintCase> {};

TEST_P(Printing, PositiveAndComplementForms) {
  const PrintCase& c = GetParam();
  network_record* net = over_abc(c.rows, c.inputs);
  node_record* f = network_po_at(net, 0)->fanin[0];
  EXPECT_EQ(node_function(f), c.kind);
  // f feeds the output f, so its own display name is "{f}".
  EXPECT_EQ(printed([&](std::FILE* file) { node_print_function(file, f, true); }), c.positive);
  EXPECT_EQ(printed([&](std::FILE* file) { node_print_function(file, f, false); }), c.complement);
  network_free(net);
}

// In the first case the row 10- reads a b' and --1 reads c, joined as a sum. The complement is the
// same text in parentheses with a quote after it, but a single literal only gains or loses its
// quote and the two constants swap.
INSTANTIATE_TEST_SUITE_P(
    Functions, Printing,
    ::testing::Values(PrintCase{"10- 1\n--1 1\n", 3, "a b' + c", "(a b' + c)'", NODE_FUNC_OR + 1},
                      PrintCase{"", 0, "-0-", "-1-", NODE_FUNC_CONSTANT_0},
                      PrintCase{"1\n", 0, "-1-", "-0-", NODE_FUNC_CONSTANT_1},
                      PrintCase{"1 1\n", 1, "a", "a'", NODE_FUNC_BUFFER},
                      PrintCase{"0 1\n", 1, "a'", "a", NODE_FUNC_INVERTER},
                      PrintCase{"110 1\n", 3, "a b c'", "(a b c')'", NODE_FUNC_AND},
                      PrintCase{"1-- 1\n-0- 1\n", 3, "a + b'", "(a + b')'", NODE_FUNC_OR}));

TEST(Printing, InternalFaninsShowTheirOutputs) {
  network_record* net = kit::read_blif(
      ".model q\n.inputs a b\n.outputs y z\n.names a b y\n11 1\n.names y a z\n1- 1\n-0 1\n.end\n");
  node_record* z = network_po_at(net, 1)->fanin[0];
  // The fanin y is an internal node that feeds the output y, so it appears in braces, while the
  // input a appears bare. The row -0 has its 0 in the column of a, which gives a'.
  EXPECT_EQ(printed([&](std::FILE* file) { node_print_function(file, z, true); }), "{y} + a'");
  network_free(net);
}

TEST(Printing, Summaries) {
  network_record* net = kit::read_blif(
      ".model s\n.inputs a b\n.outputs y w\n.names a b y\n11 1\n.names a w\n1 1\n.end\n");
  node_record* a = network_pi_at(net, 0);
  node_record* y = network_po_at(net, 0);
  node_record* y_driver = y->fanin[0];
  // An input has no function to show, so question marks stand in its place.
  EXPECT_EQ(printed([&](std::FILE* file) { node_print_summary(file, a); }), "     PI a ???\n");
  EXPECT_EQ(printed([&](std::FILE* file) { node_print_summary(file, y_driver); }), "     {y} = a b\n");
  // For an output driven by an internal node the printer writes this fixed text instead of a name
  // and a function.
  EXPECT_EQ(printed([&](std::FILE* file) { node_print_summary(file, y); }),
            "     PO      node->fanin[0]->type == eINTERNAL\n");
  // An output straight from an input.
  node_record* direct = network_add_unnamed_output(net, a);
  // The network picks the name of this output, so the expected text is built from the node.
  std::string name = direct->name;
  EXPECT_EQ(printed([&](std::FILE* file) { node_print_summary(file, direct); }), "     PO      {" + name + "} = a\n");
  node_record* loose = node_new();
  loose->name = save_string("loose");
  // A node without a function still gets its name and the equals sign, with nothing after it.
  EXPECT_EQ(printed([&](std::FILE* file) { node_print_summary(file, loose); }), "     loose = \n");
  node_free(loose);
  network_free(net);
}

TEST(Printing, SortedCopyPrintsCubesInOrderAndLeavesTheNode) {
  network_record* net = over_abc("--1 1\n0-- 1\n11- 1\n");
  node_record* f = network_po_at(net, 0)->fanin[0];
  // The rows are stored as --1, 0--, 11- and print as 11-, 0--, --1: here a 1 in the first column
  // comes before a 0, and a 0 before a dash.
  EXPECT_EQ(printed([&](std::FILE* file) { node_print_sorted(file, f); }), "a b + a' + c");
  // Printing again in stored order shows that the sort did not touch the cover of the node.
  EXPECT_EQ(printed([&](std::FILE* file) { node_print_function(file, f, true); }), "c + a' + a b");
  network_free(net);
}

TEST(Printing, TypeWords) {
  EXPECT_STREQ(node_type_word(0), "PI ");
  EXPECT_STREQ(node_type_word(1), "PO ");
  EXPECT_STREQ(node_type_word(2), "eINTERNAL");
  EXPECT_STREQ(node_type_word(3), "eUNASSIGNED");
  // A code outside the known types gets a placeholder word, not null.
  EXPECT_STREQ(node_type_word(7), "e???");
}

TEST(Printing, CorruptCubeIsReported) {
  network_record* net = over_abc("11- 1\n--1 1\n");
  node_record* f = network_po_at(net, 0)->fanin[0];
  // This writes straight into the cover of the node. Value 0 admits neither 0 nor 1 for input b,
  // so the cube has no literal form to print.
  cube_set_input_value(sf_set_at(f->function, 0), 1, 0);
  kit::SinkCapture sink;
  printed([&](std::FILE* file) { node_print_function(file, f, true); });
  EXPECT_EQ(sink.lines, (Names{"node_print: corrupt function"}));
  network_free(net);
}

TEST(NodeFunction, ConstantsLiteralsAndCounts) {
  kit::SinkCapture sink;
  node_record* zero = node_constant(0);
  node_record* one = node_constant(1);
  node_record* bad = node_constant(7);
  EXPECT_EQ(node_function(zero), NODE_FUNC_CONSTANT_0);
  EXPECT_EQ(node_function(one), NODE_FUNC_CONSTANT_1);
  // A phase other than 0 or 1 is reported, but the caller still gets a usable node, the constant
  // 0.
  EXPECT_EQ(node_function(bad), NODE_FUNC_CONSTANT_0);
  EXPECT_EQ(one->flags & (NODE_DUPLICATE_FREE | NODE_SCC_MINIMAL), NODE_DUPLICATE_FREE | NODE_SCC_MINIMAL);
  node_record* x = node_new();
  node_record* pos = node_make_literal(x, 1);
  node_record* neg = node_make_literal(x, 0);
  EXPECT_EQ(node_function(pos), NODE_FUNC_BUFFER);
  EXPECT_EQ(node_function(neg), NODE_FUNC_INVERTER);
  EXPECT_EQ(node_num_literal(pos), 1);
  EXPECT_EQ(node_num_cube(zero), 0);
  EXPECT_EQ(node_num_literal(one), 0);
  // Value 1 is the complemented literal, the only one in the cube of an inverter.
  EXPECT_EQ(node_get_literal(node_get_cube(neg, 0), 0), 1);
  EXPECT_EQ(node_get_cube(neg, 1), nullptr);
  EXPECT_EQ(node_get_cube(neg, -1), nullptr);
  EXPECT_EQ(node_get_cube(x, 0), nullptr);
  EXPECT_EQ(node_get_literal(nullptr, 0), 0);
  // Asking for the kind of a node without a function is no error and adds no line, whereas asking
  // for its cube count does.
  EXPECT_EQ(node_function(x), NODE_FUNC_UNDEFINED);
  EXPECT_EQ(node_num_cube(x), 0);
  EXPECT_EQ(node_report_error(3), nullptr);
  EXPECT_EQ(node_get_type(x), NODE_UNASSIGNED);
  // x goes last because pos and neg have it as their fanin.
  for (node_record* node : {zero, one, bad, pos, neg, x}) node_free(node);
  EXPECT_EQ(sink.lines, (Names{"node_constant: phase must be 0 or 1", "node_get_cube: cube index out of bounds",
                               "node_get_cube: cube index out of bounds", "node_get_cube: node does not have a function",
                               "node_get_literal: bad cube", "node_num_cube: node does not have a function",
                               "error code unused"}));
}

TEST(NodeFunction, KindsAndLiteralCounts) {
  struct Case {
    const char* rows;
    int kind;
    int literals;
  };
  // 11- is a single cube but skips c, so it counts as complex and not as AND. Literals are summed
  // over the cubes: 11- and --1 give 2 + 1 = 3.
  for (const Case& c : {Case{"11- 1\n", NODE_FUNC_COMPLEX, 2}, Case{"111 1\n", NODE_FUNC_AND, 3},
                        Case{"1-- 1\n--0 1\n", NODE_FUNC_OR, 2}, Case{"11- 1\n--1 1\n", NODE_FUNC_COMPLEX, 3}}) {
    network_record* net = over_abc(c.rows);
    node_record* f = network_po_at(net, 0)->fanin[0];
    // The capture starts after the network is built, so only messages from the calls below are
    // counted.
    kit::SinkCapture sink;
    EXPECT_EQ(node_function(f), c.kind) << c.rows;
    EXPECT_EQ(node_num_literal(f), c.literals) << c.rows;
    // A single cube that misses a fanin is not minimum-base.
    EXPECT_EQ(sink.lines.size(), std::string(c.rows) == "11- 1\n" ? 1u : 0u) << c.rows;
    EXPECT_EQ(node_num_cube(network_po_at(net, 0)), 0);
    EXPECT_EQ(node_function(network_po_at(net, 0)), NODE_FUNC_PRIMARY_OUTPUT);
    network_free(net);
  }
}

TEST(NodeFunction, PutFunctionRelinksAndMarksTheChange) {
  network_record* net = over_abc("11- 1\n");
  node_record* f = network_po_at(net, 0)->fanin[0];
  node_record* c = network_pi_at(net, 2);
  auto** fanins = static_cast<node_record**>(mem_alloc_array(1, sizeof(node_record*)));
  fanins[0] = c;
  sf_family* cover = sf_alloc(1, 2);
  word_set cube = set_alloc_empty(2);
  // Value 1 makes the new function c', over the single fanin c.
  cube_set_input_value(cube, 0, 1);
  sf_push_set(cover, cube);
  set_release(cube);
  // Starting from a clean flag alone shows that the replacement clears it as well as setting
  // NODE_FANIN_CHANGED.
  f->flags = NODE_DUPLICATE_FREE;
  node_put_function(f, fanins, 1, cover);
  EXPECT_EQ(f->flags, NODE_FANIN_CHANGED);
  EXPECT_EQ(kit::check_invariants(net), "");
  EXPECT_EQ(list_length(network_pi_at(net, 0)->fanouts), 0);
  // In the table c changes slowest: its first four entries have c = 0, where c' is 1, and the last
  // four have c = 1.
  EXPECT_EQ(kit::table_text(kit::truth_tables(net), 0), "11110000");
  // A primary input given a function becomes internal.
  node_record* a = network_pi_at(net, 0);
  // A cover without cubes over no fanins is the constant 0. The node leaves the inputs, so their
  // count drops from 3 to 2.
  node_put_function(a, nullptr, 0, sf_alloc(1, 0));
  EXPECT_EQ(a->type, NODE_INTERNAL);
  EXPECT_EQ(network_count_pi(net), 2);
  network_free(net);
  node_record* loose = node_from_cover(sf_alloc(1, 0), nullptr, 0);
  EXPECT_EQ(node_function(loose), NODE_FUNC_CONSTANT_0);
  node_free(loose);
}

TEST(Trace, HooksWriteNothingAndOnlyCount) {
  long before = trace_call_count();
  network_record* net = over_abc("11- 1\n");
  EXPECT_GT(trace_call_count(), before);
  // every node added passes fourteen checkpoints, each a network and a node hook
  node_record* extra = node_new();
  // The baseline is taken after node_new, so that only the hooks passed by network_add_node are
  // counted: 14 * 2 = 28.
  before = trace_call_count();
  network_add_node(net, extra);
  EXPECT_EQ(trace_call_count() - before, 28);
  before = trace_call_count();
  network_add_primary_output(net, extra);
  // Adding an output also adds a node, which costs the same 28 calls, and three more make 31.
  EXPECT_EQ(trace_call_count() - before, 31) << "three of its own";
  EXPECT_FALSE(trace_gate(1));
  EXPECT_TRUE(trace_window(217775));
  EXPECT_FALSE(trace_window(217790));
  EXPECT_TRUE(trace_file_open());
  EXPECT_TRUE(divide_trace_file_open());
  divide_trace_file_close();
  trace_flag_set();
  trace_flag_clear();
  // The writers get a real stream, and the latch writer a null argument, yet the text must stay
  // empty.
  std::string text = printed([&](std::FILE* file) {
    trace_node_line(file, network_pi_at(net, 0));
    trace_latch_lines(file, nullptr);
    trace_divisor(file, network_pi_at(net, 0));
  });
  EXPECT_EQ(text, "");
  network_free(net);
}

}  // namespace
