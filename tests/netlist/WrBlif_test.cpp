// The BLIF and KISS2 writers: golden files of the file form, the in-memory
// forms, the network left as it was, round trips through a reader.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "NetlistTestKit.h"
#include "frame/DynArray.h"
#include "frame/Graph_s_c.h"
#include "frame/ST.h"
#include "frame/graph.h"
#include "frame/syEnvironment.h"
#include "netlist/Ph_network.h"
#include "netlist/WR_KISS_C.h"
#include "netlist/WR_blif_c.h"
#include "netlist/wr_qz_c.h"
#include "netlist/wr_util_c.h"
#include "network/Clock_c.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/STG_c.h"
#include "network/syLogicNetwork.h"

namespace {

using nltest::capture;
using nltest::net;
using nltest::node;

// With NETLIST_WRITE_FIXTURES set the golden file is (re)written instead.
void expect_fixture(const std::string& name, const std::string& text) {
  std::string path = std::string(TEST_DIR) + "/fixtures/" + name;
  // In this mode the file is replaced and nothing is compared, so the fixture check cannot fail;
  // the result has to be read by eye before it is kept. Binary mode preserves the \r\n line ends
  // that the comparison expects.
  if (std::getenv("NETLIST_WRITE_FIXTURES")) {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  EXPECT_EQ(text, nltest::read_fixture(name)) << name;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // getline removes the \n only, so the \r of the writer's line ends is dropped here. Texts with
    // either kind of line end then split into equal lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The first transition line of a KISS2 text.
std::string first_row(const std::string& text) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> words = split_words(line);
    // A transition has exactly four words: input, present state, next state, output. Header lines
    // start with a dot and are passed over, as are lines of any other length; without a transition
    // the result is empty.
    if (words.size() == 4 && words[0][0] != '.') return line;
  }
  return "";
}

// Writes through Write_Blif; the object wraps the network without owning it.
std::string write_blif(network_record* network) {
  // The wrapper is needed because Write_Blif takes a TLogicNetwork. Its network is detached before
  // Release, since the caller still owns the network and goes on using it after the write.
  auto* object = new TLogicNetwork(network);
  std::string text = capture([&](std::FILE* f) { Write_Blif(f, object, 0, 0); });
  object->SetNetwork(nullptr);
  object->Release();
  return text;
}

// Writes the network directly, without the naming step that write_blif goes through, so names
// appear as they are stored. The wrapping is set here because it is not an argument of the writer
// and would otherwise be whatever an earlier write left. The models table is passed on so that
// instances can be written; null means none.
std::string file_form(network_record* network, hash_table* models = nullptr) {
  text_set_wrapping("\\\n", 78);
  return capture([&](std::FILE* f) { blif_write_network(f, network, 0, models, 0); });
}

// Everything that writing must leave as it was.
std::string snapshot(network_record* network) {
  // Joins the function as BLIF text, the node names in list order and the node count. A helper
  // node left behind, a changed name or a reordered list therefore shows even where the logic is
  // still the same.
  std::string text = kit::write_blif(network);
  for (node_record* n : kit::nodes_of(network->nodes)) text += std::string(n->name) + ",";
  return text + std::to_string(list_length(network->nodes));
}

TEST(WriteBlif, CombinationalNetwork) {
  auto n = net(R"(.model Comb
.inputs A B C
.outputs F G H
.names A B t
11 1
.names t C F
1- 1
-0 1
.names t G
0 1
.names A H
1 1
.end
)");
  network_record* network = n.get();
  // H straight from input A: written as a buffer.
  node_record* h = node(network, "H");
  // The buffer between A and H has to be remembered before the patch, because the patch replaces
  // the fanin it is read from. It can be deleted only afterwards, when H no longer refers to it.
  node_record* buffer = h->fanin[0];
  node_patch_fanin(h, buffer, node(network, "A"));
  network_delete_node(network, buffer);
  std::string text = write_blif(network);
  expect_fixture("comb.blif", text);
  EXPECT_EQ(text.find(".latch"), std::string::npos);
  EXPECT_EQ(text.find(".clock"), std::string::npos);
}

TEST(WriteBlif, HugeNamesAreWrittenWholeAfterOneBreak) {
  // The name is far longer than the wrapping column. It must not be split, so the break goes in
  // front of it, and the blank before the backslash keeps it apart from the word before.
  std::string huge(200000, 'w');
  auto n = net(".model m\n.inputs a " + huge + "\n.outputs f\n.names a " + huge + " f\n11 1\n.end\n");
  std::string text = write_blif(n.get());
  EXPECT_NE(text.find(".inputs a \\\r\n" + huge + "\r\n"), std::string::npos);
  // After it every further piece passes the column: each gets its break.
  EXPECT_NE(text.find(".names a \\\r\n" + huge + " \\\r\nf\r\n11 1\r\n"), std::string::npos);
}

TEST(WriteBlif, LatchesWithoutControlOrKind) {
  // One latch has a kind but the control NIL, the other has neither and only the initial value 3.
  // The two forms take different numbers of words on the .latch line.
  auto n = net(".model seq\n.inputs d e\n.outputs o\n.names q r o\n11 1\n.latch d q ah NIL 0\n.latch e r 3\n.end\n");
  expect_fixture("latch_nil.blif", write_blif(n.get()));
}

TEST(WriteBlif, ALatchOutputDrivingAPortIsBufferedWhileWritingOnly) {
  auto n = net(".model seq\n.inputs d clk\n.outputs x\n.names d x\n0 1\n.latch d state re clk 2\n.end\n");
  network_record* network = n.get();
  // The helper puts an output port q on the first latch. The latch output is then named state, so
  // port and signal differ in name and the file needs a .names table to join them.
  auto [latch, port] = nltest::port_on_first_latch(network, "q");
  network_change_name(network, latch->output, save_string("state"));
  // The naming runs before the snapshot is taken, so that any difference found afterwards comes
  // from the writing and not from renaming.
  Io_Neet_Names(network, nullptr, NAME_STYLE_BLIF, nullptr);
  free_used_names();
  std::string before = snapshot(network);
  std::string text = file_form(network);
  expect_fixture("latch_port.blif", text);
  EXPECT_NE(text.find(".names state q\r\n1 1\r\n"), std::string::npos);
  EXPECT_NE(text.find(".latch d state re clk 2\r\n"), std::string::npos);
  // The buffer "state q" is in the text but must be gone from the network: the snapshot is the
  // same, the port is driven by the very same latch output again, and the links between the nodes
  // are still consistent.
  EXPECT_EQ(snapshot(network), before);
  EXPECT_EQ(port->fanin[0], latch->output);
  EXPECT_EQ(kit::check_invariants(network), "");
}

TEST(WriteBlif, ClocksWithDependentEdges) {
  auto n = net(".model clocked\n.inputs clk1 clk2 d\n.outputs f\n.names d f\n1 1\n.end\n");
  network_record* network = n.get();
  // The clock records are made by hand, since the text read above only declares clk1 and clk2 as
  // inputs. The names are the same as those of the inputs.
  clock_record* c1 = clock_new("clk1");
  clock_record* c2 = clock_new("clk2");
  network_add_clock(network, c1);
  network_add_clock(network, c2);
  network_set_cycle_time(network, 100);
  clock_set_parameter(&c1->edges[CLOCK_RISE], CLOCK_NOMINAL_POSITION, 0);
  // Only the rising edge of clk1 gets bounds, -1 and 1, so the golden file covers edges with and
  // without them. The position 75.5 further down does the same for a value that is not whole.
  clock_set_parameter(&c1->edges[CLOCK_RISE], CLOCK_LOWER_BOUND, -1);
  clock_set_parameter(&c1->edges[CLOCK_RISE], CLOCK_UPPER_BOUND, 1);
  clock_set_parameter(&c1->edges[CLOCK_FALL], CLOCK_NOMINAL_POSITION, 50);
  clock_set_parameter(&c2->edges[CLOCK_RISE], CLOCK_NOMINAL_POSITION, 0);
  clock_set_parameter(&c2->edges[CLOCK_FALL], CLOCK_NOMINAL_POSITION, 75.5);
  // The two rising edges stand at the same position 0 and are now made dependent; a result of 1
  // means the link was made.
  ASSERT_EQ(clock_link_edges(&c1->edges[CLOCK_RISE], &c2->edges[CLOCK_RISE]), 1);
  // clk2's rising edge is written with clk1's; no edge twice.
  expect_fixture("clocks.blif", file_form(network));
}

// A two-state machine over one input and one output.
graph_record* machine() {
  graph_record* g = nltest::new_stg();
  graph_vertex* idle = nltest::add_state(g, "idle");
  graph_vertex* busy = nltest::add_state(g, "busy");
  nltest::add_transition(idle, busy, "1", "0");
  nltest::add_transition(idle, idle, "0", "0");
  nltest::add_transition(busy, idle, "-", "1");
  // These counts are stored beside the graph and must be kept in step by hand: three transitions
  // and two states were added, and each label is one character wide for one input and one output.
  nltest::set_stg_count(g, STG_INPUT_COUNT, 1);
  nltest::set_stg_count(g, STG_OUTPUT_COUNT, 1);
  nltest::set_stg_count(g, STG_PRODUCT_COUNT, 3);
  nltest::set_stg_count(g, STG_STATE_COUNT, 2);
  stg_set_start_state(g, idle);
  // Only idle gets a code, so the writer also meets a state without one.
  stg_put_state_code(idle, "0");
  return g;
}

TEST(WriteBlif, AStateGraphIsEmbeddedAsKiss2) {
  auto n = net(".model fsm\n.inputs go\n.outputs done\n.names go s done\n11 1\n.latch go s re NIL 0\n.end\n");
  network_record* network = n.get();
  // The machine is attached to a network that has its own gate and latch, so the golden file shows
  // both in one model.
  network_set_stg(network, machine());
  expect_fixture("stg.blif", file_form(network));
}

// A KISS2 table read into a graph by the test itself: states in order of
// first appearance, the first state the start state unless ".r" names one.
graph_record* graph_from_kiss(const std::string& text) {
  graph_record* g = nltest::new_stg();
  std::map<std::string, graph_vertex*> states;
  std::string start;
  // Returns the vertex of a name and creates it on first use, so a state is added once however
  // many rows mention it. The first name asked for becomes the start state, unless one is already
  // set.
  auto state = [&](const std::string& name) {
    auto& v = states[name];
    if (!v) v = nltest::add_state(g, name.c_str());
    if (start.empty()) start = name;
    return v;
  };
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string a, b, c, d;
    if (!(words >> a)) continue;
    auto slot = [&](int index, const std::string& value) { nltest::set_stg_count(g, index, std::stoi(value)); };
    if (a == ".i" && words >> b)
      slot(STG_INPUT_COUNT, b);
    else if (a == ".o" && words >> b)
      slot(STG_OUTPUT_COUNT, b);
    else if (a == ".p" && words >> b)
      slot(STG_PRODUCT_COUNT, b);
    else if (a == ".s" && words >> b)
      slot(STG_STATE_COUNT, b);
    else if (a == ".r" && words >> b)
      start = b, state(b);
    else if (a[0] != '.' && words >> b >> c >> d) {
      // The present state is looked up before the next state. The order matters twice: it fixes
      // the order in which states are added, and it makes the present state of the first row the
      // default start.
      graph_vertex* from = state(b);
      graph_vertex* to = state(c);
      nltest::add_transition(from, to, a.c_str(), d.c_str());
    }
  }
  // The start state is set after all lines are read, so an .r line counts wherever it stands in
  // the text.
  stg_set_start_state(g, states[start]);
  return g;
}

