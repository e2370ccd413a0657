// The network preparation of the EDIF output: every operation keeps the
// function (proved by cadical against the test kit's own reading of the
// source) and gives the shapes the cells need.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "NetlistTestKit.h"
#include "ReaderKit.h"
#include "frame/DynArray.h"
#include "frame/LIST.h"
#include "frame/syTermination.h"
#include "frame/ST.h"
#include "netlist/Ph_network.h"
#include "netlist/RD_blif_c.h"
#include "netlist/edif_prep_c.h"
#include "netlist/syEdifVendor.h"
#include "netlist/wr_edif_c.h"
#include "network/Latch_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/syLogicNetwork.h"
#include "network_kit.h"
#include "seq_kit.h"

namespace {

// Builds a fresh vector of pointers on each call. An operation that deletes nodes leaves older
// results with stale entries, so the tests call this again after each change instead of keeping
// one result.
std::vector<node_record*> internal_nodes(network_record* network) {
  std::vector<node_record*> found;
  for (node_record* n : kit::nodes_of(network->nodes))
    if (n->type == NODE_INTERNAL) found.push_back(n);
  return found;
}

// Adds the comparison as 0 or 1. Only internal nodes are looked at, so the input and output
// terminals never enter a count.
int count_function(network_record* network, int function) {
  int count = 0;
  for (node_record* n : internal_nodes(network)) count += node_function(n) == function;
  return count;
}

// Uses EXPECT because gtest's ASSERT needs a function that returns void. A missing name is
// therefore recorded and null still goes back to the caller, and callers that read a field at once
// depend on the name being there. Where absence is the wanted result, the tests call
// network_node_by_name directly.
node_record* named(network_record* network, const char* name) {
  node_record* found = network_node_by_name(network, name);
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// No node reads a complemented literal unless it is an inverter.
bool only_inverters_complement(network_record* network, bool and_or_only) {
  for (node_record* n : internal_nodes(network)) {
    int f = node_function(n);
    // With and_or_only set, multiplexers, XORs and other shapes are passed over. They may keep
    // complemented literals, as a multiplexer must for its select: the rows 01- and 1-0 need s in
    // both phases.
    if (f == NODE_FUNC_INVERTER || (and_or_only && f != NODE_FUNC_AND && f != NODE_FUNC_OR)) continue;
    // In a cube, value 1 is a complemented literal and 2 a plain one. A node with the cube 0-0-1
    // fails at its first input. One such literal in any cube is enough to return false.
    for (int32_t c = 0; c < n->function->count; ++c)
      for (int32_t i = 0; i < n->fanin_count; ++i)
        if (cube_input_value(sf_set_at(n->function, c), i) == 1) return false;
  }
  return true;
}

// The text read by the reader under test and, as the reference, by the
// test kit's own reader.
struct Both {
  // The two members hold separate networks built from the same text. The operations change only
  // the one in read, so prove() at any later point compares the current state with the untouched
  // source, however many steps have run.
  explicit Both(const std::string& text, rk::Mode mode = rk::Mode::Network)
      : read(rk::read_text(text, mode, "in.blif", true)), reference(kit::read_blif(text)) {}
  ~Both() { network_free(reference); }
  // reference is a raw pointer that the destructor frees, so a copy would free the same network
  // twice.
  Both(const Both&) = delete;
  Both& operator=(const Both&) = delete;
  network_record* net() const { return read.net(); }
  kit::Verdict prove() const { return kit::prove(reference, net()); }
  rk::Read read;
  network_record* reference;
};

// run is a plain function pointer. A lambda fits only because it captures nothing, which is why
// the two limits are written into the lambda bodies below.
struct Step {
  const char* name;
  void (*run)(network_record*);
};

// The steps run one after another on the same network, so each gets the result of those before it.
// The pass with limit 3 sees a network that limit 0 has already been through, and the inverter
// merge comes last, after the steps that add inverters. Reordering the rows changes what each step
// is tested on.
const Step kSteps[] = {
    {"merge_constant_nodes", edif_merge_constant_nodes},
    {"extract_input_inverters:0", [](network_record* n) { edif_extract_input_inverters(n, 0); }},
    {"extract_input_inverters:3", [](network_record* n) { edif_extract_input_inverters(n, 3); }},
    {"extract_mux_inversions", edif_extract_mux_inversions},
    {"merge_duplicate_inverters", edif_merge_duplicate_inverters},
};

// A directory that cannot be opened gives an empty vector, not an error. A loop over it would then
// pass without testing a thing, so the callers assert that the list is not empty.
std::vector<std::string> bench_files() {
  std::string dir = std::string(TEST_DIR) + "/../data/bench/blif-comb/";
  std::vector<std::string> files;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      // The length test comes first because size() - 5 would wrap around for a shorter name such
      // as ".." and substr would throw. It also leaves out a file named just ".blif".
      if (name.size() > 5 && name.substr(name.size() - 5) == ".blif") files.push_back(dir + name);
    }
    closedir(d);
  }
  // readdir gives no fixed order. Sorting makes runs repeatable and fixes which files front() and
  // back() are in the vendor test further down.
  std::sort(files.begin(), files.end());
  return files;
}

