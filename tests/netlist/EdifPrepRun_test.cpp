// The whole EDIF preparation of a design for every back-end outside the
// Xilinx families: the prepared top network behaves as the source (cadical
// on combinational circuits, the sequential kit on registers) and every
// gate and register is bound to a cell, or the run ends with message 480
// for a register the library has no cell for. Then the named shapes the
// preparation gives: inout inputs of sub-models, net names, dummy
// tristate buffers, tristate pads, model and cell names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ReaderKit.h"
#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/syOptions.h"
#include "frame/LIST.h"
#include "frame/MessageSink.h"
#include "frame/ST.h"
#include "frame/syEnvironment.h"
#include "frame/syTermination.h"
#include "netlist/DesignAttribute.h"
#include "netlist/Ph_network.h"
#include "netlist/RD_blif_c.h"
#include "netlist/TechLibrary_c.h"
#include "netlist/edif_prep_c.h"
#include "netlist/syEdifVendor.h"
#include "netlist/wr_edif_c.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/syLogicNetwork.h"
#include "network_kit.h"
#include "optimise/Decomp_c.h"
#include "prepared_listing.h"
#include "seq_kit.h"
#include "tool_run.h"

namespace {

// One back-end and the active level of asynchronous controls its latch
// mapping assumes (ties to 1 and flip-flops that stand for level latches
// read them as active low).
struct Backend {
  const char* label;
  int16_t family;
  uint8_t vendor;
  bool low;
  const char* word;         // netwrite -f (nil: only in memory)
  const char* family_word;  // netwrite -P
};

const Backend kBackends[] = {
    {"Lattice", 0, 29, false, "lattice", nullptr},
    {"ACTEL", 0, 30, false, "actel", nullptr},
    {"Actel1", 100, 30, false, "actel", "act1"},
    {"Actel2", 110, 30, false, nullptr, nullptr},
    {"Actel3", 120, 30, false, nullptr, nullptr},
    {"Actel32", 140, 30, false, nullptr, nullptr},
    {"Actel40", 150, 30, false, nullptr, nullptr},
    {"Actel42", 160, 30, false, nullptr, nullptr},
    {"Actel54", 170, 30, false, "actel98", "act54"},
    {"Altera", 0, 31, true, "altera", nullptr},
    {"AMDMach", 300, 34, false, "vantis", "cpld"},
    {"AMDVF1", 310, 34, false, "vantis", "vf1"},
    {"Lucent", 510, 35, false, "lucent", nullptr},
    {"LucentOrca3", 520, 35, false, "lucent", "orca3"},
    {"Motorola", 0, 36, true, nullptr, nullptr},
    {"Quicklogic", 0, 37, false, "quicklogic", nullptr},
    {"Atmel", 0, 38, true, "atmel", nullptr},
    {"Philips", 0, 39, false, "philips", nullptr},
    {"AtmelPLD", 0, 40, true, "atmelpld", nullptr},
    {"Xilinx3k", 30, 33, false, "xilinx", "3k"},
    {"Xilinx4k", 40, 33, false, "xilinx", "4k"},
    {"Xilinx4ke", 41, 33, false, "xilinx", "4ke"},
    {"Xilinx4EX", 42, 33, false, "xilinx", "4kex"},
    {"Xilinx5k", 50, 33, false, "xilinx", "5k"},
    {"Xilinx6k", 60, 33, false, "xilinx", "6k"},
    {"Xilinx7k", 70, 33, false, "xilinx", "7k"},
    {"XilinxSpartan", 80, 33, false, "xilinx", "spartan"},
    {"XilinxSpartan2", 81, 33, false, "xilinx", "spartan2"},
    {"XilinxVirtex", 90, 33, false, "xilinx", "virtex"},
    {"XilinxVirtex2", 91, 33, false, "xilinx", "virtex2"},
};

std::string data_dir() { return std::string(TEST_DIR) + "/../data/bench/blif-comb/"; }

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> files;
  for (auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".blif") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The first message of the run (the report that ends it).
struct FirstMessage : TMessageSink {
  TMessageSink* previous = message_sink;
  std::string first;
  std::string all;
  FirstMessage() { message_sink = this; }
  ~FirstMessage() override { message_sink = previous; }
  void AddLine(const char* text) override {
    if (first.empty() && text && *text) first = text;
    if (text) all += text;
  }
};

template <class T>
std::vector<T*> items(linked_list* list) {
  return prepared::items<T>(list);
}

blif_model* top_model(Ph_network_t* design) {
  for (blif_model* m : blif_models_in(design->models))
    if (m->network == design->top) return m;
  return nullptr;
}

// Gates and registers without a cell, "" when every one has one.
std::string unbound(ewBaseVendor* vendor, network_record* network) {
  std::string missing;
  for (node_record* n : items<node_record>(network->nodes)) {
    int f = node_function(n);
    bool constant = f == NODE_FUNC_CONSTANT_0 || f == NODE_FUNC_CONSTANT_1;
    if (n->type != NODE_INTERNAL || (constant && vendor->library.vcc_name)) continue;
    if (f >= NODE_FUNC_CONSTANT_0 && f <= NODE_FUNC_COMPLEX && !node_cell(n)) missing += std::string(n->name) + " ";
  }
  for (latch_record* l : items<latch_record>(network->latches)) {
    int k = l->kind;
    if ((k <= LATCH_FALLING_EDGE || k >= LATCH_TRISTATE_HIGH) && !latch_register(l))
      missing += "latch " + std::string(l->output->name) + " ";
  }
  return missing;
}

struct Outcome {
  bool ended = false;   // the run ended
  std::string message;  // its first message
  std::string unbound;
  std::string blif;     // the prepared top with the source's port names
  std::vector<std::string> tables;
  std::string messages;  // every message line of the run
};

// Runs the preparation in memory. The naming pass renames ports the EDIF
// style does not allow; they take their source names back for the
// comparison.
// With a log file, the run's log (notes included) goes there.
Outcome prepare(const Backend& b, Ph_network_t* design, int pad_flag, DesignAttribute* attributes = nullptr,
                int32_t clock_limit = 0, std::FILE* log = nullptr) {
  std::unique_ptr<ewBaseVendor> vendor(CreateVendor(b.family, b.vendor));
  EXPECT_NE(vendor, nullptr);
  network_record* top = design->top->GetNetwork();
  std::map<node_record*, std::string> ports;
  for (node_record* p : items<node_record>(top->inputs))
    if (network_is_true_pi(top, p)) ports[p] = p->name;
  for (node_record* p : items<node_record>(top->outputs))
    if (network_is_true_po(top, p)) ports[p] = p->name;
  Outcome outcome;
  FirstMessage message;
  msg_run_start();
  if (log) {
    SynthOptions options{};
    options.message_width = 100000;
    options.log_file = log;
    msg_setup(options);
  }
  struct LogOff {
    ~LogOff() { msg_set_log(nullptr); }
  } log_off;
  {
    prepared::RunScope scope(vendor.get());
    try {
      edif_prepare_run(vendor.get(), design, EDIF_GOAL_NONE, clock_limit, "", pad_flag, attributes, nullptr);
    } catch (const ELongJmpException&) {
      outcome.ended = true;
      outcome.message = message.first;
      outcome.messages = message.all;
      return outcome;
    }
    outcome.messages = message.all;
    outcome.unbound = unbound(vendor.get(), top);
    outcome.tables = prepared::tables(vendor.get());
    EXPECT_EQ(kit::check_invariants(top), "");
  }
  for (linked_list* list : {top->inputs, top->outputs})
    for (node_record* port : items<node_record>(list)) {
      auto source = ports.find(port);
      if (source != ports.end() && std::strcmp(port->name, source->second.c_str()) != 0)
        network_change_name(top, port, save_string(source->second.c_str()));
    }
  outcome.blif = blif_file_form(top);
  return outcome;
}

bool is_missing_register(const std::string& message) { return message.find("# 480: Constraint: The ") != std::string::npos; }

TEST(EdifPrepRun, BenchCircuitsKeepTheirFunctionOnEveryBackend) {
  for (const std::string& file : files_in(data_dir())) {
    std::string text = rk::file_text(file);
    network_record* reference = kit::read_blif(text);
    for (const Backend& b : kBackends)
      for (int pads : {0, 1}) {
        SCOPED_TRACE(file + " " + b.label + (pads ? " with pads" : ""));
        rk::Read r = rk::read_text(text, rk::Mode::Flat, "in.blif", true);
        ASSERT_EQ(r.status, 1) << r.errors;
        Outcome o = prepare(b, r.design, pads);
        ASSERT_FALSE(o.ended) << o.message;
        EXPECT_EQ(o.unbound, "");
        network_record* result = kit::read_blif(o.blif);
        EXPECT_EQ(kit::prove(reference, result), kit::Verdict::Equal);
        network_free(result);
      }
    network_free(reference);
  }
}

std::vector<std::string> register_fixtures() {
  std::vector<std::string> files = files_in(std::string(TEST_DIR) + "/fixtures/regs/");
  for (const std::string& f : files_in(std::string(TEST_DIR) + "/fixtures/latchmap/")) files.push_back(f);
  return files;
}

// Some latch of the text has a clock enable (the word after the code).
bool clock_enabled(const std::string& text) {
  seq::Netlist n = seq::read_blif(text);
  for (const seq::Register& r : n.registers)
    if (r.enable >= 0) return true;
  return false;
}

TEST(EdifPrepRun, RegisterFixturesKeepTheirFunctionOrMeetMessage480) {
  int prepared_runs = 0;
  for (const std::string& file : register_fixtures()) {
    std::string text = rk::file_text(file);
    for (const Backend& b : kBackends)
      for (int pads : {0, 1}) {
        SCOPED_TRACE(file + " " + b.label + (pads ? " with pads" : ""));
        rk::Read r = rk::read_text(text, rk::Mode::Flat, "in.blif", true);
        ASSERT_EQ(r.status, 1) << r.errors;
        Outcome o = prepare(b, r.design, pads);
        if (o.ended) {
          EXPECT_TRUE(is_missing_register(o.message)) << o.message;
          continue;
        }
        ++prepared_runs;
        // With pads, level latches of Xilinx 3k, Spartan and 4ke (active
        // low) take the pad signal: their data's driver has no cell.
        bool pad_latches = pads && (b.family == 30 || b.family == 80 || b.family == 41);
        if (!pad_latches) EXPECT_EQ(o.unbound, "");
        seq::Netlist source = seq::read_blif(text), result = seq::read_blif(o.blif);
        seq::set_async_level(source, b.low);
        seq::set_async_level(result, b.low);
        // Atmel PLD ties the registers without initial value to a reset of
        // 1 (active low) and then the missing side of those with a clock
        // enable to 0 (active high): no one level keeps their function.
        if (b.vendor == 40 && text.find(".latch") != std::string::npos && clock_enabled(text)) continue;
        if (b.family == 170)  // falling-edge presets are inverted
          for (seq::Register& reg : result.registers)
            if (reg.kind == seq::FE && reg.code == 6) reg.init_low = true;
        EXPECT_EQ(seq::compare(source, result), "");
      }
  }
  EXPECT_GT(prepared_runs, 0);
}

}  // namespace