TEST(WriteKiss, BenchStateTablesComeBackLineForLine) {
  for (const char* name : {"lion.kiss2", "dk27.kiss2"}) {
    SCOPED_TRACE(name);
    std::string source = nltest::read_file(std::string(SHARED_BENCH_DIR) + "/kiss2/" + name);
    ASSERT_FALSE(source.empty()) << "no bench state table " << name;
    graph_record* g = graph_from_kiss(source);
    network_record* holder = network_create();
    network_set_stg(holder, g);
    // The writer gets the graph directly, while the holder network carries it and is freed only
    // after the text has been captured.
    std::string text = capture([&](std::FILE* f) { EXPECT_TRUE(write_kiss(f, g)); });
    network_free(holder);
    std::vector<std::string> written = split_lines(text), headers, rows;
    // Rows are compared as multisets: the writer may order transitions in its own way, but a row
    // that is lost or written twice still fails the test.
    std::multiset<std::string> expected_rows, written_rows;
    std::istringstream in(source);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      // Runs of blanks are reduced to one, so the column alignment of the source file does not
      // count as a difference. Blank lines are skipped.
      std::string joined, w;
      while (words >> w) joined += (joined.empty() ? "" : " ") + w;
      if (joined.empty()) continue;
      if (joined[0] == '.')
        headers.push_back(joined);
      else
        expected_rows.insert(joined);
    }
    ASSERT_GE(written.size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(written[i], headers[i]);
    // The expected start is the second word of the first transition, its present state. This
    // matches the default that graph_from_kiss sets.
    EXPECT_EQ(written[4], ".r " + split_words(expected_rows.empty() ? "" : first_row(source))[1]);
    written_rows.insert(written.begin() + 5, written.end());
    EXPECT_EQ(written_rows, expected_rows);
  }
}