// Constants with fanins, repeated constants, buffers, inverted AND/OR inputs, multiplexers in both phases and several
// inverters of one signal.
const char* kUgly =
    ".model ugly\n.inputs a b c d e\n.outputs y1 y2 y3 y4 y5 y6 y7 y8\n"
    ".names k1\n1\n.names k2\n1\n.names a k0\n.names k3\n1\n"
    ".names a b c d e g1\n0-0-1 1\n.names a b c g2\n1-- 1\n-0- 1\n--0 1\n"
    ".names s a b m1\n01- 1\n1-0 1\n.names s a b m2\n00- 1\n1-1 1\n.names c s\n1 1\n"
    ".names a i1\n0 1\n.names a i2\n0 1\n.names a i3\n0 1\n"
    ".names g1 k1 y1\n11 1\n.names g2 k2 k0 y2\n11- 1\n--1 1\n.names m1 k3 y3\n11 1\n.names m2 y4\n1 1\n"
    ".names i1 b y5\n11 1\n.names i2 c y6\n1- 1\n-1 1\n.names i3 y7\n1 1\n.names d y8\n1 1\n.end\n";

void check_steps_keep_function(const std::string& label, const std::string& text) {
  SCOPED_TRACE(label);
  Both b(text, rk::Mode::Flat);
  // A failed ASSERT leaves only this helper, so the calling loop goes on with the next file.
  ASSERT_EQ(b.read.status, 1) << b.read.errors;
  network_record* net = b.net();
  // Both checks follow every single step, so the label on the first failure names the step that
  // broke the network. A check at the end alone would only show that one of them did.
  for (const Step& step : kSteps) {
    step.run(net);
    EXPECT_EQ(kit::check_invariants(net), "") << label << " after " << step.name;
    EXPECT_EQ(b.prove(), kit::Verdict::Equal) << label << " after " << step.name;
  }
  EXPECT_TRUE(only_inverters_complement(net, true)) << label;
}

TEST(EdifPrep, EveryStepKeepsTheFunctionOfTheBenchCircuits) {
  std::vector<std::string> files = bench_files();
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) check_steps_keep_function(file, nltest::read_file(file));
  check_steps_keep_function("ugly", kUgly);
}

TEST(EdifPrep, ConstantsMergeIntoTheFirstMet) {
  rk::Read r = rk::read_text(
      ".model t\n.inputs a\n.outputs y z w u\n.names k1\n1\n.names k2\n1\n.names k3\n1\n.names z0\n"
      ".names z1\n.names a k1 y\n11 1\n.names k2 a z\n1- 1\n-1 1\n.names k3 z1 w\n10 1\n.names z0 u\n1 1\n.end\n",
      rk::Mode::Network);
  ASSERT_EQ(r.status, 1) << r.errors;
  network_record* net = r.net();
  // The reference is written out from the loaded network before the merge, so the proof measures
  // the merge alone. It has to be taken here, because the merge changes net in place.
  network_record* reference = kit::read_blif(kit::write_blif(net));
  std::vector<node_record*> ones, zeros;
  for (node_record* n : internal_nodes(net)) {
    if (node_function(n) == NODE_FUNC_CONSTANT_1) ones.push_back(n);
    if (node_function(n) == NODE_FUNC_CONSTANT_0) zeros.push_back(n);
  }
  ASSERT_GE(ones.size(), 3u);
  ASSERT_GE(zeros.size(), 2u);
  // The fanouts are added up while all the constants still exist. After the merge only ones[0] is
  // read, since the other pointers in the vector may refer to nodes that are gone.
  int loads = 0;
  for (node_record* n : ones) loads += node_num_fanout(n);
  edif_merge_constant_nodes(net);
  EXPECT_EQ(count_function(net, NODE_FUNC_CONSTANT_1), 1);
  EXPECT_EQ(count_function(net, NODE_FUNC_CONSTANT_0), 1);
  std::vector<node_record*> left = kit::nodes_of(net->nodes);
  EXPECT_NE(std::find(left.begin(), left.end(), ones[0]), left.end()) << "the first constant 1 stays";
  EXPECT_EQ(node_num_fanout(ones[0]), loads) << "every load ends on it";
  EXPECT_EQ(kit::check_invariants(net), "");
  EXPECT_EQ(kit::prove(reference, net), kit::Verdict::Equal);
  network_free(reference);
}