namespace {

blif_model* model_named(Ph_network_t* design, const char* name) {
  blif_model* model = nullptr;
  hash_table_lookup(design->models, name, &model);
  return model;
}

std::vector<std::string> formals_of(blif_instance* instance) {
  std::vector<std::string> names;
  for (int i = 0; i < array_count(instance->formals); ++i) names.emplace_back(array_get<char*>(instance->formals, i));
  return names;
}

TEST(EdifPrepRun, InoutInputsOfASubModelTakeInNamesAndTheFormalsFollow) {
  rk::Read r = rk::read_text(
      ".model top\n.inputs a b\n.outputs y z w\n.subckt sub a=a b=b d=y *d=z d<3>=w *d<3>=w2\n.end\n"
      ".model sub\n.inputs a b *d *d<3> d__IN\n.outputs d d<3> e\n.names a d\n1 1\n.names b d<3>\n1 1\n"
      ".names *d *d<3> d__IN e\n111 1\n.end\n",
      rk::Mode::Models, "in.blif", true);
  ASSERT_EQ(r.status, 1) << r.errors;
  blif_model* sub = model_named(r.design, "sub");
  ASSERT_NE(sub, nullptr);
  ASSERT_NE(sub->network, nullptr);
  wr_edif_reset_globals();
  edif_rename_bidir_inputs(sub);
  network_record* net = sub->network->GetNetwork();
  // d__IN is taken by a port of its own: the first free numbered name.
  EXPECT_NE(network_node_by_name(net, "d__IN0"), nullptr);
  EXPECT_NE(network_node_by_name(net, "d__IN<3>"), nullptr);
  EXPECT_EQ(network_node_by_name(net, "*d"), nullptr);
  EXPECT_EQ(network_node_by_name(net, "*d<3>"), nullptr);
  ASSERT_NE(sub->instances, nullptr);
  auto* instance = static_cast<blif_instance*>(sub->instances->first->data);
  std::vector<std::string> formals = formals_of(instance);
  EXPECT_NE(std::find(formals.begin(), formals.end(), "d__IN0"), formals.end());
  EXPECT_NE(std::find(formals.begin(), formals.end(), "d__IN<3>"), formals.end());
  EXPECT_EQ(std::find(formals.begin(), formals.end(), "*d"), formals.end());
}

std::string net_line(const Outcome& o, const std::string& node) {
  for (const std::string& line : o.tables)
    if (line.rfind("net " + node + " ", 0) == 0) return line.substr(5 + node.size());
  return "";
}

TEST(EdifPrepRun, InvertersTakeNotNamesAndASiblingKeepsItsOwn) {
  // The net names alone, without the merging of inverters before them.
  rk::Read r = rk::read_text(".model t\n.inputs a b c\n.outputs y z\n.names a b y\n01 1\n.names a c z\n01 1\n.end\n",
                             rk::Mode::Flat, "in.blif", true);
  ASSERT_EQ(r.status, 1) << r.errors;
  network_record* net = r.net();
  edif_extract_input_inverters(net, 0);  // two inverters of a
  std::vector<node_record*> inverters;
  for (node_record* n : items<node_record>(net->nodes))
    if (n->type == NODE_INTERNAL && node_function(n) == NODE_FUNC_INVERTER) inverters.push_back(n);
  ASSERT_EQ(inverters.size(), 2u);
  std::unique_ptr<ewBaseVendor> vendor(CreateVendor(0, 29));
  wr_edif_reset_globals();
  vendor->Init(r.design, EDIF_GOAL_NONE, "", 0);
  vendor->SelectLibrary();
  vendor->BeginRun(0);
  edif_assign_io_net_names(vendor.get(), top_model(r.design), PAD_STYLE_NONE, false);
  EXPECT_EQ(edif_net_name(inverters[0]), "a_not");
  EXPECT_EQ(edif_net_name(inverters[1]), inverters[1]->name);
  wr_edif_reset_globals();
  naming_set_writer_models(nullptr);
  text_set_wrapping(nullptr, 32000);
}

TEST(EdifPrepRun, WithPadsAGateDrivingAPortIsIntAndTheBufferObuf) {
  rk::Read r = rk::read_text(".model t\n.inputs a b\n.outputs y\n.names a b y\n11 1\n.end\n", rk::Mode::Flat, "in.blif",
                             true);
  ASSERT_EQ(r.status, 1) << r.errors;
  network_record* net = r.net();
  node_record* gate = network_node_by_name(net, "y")->fanin[0];
  std::string gate_name = gate->name;
  Outcome o = prepare(kBackends[1], r.design, 1);  // Actel
  ASSERT_FALSE(o.ended) << o.message;
  EXPECT_EQ(net_line(o, "y"), "y_obuf");
  EXPECT_EQ(net_line(o, "a"), "a_ibuf");
  bool int_name = false;
  for (const std::string& line : o.tables) int_name = int_name || (line.rfind("net ", 0) == 0 && line.size() > 6 && line.substr(line.size() - 6) == " y_int");
  EXPECT_TRUE(int_name);
  // Without pads the gate's net is the port's name.
  rk::Read plain = rk::read_text(".model t\n.inputs a b\n.outputs y\n.names a b y\n11 1\n.end\n", rk::Mode::Flat,
                                 "in.blif", true);
  Outcome p = prepare(kBackends[1], plain.design, 0);
  bool port_name = false;
  for (const std::string& line : p.tables) port_name = port_name || (line.rfind("net ", 0) == 0 && line.substr(line.size() - 2) == " y");
  EXPECT_TRUE(port_name);
}

TEST(EdifPrepRun, InoutPortsOfTheTopGetATristateBufferThatIsAlwaysOn) {
  const std::string text = ".model t\n.inputs a *x\n.outputs x y\n.names a x\n1 1\n.names *x y\n1 1\n.end\n";
  for (const Backend& b : kBackends)
    for (int pads : {0, 1}) {
      SCOPED_TRACE(std::string(b.label) + (pads ? " with pads" : ""));
      rk::Read r = rk::read_text(text, rk::Mode::Flat, "in.blif", true);
      ASSERT_EQ(r.status, 1) << r.errors;
      Outcome o = prepare(b, r.design, pads);
      ASSERT_FALSE(o.ended) << o.message;
      EXPECT_EQ(o.unbound, "");
      bool altera_or_philips = b.vendor == 31 || b.vendor == 39;
      bool tbuf = o.blif.find("x_tbuf") != std::string::npos;
      // Altera and Philips add it without pads too; the others only with
      // pads, where the library has pads at all.
      if (altera_or_philips) EXPECT_TRUE(tbuf);
      if (!pads) EXPECT_EQ(tbuf, altera_or_philips);
      seq::Netlist source = seq::read_blif(text), result = seq::read_blif(o.blif);
      EXPECT_EQ(seq::compare(source, result), "");
    }
}

TEST(EdifPrepRun, ModelNamesAreUniqueAgainstTheCellsAndLoseALeadingUnderscore) {
  rk::Read r = rk::read_text(
      ".model top\n.inputs a\n.outputs y z\n.subckt and2 a=a y=m\n.subckt _sub a=m y=y\n.subckt _keep a=a y=z\n.end\n"
      ".model and2\n.inputs a\n.outputs y\n.names a y\n1 1\n.end\n"
      ".model _sub\n.inputs a\n.outputs y\n.names a y\n0 1\n.end\n"
      ".model _keep\n.inputs a\n.outputs y\n.names a y\n1 1\n.end\n"
      ".model keep\n.inputs a\n.outputs y\n.names a y\n1 1\n.end\n",
      rk::Mode::Models, "in.blif", true);
  ASSERT_EQ(r.status, 1) << r.errors;
  edif_unique_model_names(r.design->models, lib_Actel);
  // AND2 is an Actel cell (case does not count).
  EXPECT_STREQ(model_named(r.design, "and2")->network->GetName(), "and2_1");
  EXPECT_STREQ(model_named(r.design, "_sub")->network->GetName(), "sub");
  std::string keep = model_named(r.design, "_keep")->network->GetName();
  EXPECT_EQ(keep, "keep_1");
  EXPECT_STREQ(model_named(r.design, "keep")->network->GetName(), "keep");
}

TEST(EdifPrepRun, UsedCellsNameEachCellOnce) {
  std::string text = rk::file_text(data_dir() + "C17.blif");
  for (const Backend& b : kBackends) {
    SCOPED_TRACE(b.label);
    rk::Read r = rk::read_text(text, rk::Mode::Flat, "in.blif", true);
    Outcome o = prepare(b, r.design, 1);
    ASSERT_FALSE(o.ended) << o.message;
    std::vector<std::string> cells;
    for (const std::string& line : o.tables)
      if (line.rfind("cell ", 0) == 0) cells.push_back(line.substr(5, line.find(' ', 5) - 5));
    EXPECT_FALSE(cells.empty());
    std::vector<std::string> unique = cells;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
  }
}

}  // namespace