TEST(WriteKiss, WithoutAGraphNothingIsWritten) {
  kit::SinkCapture sink;
  // A null graph makes the writer return false with the file still empty and exactly one message
  // in the sink.
  std::string text = capture([](std::FILE* f) { EXPECT_FALSE(write_kiss(f, nullptr)); });
  EXPECT_EQ(text, "");
  EXPECT_EQ(sink.lines, std::vector<std::string>{"write_kiss: no stg specified"});
}

TEST(WriteBlif, ExternalDontCareBlock) {
  auto n = net(".model care\n.inputs a b\n.outputs f\n.names a b f\n11 1\n.end\n");
  network_record* network = n.get();
  // The external don't care network has the same port names as the care network. They overlap
  // nowhere: f is 1 for a = b = 1, and a = 0, b = 1 is the don't care case.
  network->exdc = kit::read_blif(".model dc\n.inputs a b\n.outputs f\n.names a b f\n01 1\n.end\n");
  expect_fixture("exdc.blif", file_form(network));
}

TEST(WriteBlif, TheDontCareNetworkFollowsTheNamingOfTheCareNetwork) {
  auto n = net(".model care\n.inputs A B\n.outputs F\n.names A B F\n11 1\n.end\n");
  network_record* network = n.get();
  network->exdc = kit::read_blif(".model dc\n.inputs A B\n.outputs F\n.names A B F\n01 1\n.end\n");
  // This goes through Write_Blif, where the names become lower case. The ports of the don't care
  // block must change in the same way, or they would no longer match those of the model above it.
  std::string text = nltest::unix_lines(write_blif(network));
  EXPECT_NE(text.find(".exdc \n.inputs a b\n.outputs f\n"), std::string::npos) << text;
}