TEST(EdifPrep, InvertedInputsOfAWideAndBecomeInverters) {
  const char* text =
      ".model t\n.inputs a b c d e f g h i\n.outputs y z\n.names a b c d e f g h i y\n101011111 1\n"
      ".names a b z\n01 1\n.end\n";
  Both b(text);
  ASSERT_EQ(b.read.status, 1) << b.read.errors;
  network_record* net = b.net();
  // The wide cube 101011111 has zeros for b and d, and its nine inputs are above the limit of 5,
  // so two inverters appear. The gate for z has two inputs, below the limit, and keeps its
  // complemented a.
  edif_extract_input_inverters(net, 5);
  // The name y belongs to the output terminal, so the gate itself is reached through the
  // terminal's fanin. The other tests that look at a driver do the same.
  node_record* y = named(net, "y")->fanin[0];
  EXPECT_EQ(node_function(y), NODE_FUNC_AND);
  EXPECT_EQ(y->fanin_count, 9);
  EXPECT_EQ(count_function(net, NODE_FUNC_INVERTER), 2) << "b and d, not the 2-input gate's a";
  for (int32_t i = 0; i < y->fanin_count; ++i) EXPECT_EQ(cube_input_value(sf_set_at(y->function, 0), i), 2) << i;
  EXPECT_EQ(b.prove(), kit::Verdict::Equal);

  // Runs on the network the first call left. The wide gate has no complemented input any more, so
  // only a of the small gate is new and the count goes from 2 to 3.
  edif_extract_input_inverters(net, 0);
  EXPECT_EQ(count_function(net, NODE_FUNC_INVERTER), 3) << "limit 0: every AND and OR";
  EXPECT_TRUE(only_inverters_complement(net, true));
  EXPECT_EQ(b.prove(), kit::Verdict::Equal);
}

TEST(EdifPrep, InvertedMultiplexerDataBecomeInverters) {
  // Data inverted on either side and both together; the select keeps its
  // own phases.
  const char* rows[] = {"01- 1\n1-1 1\n", "0-1 1\n10- 1\n", "00- 1\n1-0 1\n", "1-0 1\n01- 1\n"};
  // Counted from the data columns only. Row 0 passes a and b plain: 0. Row 1 has 10-, which passes
  // a inverted when s is 1: 1. Row 2 has 00- and 1-0, both inverted: 2. Row 3 inverts b alone: 1.
  // The zeros in the s column pick a side and need no inverter.
  const int inverters[] = {0, 1, 2, 1};
  for (int k = 0; k < 4; ++k) {
    std::string text = std::string(".model t\n.inputs s a b\n.outputs y\n.names s a b y\n") + rows[k] + ".end\n";
    Both b(text);
    ASSERT_EQ(b.read.status, 1) << b.read.errors;
    network_record* net = b.net();
    edif_extract_mux_inversions(net);
    EXPECT_EQ(count_function(net, NODE_FUNC_INVERTER), inverters[k]) << rows[k];
    node_record* mux = named(net, "y")->fanin[0];
    // The node must still be recognised as a multiplexer afterwards. Moving the inversions out may
    // change the phases of its data inputs but not its shape.
    EXPECT_TRUE(node_is_mux_any_phase(mux)) << rows[k];
    EXPECT_EQ(b.prove(), kit::Verdict::Equal) << rows[k];
  }
}