namespace {

// EDIF does not tell names apart by case: ports and nodes that differ in
// case only leave the preparation with names that differ in more.
TEST(EdifPrepRun, NamesThatDifferInCaseOnlyBecomeDistinct) {
  const std::string text =
      ".model t\n.inputs a A b\n.outputs y Y\n.names a b n\n11 1\n.names A b N\n10 1\n"
      ".names n N y\n1- 1\n-1 1\n.names n N Y\n11 1\n.end\n";
  network_record* reference = kit::read_blif(text);
  for (const Backend& b : {kBackends[0], kBackends[9]}) {
    SCOPED_TRACE(b.label);
    rk::Read r = rk::read_text(text, rk::Mode::Flat, "in.blif", true);
    ASSERT_EQ(r.status, 1) << r.errors;
    std::unique_ptr<ewBaseVendor> vendor(CreateVendor(b.family, b.vendor));
    std::vector<std::string> names;
    {
      prepared::RunScope scope(vendor.get());
      edif_prepare_run(vendor.get(), r.design, EDIF_GOAL_NONE, 0, "", 0, nullptr, nullptr);
      for (node_record* n : items<node_record>(r.net()->nodes)) {
        std::string folded = n->name;
        for (char& c : folded) c = char(std::tolower(static_cast<unsigned char>(c)));
        names.push_back(folded);
      }
    }
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  }
  network_free(reference);
}

}  // namespace