// ---- Instances ----

struct Design {
  Ph_network_t design;
  blif_model top, box;
  blif_instance instance;
  blif_attribute attribute;
  TLogicNetwork* object = nullptr;

  // Wires up by hand a design of two models, the top with the given network and the box without
  // one. The table, the list and the arrays point at members of this object, so it must outlive
  // every write that uses them and must not be copied.
  explicit Design(network_record* network) {
    object = new TLogicNetwork(network);
    design.top = object;
    design.models = hash_table_create(compare_string_keys, hash_string_key);
    top.name = save_string(network->name);
    top.network = object;
    box.name = save_string("box");
    // The instance is listed under box, the model it instantiates, and not under the top. Its
    // place in the top is given by parent_name alone.
    box.instances = list_create();
    list_append(box.instances, &instance);
    hash_table_insert(design.models, top.name, &top);
    hash_table_insert(design.models, box.name, &box);
    instance.parent_name = save_string(network->name);
    instance.instance_name = save_string("");
    instance.model_name = save_string("box");
    // These three arrays run in parallel: entry i of each describes pin i.
    instance.actuals = array_create(sizeof(node_record*), 2);
    instance.formals = array_create(sizeof(char*), 2);
    instance.directions = array_create(sizeof(int32_t), 2);
    instance.source_file = save_string("top.vhd");
    instance.source_line = 12;
    attribute.name = save_string("macrocell");
    attribute.value = save_string("1");
    attribute.kind = 4;
    instance.attributes = array_create(sizeof(blif_attribute*), 1);
    array_push(instance.attributes, &attribute);
  }
  // Adds one pin to all three arrays at once, which keeps their indices in step. output_pin is 1
  // for an output of the box and 0 for an input, shown as + and - in the text. The formal name is
  // saved as a new string that the destructor releases; a null actual means an unconnected pin.
  void connect(const char* formal, node_record* actual, int32_t output_pin) {
    array_push(instance.formals, save_string(formal));
    array_push(instance.actuals, actual);
    array_push(instance.directions, output_pin);
  }
  ~Design() {
    // The table goes first because its keys are the name strings released below. The records
    // themselves are members and are not freed one by one.
    hash_table_free(design.models);
    for (int i = 0; i < array_count(instance.formals); ++i) mem_release(array_get<char*>(instance.formals, i));
    for (dyn_array* a : {instance.actuals, instance.formals, instance.directions, instance.attributes})
      array_destroy(a);
    for (char* s : {instance.parent_name, instance.instance_name, instance.model_name, instance.source_file, top.name,
                    box.name, attribute.name, attribute.value})
      mem_release(s);
    list_destroy(box.instances);
    // The network belongs to whoever built this object, so it is detached before the wrapper is
    // released.
    object->SetNetwork(nullptr);
    object->Release();
  }
};