TEST(EdifPrep, DuplicateInvertersOfOneSignalMerge) {
  const char* text =
      ".model t\n.inputs a b\n.outputs y z w n\n.names a i1\n0 1\n.names a i2\n0 1\n.names a i3\n0 1\n"
      ".names b j\n0 1\n.names i1 b y\n11 1\n.names i2 b z\n1- 1\n-1 1\n.names i3 w\n1 1\n.names j n\n1 1\n.end\n";
  Both b(text);
  ASSERT_EQ(b.read.status, 1) << b.read.errors;
  network_record* net = b.net();
  node_record* a = named(net, "a");
  edif_merge_duplicate_inverters(net);
  int inverters_of_a = 0;
  // The function is tested before fanin[0] is read, because a node such as a constant has no fanin
  // to read. Of i1, i2 and i3 one is left, which with the inverter of b gives the total of 2
  // below.
  for (node_record* n : internal_nodes(net))
    inverters_of_a += node_function(n) == NODE_FUNC_INVERTER && n->fanin[0] == a;
  EXPECT_EQ(inverters_of_a, 1);
  EXPECT_EQ(count_function(net, NODE_FUNC_INVERTER), 2) << "b's single inverter stays";
  EXPECT_EQ(kit::check_invariants(net), "");
  EXPECT_EQ(b.prove(), kit::Verdict::Equal);
}

TEST(EdifPrep, UniqueNamesAddUnderscoresBeforeTheSuffix) {
  rk::Read r = rk::read_text(
      ".model t\n.inputs a *d\n.outputs y y_int y__int d\n.names a y\n1 1\n.names a y_int\n1 1\n"
      ".names a y__int\n1 1\n.names *d d\n1 1\n.latch a q_tbuf re a 0\n.names q_tbuf q\n1 1\n.end\n",
      rk::Mode::Network);
  ASSERT_EQ(r.status, 1) << r.errors;
  network_record* net = r.net();
  struct Case {
    const char* base;
    const char* suffix;
    const char* expected;
  };
  // y_int and y__int are both taken, so the base y with _int gets a third underscore, while y_obuf
  // is free and needs none. The star of *d is dropped first; with an empty suffix that leaves d,
  // which is an output, hence d_. For q the latch output q_tbuf is in the way.
  const Case cases[] = {
      {"y", "_int", "y___int"}, {"y", "_obuf", "y_obuf"}, {"*d", "_ibuf", "d_ibuf"},
      {"*d", "", "d_"},          {"a", "", "a_"},           {"q", "_tbuf", "q__tbuf"},
  };
  for (const Case& c : cases) EXPECT_EQ(edif_unique_name(net, c.base, c.suffix), c.expected) << c.base << c.suffix;
  // The same question was already answered in the loop and the answer is unchanged, so asking for
  // a name does not reserve it.
  EXPECT_EQ(r.network->UniqueName("y", "_int"), "y___int");
}

TEST(EdifPrep, ConnectJoinsThroughTheTerminalsAndRefusesWrongTypes) {
  rk::Read r = rk::read_text(
      ".model t\n.inputs a b i\n.outputs y o\n.names a b o\n11 1\n.names i y\n0 1\n.end\n", rk::Mode::Network);
  ASSERT_EQ(r.status, 1) << r.errors;
  network_record* net = r.net();
  node_record* o = named(net, "o");
  node_record* i = named(net, "i");
  // The first terminal must be a primary output and the second a primary input. The node count is
  // taken before the two wrong calls, to show that the types are checked before anything is
  // changed.
  int nodes = list_length(net->nodes);
  EXPECT_THROW(edif_network_connect(net, i, o), ELongJmpException);
  EXPECT_THROW(edif_network_connect(net, o, o), ELongJmpException);
  EXPECT_EQ(list_length(net->nodes), nodes) << "nothing rewired";
  EXPECT_EQ(kit::check_invariants(net), "");
  edif_network_connect(net, o, i);
  // Both terminals vanish when they are joined. That changes the ports of the network, so the
  // source text no longer serves as reference and a new one without o and i is written below.
  EXPECT_EQ(network_node_by_name(net, "o"), nullptr);
  EXPECT_EQ(network_node_by_name(net, "i"), nullptr);
  EXPECT_EQ(kit::check_invariants(net), "");
  // y = ¬(a·b) once o drives i.
  network_record* reference = kit::read_blif(".model t\n.inputs a b\n.outputs y\n.names a b y\n0- 1\n-0 1\n.end\n");
  EXPECT_EQ(kit::prove(reference, net), kit::Verdict::Equal);
  network_free(reference);
}