namespace {

bool has_line(const Outcome& o, const std::string& line) {
  return std::find(o.tables.begin(), o.tables.end(), line) != o.tables.end();
}

// An output driven by a black box with an inout formal "*y" is a tristate
// pad: it keeps its own net name and gets no output buffer.
TEST(EdifPrepRun, AnOutputOfABidirectionalBlackBoxPortIsATristatePad) {
  const std::string text = ".model t\n.inputs a\n.outputs y\n.macro iob u1 i=-a y=+n1 *y=-a\n.names n1 y\n1 1\n.end\n";
  rk::Read r = rk::read_text(text, rk::Mode::Flat, "in.blif", true);
  ASSERT_EQ(r.status, 1) << r.errors;
  Outcome o = prepare(kBackends[0], r.design, 1);  // Lattice, pads
  ASSERT_FALSE(o.ended) << o.message;
  EXPECT_TRUE(has_line(o, "pad y"));
  EXPECT_TRUE(has_line(o, "net n1 y"));
  EXPECT_TRUE(has_line(o, "cell IB11 a"));
  for (const std::string& line : o.tables) EXPECT_NE(line.rfind("cell OB11", 0), 0u) << line;
  // Without the inout formal it is an ordinary output with its buffer.
  rk::Read plain = rk::read_text(".model t\n.inputs a\n.outputs y\n.macro iob u1 i=-a y=+n1\n.names n1 y\n1 1\n.end\n",
                                 rk::Mode::Flat, "in.blif", true);
  ASSERT_EQ(plain.status, 1) << plain.errors;
  Outcome p = prepare(kBackends[0], plain.design, 1);
  EXPECT_FALSE(has_line(p, "pad y"));
  EXPECT_TRUE(has_line(p, "cell OB11 y"));
}

// Parameterised macros take the cell name of UniqueCellName, other black
// boxes their model's; each name enters the black-box cells once.
TEST(EdifPrepRun, MacroInstancesEnterTheBlackBoxCellsUnderTheirCellNames) {
  const std::string text =
      ".model t\n.inputs a b s\n.outputs y z w\n.pmacro LPM_MUX u1 Data_0=-a Data_1=-b Sel_0=-s q=+y\n"
      ".macro bb u2 i=-a o=+z\n.macro bb u3 i=-b o=+w\n.end\n";
  rk::Read r = rk::read_text(text, rk::Mode::Flat, "in.blif", true);
  ASSERT_EQ(r.status, 1) << r.errors;
  std::unique_ptr<ewBaseVendor> vendor(CreateVendor(0, 31));  // Altera
  prepared::RunScope scope(vendor.get());
  edif_prepare_run(vendor.get(), r.design, EDIF_GOAL_NONE, 0, "", 0, nullptr, nullptr);
  std::vector<std::string> cells;
  hash_generator* gen = hash_loop_start(vendor->black_box_cells);
  char* name = nullptr;
  blif_instance* instance = nullptr;
  while (hash_loop_next(gen, &name, &instance)) cells.push_back(name);
  std::sort(cells.begin(), cells.end());
  // LPM_MUX: "_" before a digit dropped and "_0" after the Data formals
  // (Altera), formal bases Data, Sel, q.
  EXPECT_EQ(cells, (std::vector<std::string>{"LPM_MUX_Data0_0Sel0q", "bb"}));
}

}  // namespace

