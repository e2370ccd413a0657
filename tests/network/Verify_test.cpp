// Equivalence checking of networks: one matrix of network pairs run through
// both methods against the kit's evaluator, with every printed
// counterexample replayed on both networks; the BDD check alone; wide
// networks against cadical; merging the don't-care network.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <sstream>

#include "NtbddTestKit.h"
#include "cover_oracle.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "network/Net_verify_c.h"
#include "network/Network_util_c.h"
#include "network/verify_ntwk_c.h"
#include "network_kit.h"

namespace {

// Lines of a stored text, split at the backslash-n pairs.
std::vector<std::string> stored_lines(const std::string& text) {
  // The separator is the two characters backslash and n, hence the step of 2. "a\\nb\\n" gives a
  // and b, with no empty line at the end.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find("\\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::set<std::string> names_of(linked_list* list) {
  std::set<std::string> names;
  for (node_record* node : kit::nodes_of(list)) names.insert(node->name);
  return names;
}

// Output values with the don't-care network ORed in.
std::map<std::string, bool> merged_values(network_record* net, network_record* dc,
                                          const std::map<std::string, bool>& assignment) {
  // Works on the evaluated values by output name, so neither network is changed. An output without
  // a don't-care function keeps its value.
  std::map<std::string, bool> values = ntkit::evaluate(net, assignment);
  if (dc)
    for (auto& [name, value] : ntkit::evaluate(dc, assignment)) values[name] = values[name] || value;
  return values;
}

// The evaluator's verdict: equal when inputs and outputs agree by name and
// every output (ORed with its don't-care function) has the same table; a
// don't-care network on one side only is a difference.
bool oracle_equal(network_record* a, network_record* b) {
  network_record* dc_a = a->exdc;
  network_record* dc_b = b->exdc;
  if (bool(dc_a) != bool(dc_b)) return false;
  // The don't-care networks must match as functions in their own right. Two different ones make
  // the pair unequal even where the ORed outputs would agree.
  if (dc_a && !oracle_equal(dc_a, dc_b)) return false;
  if (names_of(a->inputs) != names_of(b->inputs) || names_of(a->outputs) != names_of(b->outputs)) return false;
  // One sorted input order serves both networks, so position p in a table means the same
  // assignment on both sides whatever order the inputs were declared in.
  std::set<std::string> input_names = names_of(a->inputs);
  std::vector<std::string> order(input_names.begin(), input_names.end());
  auto tables = [&](network_record* net) {
    // Keyed by output name, so the order of the outputs does not count.
    std::map<std::string, std::string> result;
    kit::TruthTables t = kit::truth_tables(net, order);
    for (std::size_t o = 0; o < t.outputs.size(); ++o) result[t.outputs[o]] = kit::table_text(t, o);
    if (net->exdc) {
      kit::TruthTables d = kit::truth_tables(net->exdc, order);
      for (std::size_t o = 0; o < d.outputs.size(); ++o) {
        std::string& text = result[d.outputs[o]];
        std::string dc = kit::table_text(d, o);
        // For f = a b with don't care 10, the table is 1 at 10 and 11, the same as for f = a. With
        // don't care 01, the first is 1 at 01 and 11, the second also at 10, so they differ.
        for (std::size_t p = 0; p < text.size(); ++p) text[p] = (text[p] == '1' || dc[p] == '1') ? '1' : '0';
      }
    }
    return result;
  };
  return tables(a) == tables(b);
}

// Checks a difference report of the BDD method: the named output differs
// between the two networks at the printed assignment of a's inputs.
void replay(const std::string& report, network_record* a, network_record* b, const std::string& label) {
  std::vector<std::string> lines = stored_lines(report);
  std::size_t at = 0;
  while (at < lines.size() && lines[at].rfind("Networks differ on (at least) primary output ", 0) != 0) ++at;
  // The output line must be followed by two more. If no report was found, at equals the size and
  // this fails as well. A failed ASSERT leaves replay only; the calling test goes on.
  ASSERT_LT(at + 2, lines.size() + 0) << label << ": no difference report in\n" << report;
  std::string named = lines[at].substr(std::string("Networks differ on (at least) primary output ").size());
  ASSERT_EQ(lines[at + 1], "Incorrect input is:") << label;
  std::istringstream bits(lines[at + 2]);
  std::map<std::string, bool> assignment;
  // The printed bits carry no names. They are matched to the inputs of a by position, so a must be
  // the first network given to the check.
  std::vector<node_record*> inputs = kit::nodes_of(a->inputs);
  for (node_record* input : inputs) {
    int bit = -1;
    ASSERT_TRUE(bits >> bit) << label << ": short input line '" << lines[at + 2] << "'";
    ASSERT_TRUE(bit == 0 || bit == 1) << label;
    assignment[input->name] = bit == 1;
  }
  // Two inputs print as "1 0 ", four characters. A longer line would mean values for inputs that a
  // does not have.
  ASSERT_EQ(lines[at + 2].size(), 2 * inputs.size()) << label << ": each value is followed by a blank";
  // A name may be printed in braces, as {f}; the lookup needs the bare f.
  if (named.size() >= 2 && named.front() == '{' && named.back() == '}') named = named.substr(1, named.size() - 2);
  std::map<std::string, bool> va = merged_values(a, a->exdc, assignment);
  std::map<std::string, bool> vb = merged_values(b, b->exdc, assignment);
  bool differs = false;
  std::istringstream names(named);
  // Several outputs may be named, separated by commas. It is enough that one of them differs at
  // this input.
  for (std::string name; std::getline(names, name, ',');) {
    // a latch input is named by its driver
    for (node_record* output : kit::nodes_of(a->outputs))
      if (!va.count(name) && output->fanin[0]->name == name) name = output->name;
    // Needed before the subscripts below, which would quietly add an unknown name as false on both
    // sides.
    ASSERT_TRUE(va.count(name) && vb.count(name)) << label << ": unknown output " << name;
    differs |= va[name] != vb[name];
  }
  EXPECT_TRUE(differs) << label << ": the printed input does not tell the outputs " << named << " apart";
}

// A primary output named output_name read straight from the input.
void add_input_output(network_record* net, const char* input_name, const char* output_name) {
  node_record* input = network_node_by_name(net, input_name);
  node_record* output = network_add_primary_output(net, input);
  // The swap and the renaming leave the input under input_name and give the new output
  // output_name. No buffer node is put between them.
  network_exchange_names(net, input, output);
  network_change_name(net, output, save_string(output_name));
}

struct Pair {
  std::string name;
  std::string a, b;
  std::string dc_a, dc_b;  // empty: no don't-care network
  // Set for pairs that are equal beyond doubt, as a check on the oracle itself. False makes no
  // claim: the don't-care pair with equal ORed outputs leaves it false too.
  bool known_equal = false;
};

network_record* build(const std::string& text, const std::string& dc, const char* model) {
  network_record* net = kit::read_blif(text);
  // The texts use model names such as x, so the given name is set to let messages tell the two
  // networks apart.
  network_set_name(net, model);
  // The don't-care network hangs on the main one; callers free just the outer network.
  if (!dc.empty()) net->exdc = kit::read_blif(dc);
  return net;
}

std::vector<Pair> matrix() {
  const std::string ab = ".model x\n.inputs a b\n.outputs f\n.names a b f\n11 1\n.end\n";
  const std::string a_or_b = ".model x\n.inputs a b\n.outputs f\n.names a b f\n1- 1\n-1 1\n.end\n";
  const std::string ab_g = ".model x\n.inputs a b\n.outputs g\n.names a b g\n11 1\n.end\n";
  const std::string ac = ".model x\n.inputs a c\n.outputs f\n.names a c f\n11 1\n.end\n";
  const std::string two = ".model x\n.inputs a b\n.outputs f g\n.names a b f\n11 1\n.names a b g\n1- 1\n.end\n";
  // Inside the don't-care set {a b = 10} the two differ only.
  const std::string x1 = ".model x\n.inputs a b\n.outputs f\n.names a b f\n11 1\n.end\n";
  const std::string x2 = ".model x\n.inputs a b\n.outputs f\n.names a b f\n1- 1\n.end\n";
  const std::string dc10 = ".model d\n.inputs a b\n.outputs f\n.names a b f\n10 1\n.end\n";
  const std::string dc01 = ".model d\n.inputs a b\n.outputs f\n.names a b f\n01 1\n.end\n";
  // f copies a and b is unused, which covers an output that depends on one input alone.
  const std::string wire = ".model x\n.inputs a b\n.outputs f\n.names a f\n1 1\n.end\n";
  // Latches: their outputs are inputs and their inputs outputs of the check.
  const std::string seq_head = ".model s\n.inputs a b clk\n.outputs f\n.names q b f\n11 1\n.latch d q re clk 0\n"
                               ".latch e r re clk 1\n.names a r e\n1- 1\n-1 1\n";
  // Here d is a xor q; in the other design below it is the complement. f and e come from the
  // shared head, so the next state d is the sole difference.
  const std::string seq = seq_head + ".names a q d\n10 1\n01 1\n.end\n";
  const std::string seq_other = seq_head + ".names a q d\n11 1\n00 1\n.end\n";
  std::vector<Pair> pairs = {
      {"product against sum", ab, a_or_b, "", ""},
      {"same function", ab, ab, "", "", true},
      {"other output name", ab, ab_g, "", ""},
      {"other input name", ab, ac, "", ""},
      {"other output count", ab, two, "", ""},
      {"don't cares on one side", x1, x1, dc10, ""},
      {"equal inside equal don't cares", x1, x2, dc10, dc10},
      {"differ outside the don't cares", x1, x2, dc01, dc01},
      {"different don't cares", x1, x1, dc10, dc01},
      {"buffer of an input", wire, wire, "", ""},
      {"two reads of one sequential design", seq, seq, "", "", true},
      {"sequential, another next state", seq, seq_other, "", ""},
  };
  // A fixed seed makes the random pairs the same in each run.
  std::mt19937 rng(41);
  // Adds 96 pairs to the 12 written out above, 108 in all, each run with both methods.
  for (int k = 0; k < 48; ++k) {
    std::string a = ntkit::random_blif(rng, {3 + k % 5, 5 + k % 9, 3, 3, 3});
    pairs.push_back({"shuffled and renamed " + std::to_string(k), a, ntkit::shuffle_and_rename(a, rng), "", ""});
    std::string b = a;
    // Flips one to three literals. A flip need not change any output and a later one can undo it,
    // so the verdict is left to the oracle and known_equal stays false.
    for (int flips = 0; flips < 1 + k % 3; ++flips) b = ntkit::flip_literal(b, rng);
    pairs.push_back({"flipped literals " + std::to_string(k), a, b, "", ""});
  }
  return pairs;
}

TEST(Verify, MatrixAgainstTheEvaluator) {
  // Counted so that the test cannot pass without having seen equal pairs and replayed reports.
  int equal_pairs = 0, replayed = 0;
  for (const Pair& pair : matrix()) {
    for (int method : {0, 1}) {
      std::string label = pair.name + " / method " + std::to_string(method);
      // Both networks are built afresh for each method, so the second run cannot lean on anything
      // the first left behind.
      network_record* a = build(pair.a, pair.dc_a, "A");
      network_record* b = build(pair.b, pair.dc_b, "B");
      bool expected = oracle_equal(a, b);
      if (pair.known_equal) {
        EXPECT_TRUE(expected) << label << ": the oracle tells them apart";
      }
      // Taken before the check and compared afterwards, to show that verification does not alter
      // its arguments.
      std::string a_text = kit::write_blif(a), b_text = kit::write_blif(b);
      kit::SinkCapture sink;
      // This call returns 0 for equal and 1 for different, the reverse of verify_networks and
      // ntbdd_verify_network, which return 1 for equal.
      int result = net_verify_with_dc(a, b, method, true);
      EXPECT_EQ(result, expected ? 0 : 1) << label;
      ASSERT_FALSE(sink.lines.empty()) << label;
      if (expected) {
        ++equal_pairs;
        EXPECT_EQ(sink.lines, std::vector<std::string>{"Networks compared equal.\\n"}) << label;
      } else if (bool(a->exdc) != bool(b->exdc)) {
        // With a don't-care network on one side the whole list is compared, so no other message
        // may come before or after it.
        EXPECT_EQ(sink.lines, std::vector<std::string>{"External don't care networks are not equal.\\n"}) << label;
      } else if (a->exdc && !oracle_equal(a->exdc, b->exdc)) {
        // Just the last message is fixed here, as the comparison of the don't-care networks may
        // report its own differences first.
        EXPECT_EQ(sink.lines.back(), "External don't care networks are not equal.\\n") << label;
      } else {
        EXPECT_EQ(sink.lines.back(), "Networks are not equal.\\n") << label;
        // When names disagree the check ends without an input to replay, so the report is examined
        // only for matching names.
        bool same_names = names_of(a->inputs) == names_of(b->inputs) && names_of(a->outputs) == names_of(b->outputs);
        if (same_names && method == 1) {
          // Method 1 leaves an input assignment in the error buffer. Method 0 names the differing
          // outputs without one, so its text is searched instead.
          replay(error_buffer_text(), a, b, label);
          ++replayed;
        }
        if (same_names && method == 0) {
          EXPECT_NE(std::string(error_buffer_text()).find("is not the same"), std::string::npos) << label;
        }
      }
      // The networks themselves are left as they were, with no BDDs in them.
      EXPECT_EQ(kit::write_blif(a), a_text) << label;
      EXPECT_EQ(kit::write_blif(b), b_text) << label;
      for (network_record* net : {a, b})
        for (node_record* node : kit::nodes_of(net->nodes)) EXPECT_EQ(node->bdd_slot, nullptr) << label;
      network_free(a);
      network_free(b);
    }
  }
  EXPECT_GT(equal_pairs, 40);
  EXPECT_GT(replayed, 10);
  error_buffer_free();
}

TEST(Verify, TextsOfTheNameChecks) {
  // Against a, network g differs in the output name, c in one input name and o in the function
  // alone.
  network_record* a = build(".model x\n.inputs a b\n.outputs f\n.names a b f\n11 1\n.end\n", "", "A");
  network_record* g = build(".model x\n.inputs a b\n.outputs g\n.names a b g\n11 1\n.end\n", "", "B");
  network_record* c = build(".model x\n.inputs a c\n.outputs f\n.names a c f\n11 1\n.end\n", "", "C");
  network_record* o = build(".model x\n.inputs a b\n.outputs f\n.names a b f\n1- 1\n-1 1\n.end\n", "", "O");
  // One expected outcome: what goes to the message sink and what to the error buffer. In these
  // rows method 0 writes to the buffer and method 1 to the sink.
  struct Row {
    network_record* b;
    int method;
    std::vector<std::string> sink;
    std::string buffer;
  };
  std::vector<Row> rows = {
      {g, 0, {}, "output 'f' only in network 'A'\\noutput 'g' only in network 'B'\\n"},
      {g, 1, {"The name/number of outputs of the two networks don't match.\\n"}, ""},
      {c, 0, {}, "output 'f' is not the same\\ninput 'b' only in network 'A'\\ninput 'c' only in network 'C'\\n"},
      {c, 1, {"The name/number of inputs of the two networks don't match.\\n"}, ""},
      {o, 0, {}, "output 'f' is not the same\\n"},
      {a, 2, {"Error: unknown verification method\\n"}, ""},
  };
  for (const Row& row : rows) {
    std::string label = std::string(network_get_name(row.b)) + " / method " + std::to_string(row.method);
    // Clears the text of the row before; rows that expect an empty buffer would fail without it.
    error_buffer_init();
    kit::SinkCapture sink;
    EXPECT_EQ(verify_networks(a, row.b, row.method), 0) << label;
    EXPECT_EQ(sink.lines, row.sink) << label;
    EXPECT_EQ(error_buffer_text(), row.buffer) << label;
  }
  // Through the don't-care wrapper the buffer's text comes before the verdict.
  {
    kit::SinkCapture sink;
    // verbose is false, yet the difference is still printed. The flag silences the equal verdict,
    // as the next block shows.
    EXPECT_EQ(net_verify_with_dc(a, g, 0, false), 1);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"output 'f' only in network 'A'\\noutput 'g' only in network 'B'\\n",
                                                     "Networks are not equal.\\n"}));
  }
  {
    kit::SinkCapture sink;
    EXPECT_EQ(net_verify_with_dc(a, a, 1, false), 0);
    EXPECT_TRUE(sink.lines.empty()) << "quiet unless verbose";
  }
  for (network_record* net : {a, g, c, o}) network_free(net);
  error_buffer_free();
}