// a drives the given number of AND gates with b, each to its own output.
std::string wide_fanout(int loads) {
  // b feeds the same gates as a, so every network made here has two signals of equal load.
  // wide_fanout(2) gives the outputs y0 and y1 and two gates with the cube 11.
  std::string text = ".model t\n.inputs a b\n.outputs";
  for (int i = 0; i < loads; ++i) text += " y" + std::to_string(i);
  text += "\n";
  for (int i = 0; i < loads; ++i) text += ".names a b y" + std::to_string(i) + "\n11 1\n";
  return text + ".end\n";
}

// Looks one level deep: only buffers fed directly by source count. The loads come in the order of
// the node list, and the expected lists below depend on that order.
std::vector<int> buffer_loads(network_record* net, node_record* source) {
  std::vector<int> loads;
  for (node_record* f : kit::nodes_of(net->nodes))
    if (f->type == NODE_INTERNAL && node_function(f) == NODE_FUNC_BUFFER && f->fanin[0] == source)
      loads.push_back(node_num_fanout(f));
  return loads;
}

std::unique_ptr<ewBaseVendor> actel() {
  std::unique_ptr<ewBaseVendor> v(CreateVendor(100, 30));
  v->SelectLibrary();
  return v;
}

TEST(EdifPrep, HeavyFanoutsSpreadOverEvenBuffers) {
  struct Case {
    int loads;
    std::vector<int> expected;
  };
  // A load of 10 is exactly at the limit and gets no buffer. Above it, the number of buffers is
  // the load divided by 10, rounded up: 11 needs two, 25 three and 31 four. Their sizes differ by
  // at most one and add up to the full load, as in 8 + 8 + 7 + 8 = 31.
  const Case cases[] = {{10, {}}, {11, {5, 6}}, {25, {9, 8, 8}}, {31, {8, 8, 7, 8}}};
  for (const Case& c : cases) {
    wr_edif_reset_globals();
    std::unique_ptr<ewBaseVendor> v = actel();
    ASSERT_EQ(v->library.fanout_limit, 10);
    std::string text = wide_fanout(c.loads);
    Both b(text);
    ASSERT_EQ(b.read.status, 1) << b.read.errors;
    network_record* net = b.net();
    edif_buffer_fanout(v.get(), net, nullptr);
    EXPECT_EQ(buffer_loads(net, named(net, "a")), c.expected) << c.loads;
    EXPECT_EQ(kit::check_invariants(net), "") << c.loads;
    EXPECT_EQ(b.prove(), kit::Verdict::Equal) << c.loads;
    // Takes in b and the new buffers too. b starts with the same load as a, so this fails if only
    // one of the two heavy signals is spread.
    for (node_record* n : kit::nodes_of(net->nodes)) {
      if (n->type == NODE_PRIMARY_OUTPUT || n == named(net, "a")) continue;
      EXPECT_LE(node_num_fanout(n), 10) << c.loads;
    }
  }
}