namespace {

// The steps of one model's preparation taken one at a time on the top of
// a design, the function proved after each that can change it (the naming
// pass, the cell binding and the net names after them rename and bind
// only; the whole runs above cover those).
TEST(EdifPrepRun, EveryStepBeforeTheNamesKeepsTheFunction) {
  for (const char* name : {"C17.blif", "cm82a.blif", "majority.blif", "decod.blif"}) {
    std::string text = rk::file_text(data_dir() + name);
    network_record* reference = kit::read_blif(text);
    for (const Backend& b : kBackends)
      for (int pads : {0, 1}) {
        SCOPED_TRACE(std::string(name) + " " + b.label + (pads ? " with pads" : ""));
        rk::Read r = rk::read_text(text, rk::Mode::Flat, "in.blif", true);
        ASSERT_EQ(r.status, 1) << r.errors;
        std::unique_ptr<ewBaseVendor> vendor(CreateVendor(b.family, b.vendor));
        prepared::RunScope scope(vendor.get());
        vendor->Init(r.design, EDIF_GOAL_NONE, "", 0);
        vendor->SelectLibrary();
        vendor->BeginRun(pads);
        vendor->CreateTables(nullptr, nullptr);
        blif_model* top = top_model(r.design);
        network_record* net = r.net();
        auto keeps = [&](const char* step) {
          EXPECT_EQ(kit::check_invariants(net), "") << step;
          EXPECT_EQ(kit::prove(reference, net), kit::Verdict::Equal) << step;
        };
        edif_find_tristate_pads(vendor.get(), r.design->models, vendor->original_pad_style);
        vendor->PrepareNetwork(top);
        keeps("PrepareNetwork");
        network_decompose_quick(net);
        keeps("quick decomposition");
        vendor->DecomposeFanin(net);
        keeps("DecomposeFanin");
        edif_merge_constant_nodes(net);
        keeps("merge constants");
        edif_extract_input_inverters(net, vendor->library.inverted_input_limit);
        keeps("input inverters");
        edif_extract_mux_inversions(net);
        keeps("mux inversions");
        edif_merge_duplicate_inverters(net);
        keeps("duplicate inverters");
        edif_remove_latches_of_type(net, top->node_table, LATCH_CO, false);
        keeps("combinational latches");
        edif_buffer_fanout(vendor.get(), net, top->node_table);
        keeps("fanout buffers");
        edif_pair_bidirectional_ports(net);
        vendor->AddDummyTristates(top);
        keeps("dummy tristates");
      }
    network_free(reference);
  }
}

}  // namespace