// top: f = a & y where y comes out of the black box, whose input is a | b.
nltest::Network instance_network(node_record** to_box, node_record** from_box) {
  auto n = net(".model top\n.inputs a b y\n.outputs f\n.names a y f\n11 1\n.names a b t\n1- 1\n-1 1\n.end\n");
  network_record* network = n.get();
  // The node t must be found before the port is added, because the port then takes over its name
  // and a search for t would find the port.
  node_record* t = nullptr;
  for (node_record* x : kit::nodes_of(network->nodes))
    if (x->name && std::string(x->name) == "t") t = x;
  *to_box = network_add_primary_output(network, t);  // takes the name t
  *from_box = node(network, "y");
  return n;
}

// The network above with the box's input i and output o connected.
struct BoxDesign {
  // The order of the members matters. Both pointers are filled in while network is initialized;
  // declared after it, their own initializers would set them back to null. d comes last because it
  // needs the network, and so it is also destroyed before it.
  node_record* to_box = nullptr;
  node_record* from_box = nullptr;
  nltest::Network network = instance_network(&to_box, &from_box);
  Design d{network.get()};
  BoxDesign() {
    d.connect("i", to_box, 0);
    d.connect("o", from_box, 1);
  }
};

std::vector<std::string> memory_lines(const std::function<void(virtual_file_type*)>& write) {
  virtual_file_type* vf = vfile_create();
  write(vf);
  // The lines are copied out before the virtual file is freed. The text layer is then pointed away
  // from it, since a later write would otherwise go to freed memory.
  std::vector<std::string> lines = nltest::vfile_lines(vf);
  vfile_free(vf);
  text_set_virtual_file(nullptr);
  return lines;
}