TEST(Verify, ProductAgainstSumNamesOneInput) {
  network_record* a = build(".model x\n.inputs a b\n.outputs f\n.names a b f\n11 1\n.end\n", "", "A");
  network_record* b = build(".model x\n.inputs a b\n.outputs f\n.names a b f\n1- 1\n-1 1\n.end\n", "", "B");
  error_buffer_init();
  // The last two arguments pick the variable order and the way of checking: 1 takes all outputs
  // together, 0 one output at a time.
  EXPECT_EQ(ntbdd_verify_network(a, b, 0, 1), 0);
  std::vector<std::string> lines = stored_lines(error_buffer_text());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Networks differ on (at least) primary output {f}");
  EXPECT_EQ(lines[1], "Incorrect input is:");
  // a b and a + b agree at 00 and at 11, so 10 and 01 are the only inputs that tell them apart.
  // Which one is printed is left open.
  EXPECT_TRUE(lines[2] == "1 0 " || lines[2] == "0 1 ") << lines[2];
  network_free(a);
  network_free(b);
  error_buffer_free();
}

TEST(Verify, BddCheckEdges) {
  network_record* a = build(".model x\n.inputs a b\n.outputs f\n.names a b f\n11 1\n.end\n", "", "A");
  network_record* two = build(".model x\n.inputs a b\n.outputs f g\n.names a b f\n11 1\n.names a g\n1 1\n.end\n", "", "T");
  EXPECT_EQ(ntbdd_verify_network(a, a, 0, 1), 1);
  // A null network on either side gives 0 instead of a crash.
  EXPECT_EQ(ntbdd_verify_network(a, nullptr, 0, 1), 0);
  EXPECT_EQ(ntbdd_verify_network(nullptr, a, 0, 1), 0);
  {
    kit::SinkCapture sink;
    EXPECT_EQ(ntbdd_verify_network(a, two, 0, 1), 0);
    EXPECT_EQ(sink.lines, std::vector<std::string>{"The name/number of outputs of the two networks don't match.\\n"});
  }
  network_record* copy = network_clone(a);
  {
    kit::SinkCapture sink;
    // copy has the same function as a, so the 0 comes from the unknown way of checking here and
    // from the unknown order in the next call. These two messages carry no line-end pair.
    EXPECT_EQ(ntbdd_verify_network(a, copy, 0, 2), 0);
    EXPECT_EQ(ntbdd_verify_network(a, copy, 3, 1), 0);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"ntbdd_verify_network: unknown verify method",
                                                     "verify_all_together: unknown order method"}));
  }
  // Equal networks must compare equal under all four combinations.
  for (int order : {0, 1})
    for (int verify : {0, 1}) EXPECT_EQ(ntbdd_verify_network(a, copy, order, verify), 1) << order << verify;
  // Outputs read straight from an input, with and without the buffers.
  network_record* wire_a = build(".model x\n.inputs a b\n.outputs f\n.names a b f\n11 1\n.end\n", "", "A");
  // Cloned before w is added, so that each side can get its own: w reads a in one network and b in
  // the other, and they differ whenever a and b do.
  network_record* wire_b = network_clone(wire_a);
  add_input_output(wire_a, "a", "w");
  add_input_output(wire_b, "b", "w");
  EXPECT_EQ(ntbdd_verify_network(wire_a, wire_a, 0, 1), 1);
  error_buffer_init();
  EXPECT_EQ(ntbdd_verify_network(wire_a, wire_b, 0, 1), 0);
  // Without a buffer the report names the driving input.
  EXPECT_EQ(stored_lines(error_buffer_text()).at(0), "Networks differ on (at least) primary output a");
  for (int method : {0, 1}) {
    // The buffer is shared by the checks. Without clearing it, replay could pick up the report of
    // the direct call above.
    error_buffer_init();
    EXPECT_EQ(verify_networks(wire_a, wire_b, method), 0) << method;
    if (method == 1) replay(error_buffer_text(), wire_a, wire_b, "wire, buffered");
    // Cloned with w already present, to show that direct outputs also compare equal.
    network_record* same = network_clone(wire_a);
    EXPECT_EQ(verify_networks(wire_a, same, method), 1) << method;
    network_free(same);
  }
  // The network must be well formed again after the checks that worked on it.
  EXPECT_EQ(kit::check_invariants(wire_a), "");
  network_free(wire_a);
  network_free(wire_b);
  network_free(copy);
  error_buffer_free();
  for (network_record* net : {a, two}) network_free(net);
}