TEST(EdifPrep, AnInstancePinHeavierThanTheLimitOnItsOwnStaysAndTheWalkEnds) {
  // n feeds an instance pin whose inside load of 110 weighs 11 with the
  // limit 10, and 12 plain gates.
  std::string sub = ".model sub\n.inputs p q\n.outputs";
  for (int i = 0; i < 110; ++i) sub += " s" + std::to_string(i);
  sub += "\n";
  for (int i = 0; i < 110; ++i) sub += ".names p q s" + std::to_string(i) + "\n11 1\n";
  sub += ".end\n";
  std::string top = ".model top\n.inputs n b\n.outputs";
  for (int i = 0; i < 110; ++i) top += " o" + std::to_string(i);
  for (int i = 0; i < 12; ++i) top += " y" + std::to_string(i);
  top += "\n.subckt sub p=n q=b";
  for (int i = 0; i < 110; ++i) top += " s" + std::to_string(i) + "=o" + std::to_string(i);
  top += "\n";
  for (int i = 0; i < 12; ++i) top += ".names n b y" + std::to_string(i) + "\n11 1\n";
  top += ".end\n";
  wr_edif_reset_globals();
  std::unique_ptr<ewBaseVendor> v = actel();
  rk::Read r = rk::read_text(top + sub, rk::Mode::Models);
  ASSERT_EQ(r.status, 1) << r.errors;
  v->network_pack = r.design;
  network_record* net = r.net();
  blif_model* sub_model = nullptr;
  ASSERT_TRUE(hash_table_lookup(r.design->models, "sub", &sub_model));
  // Maps each connected node of an instance to that instance, with the node's address as key.
  // Unconnected pins have a null actual and are left out.
  hash_table* pins = hash_table_create(compare_pointer_keys, hash_pointer_key);
  for (blif_instance* instance : list_to_vector<blif_instance*>(sub_model->instances))
    for (int i = 0; i < array_count(instance->actuals); ++i)
      if (node_record* actual = array_get<node_record*>(instance->actuals, i)) hash_table_insert(pins, actual, instance);
  node_record* n = named(net, "n");
  // An instance input shows up in the network as a primary output node fed by its signal. The
  // twelve gates are internal nodes, so the search can only meet the pin.
  node_record* pin = nullptr;
  for (node_record* f : kit::nodes_of(net->nodes))
    if (f->type == NODE_PRIMARY_OUTPUT && f->fanin[0] == n && hash_table_contains(pins, f)) pin = f;
  ASSERT_NE(pin, nullptr);
  // The pin weighs 11 by itself, so n stays above the limit of 10 however many buffers are added.
  // The call has to stop once the gates are moved, and not go on until n fits.
  edif_buffer_fanout(v.get(), net, pins);
  std::vector<int> loads = buffer_loads(net, n);
  int moved = 0;
  for (int l : loads) {
    EXPECT_GT(l, 0) << "no empty buffer";
    EXPECT_LE(l, 10);
    moved += l;
  }
  EXPECT_EQ(moved, 12) << "every gate is buffered";
  EXPECT_EQ(pin->fanin[0], n) << "the pin stays on n";
  EXPECT_EQ(kit::check_invariants(net), "");
  hash_table_free(pins);
  // r is declared after v and is destroyed first. Clearing the pointer keeps v from holding a
  // design that is already gone when its own destructor runs.
  v->network_pack = nullptr;
}

TEST(EdifPrep, CombinationalAndKeepLatchesGoAndTheFunctionStays) {
  std::string dir = std::string(TEST_DIR) + "/fixtures/regs/";
  for (const char* file : {"co.blif", "ke.blif", "as.blif", "fe0.blif", "th.blif", "inout.blif"}) {
    SCOPED_TRACE(file);
    std::string text = nltest::read_file(dir + file);
    // Each kind starts from a new read of the text, since removal changes the network in place.
    // before is taken ahead of the call for the same reason.
    for (int kind : {LATCH_CO, LATCH_KE}) {
      rk::Read r = rk::read_text(text, rk::Mode::Flat, "in.blif", true);
      ASSERT_EQ(r.status, 1) << r.errors;
      network_record* net = r.net();
      seq::Netlist before = seq::from_network(net, r.design);
      edif_remove_latches_of_type(net, nullptr, kind, false);
      // Masks off bit 7, so only the low seven bits of kind are compared with the latch type.
      for (latch_record* latch : kit::latches_of(net)) EXPECT_NE(latch->kind & 0x7f, kind);
      EXPECT_EQ(kit::check_invariants(net), "");
      EXPECT_EQ(seq::compare(before, seq::from_network(net, r.design)), "") << kind;
    }
  }
  // The keep latch's name passes to its driver; fed by an input it may stay.
  rk::Read r = rk::read_text(nltest::read_file(dir + "ke.blif"), rk::Mode::Flat, "in.blif", true);
  ASSERT_EQ(r.status, 1);
  latch_record* keep = latch_from_node(named(r.net(), "m"));
  ASSERT_NE(keep, nullptr);
  // The driver is fetched before the removal because the latch that leads to it goes away.
  // Afterwards the same node must answer to the name m.
  node_record* driver = keep->input->fanin[0];
  edif_remove_latches_of_type(r.net(), nullptr, LATCH_KE, false);
  EXPECT_EQ(network_node_by_name(r.net(), "m"), driver);
  rk::Read fed = rk::read_text(".model t\n.inputs a\n.outputs y\n.latch a m ke NIL 2\n.names m y\n1 1\n.end\n",
                               rk::Mode::Flat, "in.blif", true);
  ASSERT_EQ(fed.status, 1) << fed.errors;
  // With the last argument true, a keep latch fed straight from an input is left in place. The
  // network is unchanged by that call, so the next one can use it again with false and remove the
  // latch.
  edif_remove_latches_of_type(fed.net(), nullptr, LATCH_KE, true);
  EXPECT_EQ(kit::latches_of(fed.net()).size(), 1u);
  edif_remove_latches_of_type(fed.net(), nullptr, LATCH_KE, false);
  EXPECT_EQ(kit::latches_of(fed.net()).size(), 0u);
  EXPECT_NE(network_node_by_name(fed.net(), "a"), nullptr) << "an input port keeps its own name";
}