// ---- The Xilinx families ----

namespace {

const Backend& backend(uint8_t vendor, int16_t family) {
  for (const Backend& b : kBackends)
    if (b.vendor == vendor && b.family == family) return b;
  throw std::runtime_error("no back-end");
}

// "<latch> <cell>" of every register cell of the prepared top.
std::string register_cells(const Outcome& o) {
  std::string cells;
  for (const std::string& line : o.tables)
    if (line.rfind("cell ", 0) == 0) {
      std::string cell = line.substr(5, line.find(' ', 5) - 5);
      if (cell.rfind("FD", 0) == 0 || cell.rfind("LD", 0) == 0 || cell == "RAM16X1" || cell.rfind("ILD", 0) == 0)
        cells += cell + " ";
    }
  return cells;
}

std::string note_704(const char* description, const char* family) {
  return std::string("# 704: NOTE: A ") + description +
         " is being implemented using gates because no such primitive exists in the " + family +
         " library, Xilinx discourages the use of latches built using gates.";
}

}  // namespace

// Each family's latch preparation for one register: the register cell it
// binds to, the note of a latch built from gates, or message 480; the
// function is kept in every written case.
TEST(EdifPrepRun, XilinxFamiliesPrepareEachRegisterAsTheirTableSays) {
  const char* const latch_reset = ".model t\n.inputs c a b i\n.outputs q\n.names a b d\n10 1\n01 1\n"
                                  ".latch d q ah c 4 i\n.end\n";
  const char* const low_latch = ".model t\n.inputs c a b\n.outputs q\n.names a b d\n10 1\n01 1\n"
                                ".latch d q al c 2\n.end\n";
  const char* const flip_flop = ".model t\n.inputs c d\n.outputs q\n.latch d q re c 2\n.end\n";
  const char* const preset_clear = ".model t\n.inputs c d p r\n.outputs q\n.latch d q re c 6 p r\n.end\n";
  const char* const enabled_latch = ".model t\n.inputs c d e\n.outputs q\n.latch d q ah c 2 e\n.end\n";
  struct Row {
    int16_t family;
    const char* text;
    const char* cells;  // register cells, nil: message 480
    const char* note;   // the description in note 704, nil: none
  };
  const Row rows[] = {
      {30, latch_reset, "", "latch with reset"},   {40, latch_reset, "", "latch with reset"},
      {41, latch_reset, "", "latch with reset"},   {42, latch_reset, "LDCE ", nullptr},
      {50, latch_reset, "LDCE ", nullptr},         {60, latch_reset, nullptr, nullptr},
      {70, latch_reset, "FDCP ", nullptr},         {80, latch_reset, "", "latch with reset"},
      {81, latch_reset, "", "latch with reset"},   {90, latch_reset, "LDC ", nullptr},
      {91, latch_reset, "LDC ", nullptr},
      {30, low_latch, nullptr, "latch"},           {41, low_latch, nullptr, nullptr},
      {42, low_latch, "LDCE_1 ", nullptr},         {50, low_latch, "LDCE_1 ", nullptr},
      // Selected for gates, the note is written before the build finds no
      // patterns for an active-low latch, which then keeps its cell.
      {80, low_latch, "LDCE_1 ", "latch"},         {90, low_latch, "LD_1 ", nullptr},
      {30, flip_flop, "FDCE ", nullptr},           {40, flip_flop, "FDCE ", nullptr},
      {60, flip_flop, "FDC ", nullptr},            {70, flip_flop, "FDCP ", nullptr},
      {81, flip_flop, "FD ", nullptr},             {90, flip_flop, "FD ", nullptr},
      {30, preset_clear, nullptr, nullptr},        {42, preset_clear, nullptr, nullptr},
      {50, preset_clear, nullptr, nullptr},        {60, preset_clear, nullptr, nullptr},
      {80, preset_clear, nullptr, nullptr},        {70, preset_clear, "FDCP ", nullptr},
      {81, preset_clear, "FDCP ", nullptr},        {90, preset_clear, "FDCP ", nullptr},
      {40, enabled_latch, "RAM16X1 ", nullptr},    {41, enabled_latch, "RAM16X1 ", nullptr},
      {42, enabled_latch, "LDCE ", nullptr},       {90, enabled_latch, "LDE ", nullptr},
  };
  const char* const families[] = {"3k", "4k", "4ke", "4kex", "5k", "6k", "9k", "Spartan", "Spartan2", "Virtex", "Virtex"};
  auto family_name = [&](int16_t code) {
    const int16_t codes[] = {30, 40, 41, 42, 50, 60, 70, 80, 81, 90, 91};
    for (int i = 0; i < 11; ++i)
      if (codes[i] == code) return families[i];
    return "?";
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.family) + "\n" + row.text);
    rk::Read r = rk::read_text(row.text, rk::Mode::Flat, "in.blif", true);
    ASSERT_EQ(r.status, 1) << r.errors;
    std::FILE* log = std::tmpfile();
    Outcome o = prepare(backend(33, row.family), r.design, 0, nullptr, 0, log);
    std::string notes;
    std::rewind(log);
    for (int c; (c = std::fgetc(log)) != EOF;) notes += char(c);
    std::fclose(log);
    if (row.note)
      EXPECT_NE(notes.find(note_704(row.note, family_name(row.family))), std::string::npos) << notes;
    else
      EXPECT_EQ(notes.find("# 704"), std::string::npos) << notes;
    if (!row.cells) {
      EXPECT_TRUE(o.ended && is_missing_register(o.message)) << o.message;
      EXPECT_NE(o.message.find(std::string("The Xilinx ") + family_name(row.family) + " library"), std::string::npos)
          << o.message;
      continue;
    }
    ASSERT_FALSE(o.ended) << o.message;
    EXPECT_EQ(register_cells(o), row.cells);
    EXPECT_EQ(seq::compare(seq::read_blif(row.text), seq::read_blif(o.blif)), "");
  }
}