// One output at a time: the second output's cone reaches only z, while x
// kept the index of the first run; b's second output reads x instead of z.
TEST(Verify, OneOutputAtATimeNumbersEveryRunAfresh) {
  // p is the same on both sides, while q is z here and x in the other network. With x = 1 and z =
  // 0, q is 0 in a and 1 in b.
  const char* a_text = ".model x\n.inputs x y z\n.outputs p q\n.names x y p\n11 1\n.names z q\n1 1\n.end\n";
  const char* b_text = ".model x\n.inputs x y z\n.outputs p q\n.names x y p\n11 1\n.names x q\n1 1\n.end\n";
  network_record* a = build(a_text, "", "A");
  network_record* b = build(b_text, "", "B");
  error_buffer_init();
  // Both orders and both ways of checking must find the difference.
  for (int order : {0, 1}) {
    EXPECT_EQ(ntbdd_verify_network(a, b, order, 0), 0) << order;
    EXPECT_EQ(ntbdd_verify_network(a, b, order, 1), 0) << order;
  }
  // The buffer was set up once, before the loop; replay uses the first difference report it finds
  // there.
  replay(error_buffer_text(), a, b, "one at a time");
  network_free(a);
  network_free(b);
  error_buffer_free();
}

TEST(Verify, NetworksWithoutOutputsAreEqual) {
  network_record* a = build(".model x\n.inputs a b\n.outputs\n.end\n", "", "A");
  network_record* b = build(".model x\n.inputs a b\n.outputs\n.end\n", "", "B");
  // With no outputs there is nothing that could differ, so the result is 1. The next call says the
  // same with 0, following its own convention.
  for (int verify : {0, 1}) EXPECT_EQ(ntbdd_verify_network(a, b, 0, verify), 1);
  EXPECT_EQ(net_verify_with_dc(a, b, 1, false), 0);
  network_free(a);
  network_free(b);
  error_buffer_free();
}