TEST(WriteBlif, ModelBodyInMemoryWithAnInstanceWithoutName) {
  BoxDesign box;
  // The pin nc has no actual, so it is written as the bare direction "nc=+" with nothing after it.
  box.d.connect("nc", nullptr, 1);
  std::vector<std::string> lines =
      memory_lines([&](virtual_file_type* vf) { blif_write_model_body(vf, &box.d.design, 0); });
  // The body form has neither header nor ports nor .end. The attribute and location lines come
  // right before the instance they belong to, and the empty instance name leaves no word between
  // "box" and the first pin.
  std::vector<std::string> expected{".names a y f",
                                    "11 1",
                                    ".names a b t",
                                    "1- 1",
                                    "-1 1",
                                    ".attrib macrocell 4 1",
                                    ".loc top.vhd 12",
                                    ".subckt box i=-t o=+y nc=+"};
  EXPECT_EQ(lines, expected);
}

TEST(WriteBlif, ModelFormListsPortsAndEnds) {
  BoxDesign box;
  // The form decides the keyword, here .macro in place of .subckt.
  box.d.instance.form = BLIF_FORM_MACRO;
  // The old name is released before it is replaced, as the destructor only sees the string that is
  // stored last.
  mem_release(box.d.instance.instance_name);
  box.d.instance.instance_name = save_string("u1");
  std::vector<std::string> lines = memory_lines([&](virtual_file_type* vf) { blif_write_model(vf, &box.d.design); });
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], ".model top");
  // y is an input of the network but is driven by the box, so it is not listed among the ports of
  // the model.
  EXPECT_EQ(lines[1], ".inputs a b");
  EXPECT_EQ(lines[2], ".outputs f");
  EXPECT_EQ(lines[lines.size() - 2], ".macro box u1 i=-t o=+y");
  EXPECT_EQ(lines.back(), ".end");
}

TEST(WriteBlif, FileFormKeepsInstancesOfTheDesign) {
  BoxDesign box;
  // The models table is what leads the writer to the instance; with the default null there would
  // be nothing to look it up in.
  expect_fixture("instance.blif", file_form(box.network.get(), box.d.design.models));
}

TEST(WriteBlif, OutputFormat3WritesTheInstancesOfTheRunsDesign) {
  BoxDesign box;
  mem_release(box.d.instance.instance_name);
  box.d.instance.instance_name = save_string("U/1");
  // run_environment is global, so the previous one is kept and put back for the tests that follow.
  // The new one carries the design, which is how Write_Blif finds the instances without being
  // given a table.
  TEnvironment* previous = run_environment;
  TEnvironment* env = new_environment();
  env->gate_network = &box.d.design;
  run_environment = env;
  std::string text = nltest::unix_lines(write_blif(box.network.get()));
  // The design is a member of box and not the environment's, so it is taken out before the
  // environment is freed.
  env->gate_network = nullptr;
  naming_set_writer_models(nullptr);  // the design goes with this test
  run_environment = previous;
  free_environment(env);
  EXPECT_NE(text.find(".inputs a b\n.outputs f\n"), std::string::npos) << text;
  // The instance name U/1 is written as u_1, in lower case and with the slash replaced.
  EXPECT_NE(text.find(".subckt box u_1 i=-t o=+y\n.end\n"), std::string::npos) << text;
}