TEST(EdifPrep, PortsPairBusesAndLatchNamesAreCollected) {
  wr_edif_reset_globals();
  rk::Read r = rk::read_text(
      ".model t\n.inputs a<0> a<1> a<7> B<7> b<3> b<0> *d<2> c\n.outputs y d<2> x<1>\n"
      ".names a<0> a<1> a<7> B<7> b<3> b<0> y\n111111 1\n.names *d<2> d<2>\n0 1\n.names c x<1>\n1 1\n"
      ".latch c q re c 0\n.names q r\n1 1\n.end\n",
      rk::Mode::Network);
  ASSERT_EQ(r.status, 1) << r.errors;
  network_record* net = r.net();
  edif_pair_bidirectional_ports(net);
  // The link is set in both directions, so either half finds the other. A port without a
  // counterpart gives null.
  EXPECT_EQ(edif_pair_partner(named(net, "*d<2>")), named(net, "d<2>"));
  EXPECT_EQ(edif_pair_partner(named(net, "d<2>")), named(net, "*d<2>"));
  EXPECT_EQ(edif_pair_partner(named(net, "c")), nullptr);
  edif_collect_bus_ports(net, nullptr);
  // The bus spans the lowest to the highest index met, here 0 to 7, although only the bits 0, 1
  // and 7 exist. Its direction comes from the order in which the ports are declared.
  const edif_bus_port* a = edif_bus_port_of(named(net, "a<7>"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->bus->base, "a");
  EXPECT_EQ(a->index, 7);
  EXPECT_EQ(a->full_name, "a<7>");
  EXPECT_TRUE(a->bus->ascending) << "met ascending: a[0:7]";
  EXPECT_EQ(a->bus->lowest, 0);
  EXPECT_EQ(a->bus->highest, 7);
  const edif_bus_port* b = edif_bus_port_of(named(net, "b<0>"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->bus, edif_bus_port_of(named(net, "B<7>"))->bus) << "one bus for B and b";
  EXPECT_FALSE(b->bus->ascending) << "met descending: b[7:0]";
  EXPECT_EQ(b->bus->highest, 7);
  EXPECT_EQ(edif_bus_port_of(named(net, "*d<2>")), nullptr) << "the input half of a pair";
  EXPECT_NE(edif_bus_port_of(named(net, "d<2>")), nullptr);
  EXPECT_EQ(edif_bus_port_of(named(net, "c")), nullptr);
  edif_collect_latch_names(net);
  latch_record* latch = kit::latches_of(net).at(0);
  ASSERT_NE(edif_latch_table_name(latch), nullptr);
  EXPECT_STREQ(edif_latch_table_name(latch), "q");
  // The port entries belong to the writer's shared state and the reset drops them. The pointers a
  // and b from above are not used past this line.
  wr_edif_reset_globals();
  EXPECT_EQ(edif_bus_port_of(named(net, "a<7>")), nullptr);
}

TEST(EdifPrep, TheCleanUpSequenceKeepsTheFunctionForEveryVendor) {
  std::vector<std::string> files = bench_files();
  ASSERT_FALSE(files.empty());
  // Codes stop at 127 because CreateVendor ignores bit 7. A code and family without a class gives
  // null and is skipped.
  for (uint8_t code = 0; code < 128; ++code) {
    for (int16_t family : {int16_t(0), int16_t(100), int16_t(170)}) {
      std::unique_ptr<ewBaseVendor> v(CreateVendor(family, code));
      if (!v) continue;
      v->SelectLibrary();
      for (const std::string& file : {files.front(), files.back()}) {
        SCOPED_TRACE(file + " vendor " + std::to_string(code) + " family " + std::to_string(family));
        Both b(nltest::read_file(file), rk::Mode::Flat);
        ASSERT_EQ(b.read.status, 1) << b.read.errors;
        edif_network(v.get(), b.net(), nullptr);
        EXPECT_EQ(kit::check_invariants(b.net()), "");
        EXPECT_EQ(b.prove(), kit::Verdict::Equal);
      }
    }
  }
}

TEST(EdifPrep, TheOptimizePropertyIsAddedOnceWithTheGoalsWord) {
  const char* words[] = {"balance", "speed", "area", "off"};
  for (int goal = 1; goal <= 4; ++goal) {
    // A new model each round starts without attributes, so the first call has to create the array
    // and the second has to find the entry made by the first. Goals count from 1, hence words[goal
    // - 1].
    blif_model model;
    edif_add_optimize_property(&model, goal);
    edif_add_optimize_property(&model, goal);
    ASSERT_EQ(array_count(model.attributes), 1);
    blif_attribute* entry = array_get<blif_attribute*>(model.attributes, 0);
    EXPECT_STREQ(entry->name, "optimize");
    EXPECT_STREQ(entry->value, words[goal - 1]);
    EXPECT_EQ(entry->kind, BLIF_ATTRIBUTE_STRING);
    blif_attributes_free(model.attributes);
  }
  blif_model given;
  given.attributes = array_create(sizeof(blif_attribute*), 0);
  array_push(given.attributes, blif_attribute_new("optimize", BLIF_ATTRIBUTE_STRING, "mine"));
  edif_add_optimize_property(&given, 2);
  EXPECT_EQ(array_count(given.attributes), 1) << "an existing string entry stays alone";
  blif_attributes_free(given.attributes);
}

TEST(EdifPrep, MacroFormalsLoseTheUnderscoreBeforeADigit) {
  const char* text =
      ".model top\n.inputs a b s\n.outputs y z\n.pmacro LPM_MUX Data_0=a Data1x_1=b Sel_0=s _2q=y\n"
      ".macro LPM_MUX Data_3=a Result=z\n.end\n";
  for (bool altera : {false, true}) {
    std::unique_ptr<ewBaseVendor> v(CreateVendor(0, altera ? 31 : 29));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->LpmMuxDataSuffix(), altera);
    rk::Read r = rk::read_text(text, rk::Mode::Models);
    ASSERT_EQ(r.status, 1) << r.errors;
    blif_model* mux = nullptr;
    ASSERT_TRUE(hash_table_lookup(r.design->models, "LPM_MUX", &mux));
    edif_lpm_port_names(v.get(), "LPM_MUX", mux);
    // The .pmacro and .macro lines name the same model, so the formals of both instances land in
    // one list. Sorting it makes the comparison independent of their order.
    std::vector<std::string> formals;
    for (blif_instance* instance : list_to_vector<blif_instance*>(mux->instances))
      for (int i = 0; i < array_count(instance->formals); ++i) formals.push_back(array_get<char*>(instance->formals, i));
    std::sort(formals.begin(), formals.end());
    // Data_0 becomes Data0 and Data1x_1 becomes Data1x1. _2q keeps its underscore, which is the
    // first character, and Result has none to lose. In byte order _ sorts after the capitals, so
    // _2q is last and the three data names are at the indices 0 to 2, where the Altera suffix is
    // added.
    std::vector<std::string> expected{"Data0", "Data1x1", "Data3", "Result", "Sel0", "_2q"};
    if (altera)
      for (int i = 0; i < 3; ++i) expected[i] += "_0";
    EXPECT_EQ(formals, expected);
  }
}

}  // namespace