// Too wide for truth tables: cadical's verdict on the miter decides, and a
// printed counterexample is replayed by the single-assignment evaluator.
TEST(Verify, WideNetworksAgreeWithTheSatMiter) {
  // Stands first so that a skipped run has allocated nothing.
  SKIP_WITHOUT_CADICAL();
  std::mt19937 rng(77);
  int different = 0;
  for (int k = 0; k < 20; ++k) {
    std::string a_text = ntkit::random_blif(rng, {34, 70, 5, 4, 3});
    std::string b_text = a_text;
    // Seven of the 20 rounds (k = 0, 3, ..., 18) compare a shuffled copy; the other 13 flip four
    // literals, which may or may not change a function.
    if (k % 3 == 0)
      b_text = ntkit::shuffle_and_rename(a_text, rng);
    else
      for (int flips = 0; flips < 4; ++flips) b_text = ntkit::flip_literal(b_text, rng);
    network_record* a = build(a_text, "", "A");
    network_record* b = build(b_text, "", "B");
    // Obtained before the checks under test, and independent of their result.
    kit::Verdict verdict = kit::prove(a, b);
    error_buffer_init();
    int result = verify_networks(a, b, 1);
    EXPECT_EQ(result == 1, verdict == kit::Verdict::Equal) << k;
    if (result == 0) {
      ++different;
      // Replay needs one evaluation per network, not a table, so width does not matter to it.
      replay(error_buffer_text(), a, b, "wide " + std::to_string(k));
    }
    error_buffer_init();
    // Method 0 must reach the same verdict as method 1, which was just held against the solver.
    EXPECT_EQ(verify_networks(a, b, 0), result) << k;
    network_free(a);
    network_free(b);
  }
  EXPECT_GT(different, 0) << "no planted difference survived";
  error_buffer_free();
}