TEST(WriteBlif, MemoryLatchLinesCarryLocationsInitNodesAndAttributes) {
  auto n = net(".model seq\n.inputs d clk r e\n.outputs o\n.names q o\n1 1\n.latch d q re clk 6\n.end\n");
  network_record* network = n.get();
  latch_record* latch = kit::latches_of(network)[0];
  // The init and enable nodes are unnamed outputs driven by r and e, and the latch line names
  // their drivers: "6 r e", init first and then enable.
  latch_set_init(latch, network_add_unnamed_output(network, node(network, "r")));
  latch_set_clkena(latch, network_add_unnamed_output(network, node(network, "e")));
  latch_put_source_file(latch, "top.vhd");
  latch_put_source_line(latch, 40);
  latch_put_signal_name(latch, "count");
  latch_put_clatch(latch, 1);
  // Kind 9 is outside the kinds that the memory form writes as they are and comes out as 0 there,
  // while the file form keeps 9. Kind 1 is the same in both.
  blif_attribute first{save_string("a1"), save_string("x y"), 1};
  blif_attribute second{save_string("a2"), save_string("7"), 9};
  dyn_array* attributes = array_create(sizeof(blif_attribute*), 2);
  // The attributes are written from the last to the first, so a2 comes before a1 in both forms.
  array_push(attributes, &first);
  array_push(attributes, &second);
  latch->attributes = attributes;
  std::vector<std::string> lines = memory_lines([&](virtual_file_type* vf) { blif_write_network_body(vf, network); });
  std::vector<std::string> expected{".attrib a2 0 7",           ".attrib a1 1 x y", ".loc top.vhd 40 count",
                                    ".clatch d q re clk 6 r e", ".names q o",       "1 1"};
  EXPECT_EQ(lines, expected);
  // The file form writes ".latch", no location, the attribute kinds as stored.
  std::string text = nltest::unix_lines(file_form(network));
  EXPECT_NE(text.find(".attrib a2 9 7\n.attrib a1 1 x y\n.latch d q re clk 6 r e\n"), std::string::npos) << text;
  // The records are local variables and the array was made here, so both are taken off the latch
  // before the network is freed at the end of the test.
  latch->attributes = nullptr;
  array_destroy(attributes);
  for (char* s : {first.name, first.value, second.name, second.value}) mem_release(s);
}

// ---- Round trips ----

std::string without_unsupported_lines(const std::string& text) {
  std::istringstream in(text);
  std::string out, line;
  while (std::getline(in, line))
    if (line.rfind(".wire_load_slope", 0) != 0) out += line + "\n";
  return out;
}

std::vector<std::string> bench_files() {
  std::vector<std::string> files;
  for (const char* dir : {"blif-comb", "blif-seq"}) {
    std::string path = std::string(SHARED_BENCH_DIR) + "/" + dir;
    // A missing folder is skipped, so one of the two is enough. If both are missing the list is
    // empty, which the test reports as a failure.
    if (!std::filesystem::exists(path)) continue;
    for (auto& entry : std::filesystem::directory_iterator(path))
      if (entry.path().extension() == ".blif") files.push_back(entry.path().string());
  }
  // Directory order is not specified, so the names are sorted to give the same sequence on every
  // run.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(RoundTrip, EveryBenchCircuitKeepsItsFunctionThroughWriteAndRead) {
  SKIP_WITHOUT_CADICAL();
  std::vector<std::string> files = bench_files();
  ASSERT_FALSE(files.empty()) << "no bench circuits at " << SHARED_BENCH_DIR;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    auto n = net(without_unsupported_lines(nltest::read_file(file)));
    network_record* network = n.get();
    std::string text = write_blif(network);
    // No line passes column 78 unless a single name does.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // A longer line is accepted only if no blank stands at position 8 or later. This leaves room
      // for a short keyword such as ".names" in front of one long name, but not for a second name
      // that should have gone to the next line.
      if (line.size() > 80) {
        EXPECT_EQ(line.find(' ', 8), std::string::npos) << line;
      }
    }
    auto back = net(text);
    // The text is read back as a second network and proved equal to the original, which the write
    // must have left usable. The number of latches is compared on its own, so none may be lost or
    // added on the way.
    EXPECT_EQ(kit::prove(network, back.get()), kit::Verdict::Equal);
    EXPECT_EQ(kit::latches_of(back.get()).size(), kit::latches_of(network).size());
  }
}

}  // namespace