TEST(MergeExdc, EachOutputIsOredWithItsDontCares) {
  std::mt19937 rng(9);
  for (int k = 0; k < 20; ++k) {
    std::string text = ntkit::random_blif(rng, {4, 8, 3, 3, 3});
    // The don't-care network's own signals are d0, d1, ...
    std::string dc_text = std::regex_replace(ntkit::random_blif(rng, {4, 6, 2, 3, 2}), std::regex("\\bn([0-9]+)"), "d$1");
    network_record* net = kit::read_blif(text);
    network_record* dc = kit::read_blif(dc_text);
    // Name the don't-care outputs after the first outputs of the network.
    std::vector<node_record*> outputs = kit::nodes_of(net->outputs);
    std::vector<node_record*> dc_outputs = kit::nodes_of(dc->outputs);
    // Pairs by position, so the don't-care network must not have more outputs than the main one.
    for (std::size_t i = 0; i < dc_outputs.size(); ++i)
      network_change_name(dc, dc_outputs[i], save_string(outputs[i]->name));
    net->exdc = dc;
    // The result is a network of its own. net is evaluated again below and must still have its
    // original functions.
    network_record* merged = network_merge_exdc(net);
    EXPECT_EQ(kit::check_invariants(merged), "") << k;
    std::set<std::string> input_names = names_of(net->inputs);
    std::vector<std::string> order(input_names.begin(), input_names.end());
    // The table of net does not include its don't cares; they are ORed in by hand below. All three
    // tables share one input order so that positions correspond.
    kit::TruthTables t = kit::truth_tables(net, order), d = kit::truth_tables(dc, order),
                     mt = kit::truth_tables(merged, order);
    ASSERT_EQ(mt.outputs, t.outputs);
    // Outputs without a don't-care partner go through unchanged and must keep their table.
    for (std::size_t o = 0; o < t.outputs.size(); ++o) {
      std::string expected = kit::table_text(t, o);
      for (std::size_t j = 0; j < d.outputs.size(); ++j)
        if (d.outputs[j] == t.outputs[o]) {
          std::string dc_table = kit::table_text(d, j);
          // For example, 0100 with don't cares 0011 becomes 0111.
          for (std::size_t p = 0; p < expected.size(); ++p) expected[p] = (expected[p] == '1' || dc_table[p] == '1') ? '1' : '0';
        }
      EXPECT_EQ(kit::table_text(mt, o), expected) << k << " output " << t.outputs[o];
    }
    // merged goes separately, while dc is attached to net and is not freed by itself.
    network_free(merged);
    network_free(net);
  }
}

}  // namespace
